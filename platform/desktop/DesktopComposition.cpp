#include "DesktopComposition.h"

#include <QByteArray>
#include <QGuiApplication>
// Xlib's macros after Qt's headers.
#include <X11/Xlib.h>

namespace desktop
{

bool ComposesWindows()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // The compositing manager owns the selection named for the screen it composes.
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.constData(), False)) != None;
}

} // namespace desktop
