#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace controls
{

// The width a control may ask of the layouts around it: at most what keeps its window on its
// screen, the rest of the window as wide as it is now. A list wider than that scrolls sideways.
inline int WidthTheScreenAllows(const QWidget& control, int wanted)
{
    const QScreen* screen = control.screen();
    if (!screen)
        return wanted;
    const int rest = control.window()->frameGeometry().width() - control.width();
    return std::min(wanted, screen->availableGeometry().width() - rest);
}

} // namespace controls
