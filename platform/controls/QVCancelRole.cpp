#include "QVCancelRole.h"

#include "QVIndexTab.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace
{

// Whether the button shows, or would show but for a tab page that is not the current one: the
// window's cancel button takes Esc from every tab. A button hidden in any other way does not.
bool ShownButForItsTab(const QWidget* button)
{
    const QWidget* window = button->window();
    if (!window->isVisible())
        return false;
    for (const QWidget* widget = button; widget != window; widget = widget->parentWidget()) {
        if (!widget->isHidden())
            continue;
        const auto* stack = qobject_cast<const QStackedWidget*>(widget->parentWidget());
        const QWidget* tabs = stack ? stack->parentWidget() : nullptr;
        if (!qobject_cast<const QVIndexTab*>(tabs) && !qobject_cast<const QTabWidget*>(tabs))
            return false;
    }
    return true;
}

} // namespace

QVCancelRole::QVCancelRole(QWidget* window, QPushButton* button) : QObject(window), m_button(button)
{
    window->installEventFilter(this);
}

QVCancelRole* QVCancelRole::Of(const QWidget* window)
{
    return window ? window->findChild<QVCancelRole*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool QVCancelRole::Armed() const
{
    return m_button && m_button->isEnabled() && ShownButForItsTab(m_button);
}

bool QVCancelRole::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    if (Armed())
        m_button->click();
    return true;
}
