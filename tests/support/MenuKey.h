#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QPoint>
#include <QWidget>

// Presses the menu key in a list or tree as the desktop delivers it (a context menu event of
// the keyboard), with the pointer moved away into the corner of the list's window first.
inline void PressMenuKey(QAbstractItemView& view)
{
    QCursor::setPos(view.window()->mapToGlobal(QPoint(2, 2)));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                          view.viewport()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(view.viewport(), &key);
}

// Where a menu opened at the row belongs: the row's lower left corner on the screen.
inline QPoint BelowRow(const QAbstractItemView& view, const QModelIndex& row)
{
    return view.viewport()->mapToGlobal(view.visualRect(row).bottomLeft());
}
