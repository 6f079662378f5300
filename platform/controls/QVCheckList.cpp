#include "QVCheckList.h"

namespace
{
constexpr int kDataRole = Qt::UserRole;
constexpr int kTickRole = Qt::UserRole + 1;
} // namespace

QVCheckList::QVCheckList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, &QVCheckList::ItemChanged);
}

int QVCheckList::AddItem(const QString& text, qint32 itemData)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setData(kDataRole, itemData);
    item->setData(kTickRole, false);
    const bool signalsWereBlocked = blockSignals(true);
    item->setCheckState(Qt::Unchecked);
    addItem(item);
    blockSignals(signalsWereBlocked);
    return count() - 1;
}

qint32 QVCheckList::ItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    return it ? it->data(kDataRole).toInt() : 0;
}

bool QVCheckList::Selected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void QVCheckList::SetSelected(int index, bool ticked)
{
    if (QListWidgetItem* it = item(index))
        it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void QVCheckList::ItemChanged(QListWidgetItem* changed)
{
    const bool ticked = changed->checkState() == Qt::Checked;
    if (changed->data(kTickRole).toBool() == ticked)
        return;
    const bool signalsWereBlocked = blockSignals(true);
    changed->setData(kTickRole, ticked);
    blockSignals(signalsWereBlocked);
    const int index = row(changed);
    if (currentRow() != index)
        setCurrentRow(index);
    emit ItemCheck(index);
}
