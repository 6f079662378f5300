#include "TabPageFocus.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace controls
{

bool TakesInput(const QWidget* widget)
{
    return !qobject_cast<const QPushButton*>(widget) && !qobject_cast<const QToolButton*>(widget) &&
           !qobject_cast<const QTabBar*>(widget);
}

bool FocusFirstControlOf(QWidget* page)
{
    if (!page)
        return false;
    for (QWidget* widget = page->nextInFocusChain(); widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isEnabled() && widget->isVisible() && TakesInput(widget)) {
            widget->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void FocusIntoTabPages(QTabWidget& tabs)
{
    tabs.tabBar()->setFocusPolicy(Qt::NoFocus);
    QObject::connect(&tabs, &QTabWidget::currentChanged, &tabs, [&tabs](int index) {
        // Only a page the user brings forward, with the focus in the tab widget or lost with
        // the page that went; the program's own changes leave the focus where it is.
        const QWidget* focus = QApplication::focusWidget();
        const bool inside = !focus || &tabs == focus || tabs.isAncestorOf(focus);
        if (tabs.isVisible() && tabs.isActiveWindow() && inside)
            FocusFirstControlOf(tabs.widget(index));
    });
}

} // namespace controls
