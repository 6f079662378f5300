/*
 * Takes in a card number while holding back the usual ways of copying it out, and can show a
 * stored number as a mask. SetStored puts the box in its stored state, where Value() returns the
 * real number and not the mask on screen; the operator's first edit, caught by onEdited, or a call
 * to Forget() ends that state.
 */
#include "QVCardNumberBox.h"

#include "CardNumbers.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

QVCardNumberBox::QVCardNumberBox(QWidget* parent) : QLineEdit(parent)
{
    setDragEnabled(false);
    connect(this, &QLineEdit::textEdited, this, &QVCardNumberBox::onEdited);
    // The line edit puts what is selected on the selection clipboard (X11); take it back.
    connect(QGuiApplication::clipboard(), &QClipboard::selectionChanged, this,
            &QVCardNumberBox::onSelectionClipboard);
}

void QVCardNumberBox::onSelectionClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!hasSelectedText() || !clipboard->ownsSelection())
        return;
    // Only a selection that equals this box's own is cleared, so text selected in another widget
    // of the program stays. If the clear raises selectionChanged again, the second pass finds no
    // match and stops.
    if (clipboard->text(QClipboard::Selection) == selectedText())
        clipboard->clear(QClipboard::Selection);
}

void QVCardNumberBox::SetStored(const QString& stored)
{
    m_storedNumber = stored;
    m_shown = accounts::MaskedCard(stored);
    // The mask decides the state: with an empty mask the box counts as unstored and Value()
    // returns its text.
    m_stored = !m_shown.isEmpty();
    setText(m_shown);
}

QString QVCardNumberBox::Value() const
{
    return m_stored ? m_storedNumber : text();
}

void QVCardNumberBox::Forget()
{
    m_storedNumber.clear();
    m_shown.clear();
    m_stored = false;
    clear();
}

void QVCardNumberBox::onEdited(const QString& edited)
{
    if (!m_stored)
        return;
    // What the change put in: the edited text less what it kept of the mask at either end.
    qsizetype head = 0;
    // With a mask of ****1234, typing 5 at the end gives ****12345: head is 8, tail is 0, and 5
    // remains.
    while (head < edited.size() && head < m_shown.size() && edited[head] == m_shown[head])
        ++head;
    qsizetype tail = 0;
    // Both bounds leave out what head has counted, so a repeated digit is not matched twice.
    while (tail < edited.size() - head && tail < m_shown.size() - head &&
           edited[edited.size() - 1 - tail] == m_shown[m_shown.size() - 1 - tail])
        ++tail;
    m_stored = false;
    m_storedNumber.clear();
    m_shown.clear();
    // setText does not emit textEdited, so this does not re-enter onEdited; it also clears the
    // undo history, so Undo cannot bring the mask back.
    setText(edited.mid(head, edited.size() - head - tail));
}

void QVCardNumberBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void QVCardNumberBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The line edit would put a mouse selection on the selection clipboard.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu* QVCardNumberBox::ContextMenu()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("&Undo"), QKeySequence::Undo, this, &QLineEdit::undo)
        ->setEnabled(isUndoAvailable());
    menu->addAction(tr("&Redo"), QKeySequence::Redo, this, &QLineEdit::redo)
        ->setEnabled(isRedoAvailable());
    menu->addSeparator();
    menu->addAction(tr("&Paste"), QKeySequence::Paste, this, &QLineEdit::paste);
    menu->addSeparator();
    menu->addAction(tr("Select All"), QKeySequence::SelectAll, this, &QLineEdit::selectAll)
        ->setEnabled(!text().isEmpty());
    return menu;
}

void QVCardNumberBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = ContextMenu();
    // popup() returns at once, so the menu has to outlive this call and deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
