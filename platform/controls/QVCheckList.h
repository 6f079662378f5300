#pragma once

#include <QListWidget>

// A list box with a check box in front of every item, each item with a text and a 32-bit item
// data. ItemCheck(index) is raised whenever an item's tick changes, by the user or by the
// program, before the change returns; the changed item is then the current one.
class QVCheckList : public QListWidget
{
    Q_OBJECT

public:
    explicit QVCheckList(QWidget* parent = nullptr);

    // Adds an unticked item; answers its index.
    int AddItem(const QString& text, qint32 itemData);
    qint32 ItemData(int index) const;
    bool Selected(int index) const;
    void SetSelected(int index, bool ticked);
    // The current item, -1 for none.
    int ListIndex() const { return currentRow(); }
    void SetListIndex(int index) { setCurrentRow(index); }

signals:
    void ItemCheck(int index);

private:
    void ItemChanged(QListWidgetItem* item);
};
