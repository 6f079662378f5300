#include "DesktopIdle.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace sys
{

namespace
{

// The X display of the session, opened once; nullptr without one or without the extension.
// A Wayland session's X server sees only the input of X programs, so it is not asked there.
Display* IdleDisplay()
{
    static Display* const display = []() -> Display* {
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
            return nullptr;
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

std::optional<qint64> ScreenSaverIdle(Display* display)
{
    XScreenSaverInfo info{};
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info))
        return std::nullopt;
    return qint64(info.idle);
}

// The desktop services of the session bus that tell the idle time in milliseconds.
struct BusIdleSource {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
};
constexpr BusIdleSource kBusSources[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
     "GetSessionIdleTime"},
    {"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
     "org.gnome.Mutter.IdleMonitor", "GetIdletime"},
};

std::optional<qint64> BusIdle(const BusIdleSource& source)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(source.service), QLatin1String(source.path), QLatin1String(source.interface),
        QLatin1String(source.method));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 idle = reply.arguments().constFirst().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return idle;
}

// Which source answered last: -1 the X extension, 0.. a bus source; none yet or no longer.
// Without one the sources are asked again at most every 30 s (a desktop service may start
// after the program).
std::optional<qint64> ReadIdle()
{
    static std::optional<int> source;
    static QDeadlineTimer nextSearch;
    if (source) {
        const std::optional<qint64> idle =
            *source < 0 ? ScreenSaverIdle(IdleDisplay()) : BusIdle(kBusSources[*source]);
        if (idle)
            return idle;
        source.reset();
    }
    if (!nextSearch.hasExpired())
        return std::nullopt;
    if (Display* display = IdleDisplay()) {
        if (const auto idle = ScreenSaverIdle(display)) {
            source = -1;
            return idle;
        }
    }
    for (int i = 0; i < int(std::size(kBusSources)); ++i) {
        if (const auto idle = BusIdle(kBusSources[i])) {
            source = i;
            return idle;
        }
    }
    nextSearch.setRemainingTime(30000);
    return std::nullopt;
}

} // namespace

DesktopActivity ReadDesktopActivity()
{
    DesktopActivity activity;
    activity.cursor = QCursor::pos();
    activity.idleMilliseconds = ReadIdle();
    return activity;
}

bool DesktopIdleAvailable()
{
    return ReadIdle().has_value();
}

} // namespace sys
