#include "DesktopIdle.h"

#include <QCursor>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace sys
{

namespace
{

// The X display of the session, opened once; nullptr without one or without the extension.
Display* IdleDisplay()
{
    static Display* const display = []() -> Display* {
        Display* opened = XOpenDisplay(nullptr);
        if (!opened)
            return nullptr;
        int eventBase = 0;
        int errorBase = 0;
        if (!XScreenSaverQueryExtension(opened, &eventBase, &errorBase)) {
            XCloseDisplay(opened);
            return nullptr;
        }
        return opened;
    }();
    return display;
}

} // namespace

DesktopActivity ReadDesktopActivity()
{
    DesktopActivity activity;
    activity.cursor = QCursor::pos();
    if (Display* display = IdleDisplay()) {
        XScreenSaverInfo info{};
        if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info))
            activity.idleMilliseconds = qint64(info.idle);
    }
    return activity;
}

} // namespace sys
