#include "QVReportList.h"

#include "Twips.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace
{
constexpr int kGhostedRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
} // namespace

QVReportList::QVReportList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit ItemClick(indexOfTopLevelItem(item)); });
}

void QVReportList::AddColumn(const QString& key, const QString& caption, int widthTwips)
{
    const int column = columnCount();
    m_keys << key;
    setColumnCount(column + 1);
    QTreeWidgetItem* head = headerItem();
    head->setText(column, caption);
    head->setData(column, Qt::UserRole, widthTwips);
    if (widthTwips <= 0) {
        header()->setSectionHidden(column, true);
        return;
    }
    setColumnWidth(column, TwipsToPixels(widthTwips));
}

int QVReportList::ColumnIndex(const QString& key) const
{
    return int(m_keys.indexOf(key));
}

int QVReportList::ColumnWidthTwips(int column) const
{
    if (column < 0 || column >= columnCount() || header()->isSectionHidden(column))
        return 0;
    return PixelsToTwips(columnWidth(column));
}

void QVReportList::ClearRows()
{
    clear();
}

int QVReportList::AddRow(const QString& text, const QStringList& subItems, const QVariant& tag,
                         const QIcon& icon)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    for (int i = 0; i < subItems.size(); ++i)
        item->setText(i + 1, subItems[i]);
    item->setData(0, kTagRole, tag);
    if (!icon.isNull())
        item->setIcon(0, icon);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const bool first = topLevelItemCount() == 0;
    addTopLevelItem(item);
    if (first)
        setCurrentItem(item);
    return topLevelItemCount() - 1;
}

QString QVReportList::Text(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(0) : QString();
}

QString QVReportList::SubItem(int row, int index) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(index) : QString();
}

QVariant QVReportList::Tag(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kTagRole) : QVariant();
}

bool QVReportList::Ghosted(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->data(0, kGhostedRole).toBool();
}

void QVReportList::SetGhosted(int row, bool ghosted)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    item->setData(0, kGhostedRole, ghosted);
    const QBrush brush = ghosted ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
    for (int column = 0; column < columnCount(); ++column)
        item->setForeground(column, brush);
}

int QVReportList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void QVReportList::SetSelectedRow(int row)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        setCurrentItem(item);
    else
        clearSelection();
}

bool QVReportList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == QAbstractItemView::NoEditTriggers ||
        trigger == QAbstractItemView::CurrentChanged)
        return QTreeWidget::edit(index, trigger, event);
    if (!(editTriggers() & trigger) || index.column() != 0)
        return false;
    bool cancel = false;
    emit BeforeLabelEdit(index.row(), cancel);
    return cancel ? false : QTreeWidget::edit(index, trigger, event);
}

void QVReportList::keyPressEvent(QKeyEvent* event)
{
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit ItemClick(indexOfTopLevelItem(currentItem()));
}

void QVReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (itemAt(event->position().toPoint()))
        emit DblClick();
}
