#include "QVCancelRole.h"

#include <QKeyEvent>
#include <QPushButton>

QVCancelRole::QVCancelRole(QWidget* window) : QObject(window)
{
    window->installEventFilter(this);
}

bool QVCancelRole::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    if (m_button && m_button->isEnabled() && m_button->isVisible())
        m_button->click();
    return true;
}
