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
    controls::CutToLength(*this, m_maxLength);
}

void controls::CutToLength(QPlainTextEdit& box, int maxLength)
{
    const int excess = maxLength > 0 ? box.document()->characterCount() - 1 - maxLength : 0;
    if (excess <= 0)
        return;
    // The cursor stands after what was just inserted: its last characters are the excess. The
    // removal's own change finds nothing more to cut.
    QTextCursor cursor = box.textCursor();
    const int removable = qMin(excess, cursor.position());
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, removable);
    cursor.removeSelectedText();
    if (removable < excess) {
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess - removable);
        cursor.removeSelectedText();
    }
}
