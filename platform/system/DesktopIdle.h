#pragma once

#include <QPoint>
#include <optional>

namespace sys
{

// What the desktop says of its user's activity at one moment.
struct DesktopActivity {
    // The mouse cursor's position on the screen.
    QPoint cursor;
    // Milliseconds since the last key press, click or movement anywhere on the desktop: the
    // X11 screen-saver extension's idle time, or else the desktop's own over D-Bus
    // (org.freedesktop.ScreenSaver, GNOME's idle monitor); none where nothing tells it.
    std::optional<qint64> idleMilliseconds;
};

DesktopActivity ReadDesktopActivity();
// Whether the desktop tells its idle time (without it idle detection cannot work).
bool DesktopIdleAvailable();

} // namespace sys
