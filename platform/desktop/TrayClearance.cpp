#include "TrayClearance.h"

#include "TrayIcon.h"

#include <QScreen>
#include <algorithm>

namespace desktop
{

QRect WorkAreaClearOfTray(const QScreen* screen)
{
    if (!screen)
        return QRect();
    QRect area = screen->availableGeometry();
    const QRect icons = TrayIcon::ShownIconsArea() & area;
    if (icons.isEmpty())
        return area;
    // The tray's icons stand in a row along the edge they are nearest to.
    const int toBottom = area.bottom() - icons.bottom();
    const int toTop = icons.top() - area.top();
    const int toRight = area.right() - icons.right();
    const int toLeft = icons.left() - area.left();
    const int nearest = std::min({toBottom, toTop, toRight, toLeft});
    if (nearest == toBottom)
        area.setBottom(icons.top() - 1);
    else if (nearest == toTop)
        area.setTop(icons.bottom() + 1);
    else if (nearest == toRight)
        area.setRight(icons.left() - 1);
    else
        area.setLeft(icons.right() + 1);
    return area;
}

} // namespace desktop
