#include "QVCancelRole.h"

#include <QKeyEvent>
#include <QPushButton>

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
    return m_button && m_button->isEnabled() && m_button->isVisible();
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
