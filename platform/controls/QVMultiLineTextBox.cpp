#include "QVMultiLineTextBox.h"

#include "EnterKey.h"

#include <QKeyEvent>
#include <QTextCursor>

QVMultiLineTextBox::QVMultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &QVMultiLineTextBox::Enforce);
}

void QVMultiLineTextBox::SetMaxLength(int maxLength)
{
    m_maxLength = qMax(0, maxLength);
    Enforce();
}

int QVMultiLineTextBox::Length() const
{
    return document()->characterCount() - 1;
}

void QVMultiLineTextBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && forms::IsPlainEnter(*event) && forms::DefaultButton(window())) {
        event->ignore(); // on to the window, whose default button takes it
        return;
    }
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        QKeyEvent line(QEvent::KeyPress, event->key(), event->modifiers() & Qt::KeypadModifier,
                       QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&line);
        event->setAccepted(line.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void QVMultiLineTextBox::Enforce()
{
    const int excess = m_maxLength > 0 ? Length() - m_maxLength : 0;
    if (excess <= 0 || m_enforcing)
        return;
    m_enforcing = true;
    // The cursor stands after what was just inserted: its last characters are the excess.
    // Text set by the program leaves the cursor at the end, which cuts the tail.
    QTextCursor cursor = textCursor();
    const int removable = qMin(excess, cursor.position());
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, removable);
    cursor.removeSelectedText();
    if (removable < excess) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess - removable);
        cursor.removeSelectedText();
    }
    m_enforcing = false;
}
