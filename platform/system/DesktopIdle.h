#pragma once

#include <QPoint>
#include <optional>

namespace sys
{

// What the desktop says of its user's activity at one moment.
struct DesktopActivity {
    // The mouse cursor's position on the screen.
    QPoint cursor;
    // Milliseconds since the last key press, click or movement anywhere on the desktop (the
    // X11 screen-saver extension's idle time); none where the session does not offer it, and
    // only the cursor can tell then.
    std::optional<qint64> idleMilliseconds;
};

DesktopActivity ReadDesktopActivity();

} // namespace sys
