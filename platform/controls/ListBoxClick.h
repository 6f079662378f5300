#pragma once

#include <QListWidget>

namespace controls
{

// Connects a list box's Click: raised each time a row becomes the selected one, by the mouse,
// the keys or the program, with the current row already that row. A row made current without
// being selected (as the focus does in a list with none), a selection cleared and the list
// emptied raise nothing; nor does a click on the row already selected.
template <class Receiver>
QMetaObject::Connection ConnectListBoxClick(QListWidget* list, Receiver* receiver,
                                            void (Receiver::*click)())
{
    return QObject::connect(list, &QListWidget::itemSelectionChanged, receiver,
                            [list, receiver, click] {
                                const QListWidgetItem* item = list->currentItem();
                                if (item && item->isSelected())
                                    (receiver->*click)();
                            });
}

} // namespace controls
