#pragma once

#include <QWidget>

namespace forms
{

// A window of the kinds the desktop manages as the program's own: a plain window, dialog,
// sheet or tool window, not a menu, tip, splash or pop-up.
inline bool ManagedWindowKind(const QWidget* window)
{
    if (!window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace forms
