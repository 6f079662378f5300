#include "ctList.h"

#include "RegionalDateTime.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QPainter>
#include <cmath>

namespace
{

constexpr int kRaw = Qt::UserRole;
constexpr int kNumber = Qt::UserRole + 1;
constexpr int kHidden = Qt::UserRole + 2;
constexpr qint64 kMsPerDay = 86400000;

void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

ctList::ctList(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setColumnCount(0);
}

void ctList::ClearColumns()
{
    ClearRows();
    setColumnCount(0);
    m_kinds.clear();
}

int ctList::AddColumn(const QString& title, int width)
{
    const int index = columnCount();
    setColumnCount(index + 1);
    headerItem()->setText(index, title);
    header()->setSectionResizeMode(index, QHeaderView::Fixed);
    setColumnWidth(index, width);
    m_kinds.append(TextColumn);
    return index + 1;
}

QString ctList::ColumnTitle(int column) const
{
    return headerItem()->text(column - 1);
}

void ctList::SetColumnKind(int column, int kind)
{
    if (column >= 1 && column <= m_kinds.size())
        m_kinds[column - 1] = kind;
}

int ctList::ColumnKindOf(int column) const
{
    return column >= 1 && column <= m_kinds.size() ? m_kinds[column - 1] : TextColumn;
}

void ctList::SetColumnAlignment(int column, int alignment)
{
    if (column < 1 || column > columnCount())
        return;
    const Qt::Alignment align = alignment == AlignRight    ? Qt::AlignRight
                                : alignment == AlignCenter ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    headerItem()->setTextAlignment(column - 1, align | Qt::AlignVCenter);
    for (int row = 0; row < RowCount(); ++row)
        topLevelItem(row)->setTextAlignment(column - 1, align | Qt::AlignVCenter);
}

void ctList::SetColumnResizable(int column, bool resizable)
{
    if (column >= 1 && column <= columnCount())
        header()->setSectionResizeMode(column - 1,
                                       resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

bool ctList::ColumnResizable(int column) const
{
    return column >= 1 && column <= columnCount() &&
           header()->sectionResizeMode(column - 1) == QHeaderView::Interactive;
}

void ctList::ClearRows()
{
    clear();
}

int ctList::AddRow(const QString& displayText)
{
    auto* item = new QTreeWidgetItem;
    const QStringList cells =
        m_separator.isEmpty() ? QStringList{displayText} : displayText.split(m_separator);
    for (int column = 0; column < columnCount(); ++column) {
        item->setTextAlignment(column, Qt::Alignment(headerItem()->textAlignment(column)));
        setCell(item, column, column < cells.size() ? cells[column] : QString());
    }
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

void ctList::setCell(QTreeWidgetItem* item, int column, const QString& text) const
{
    item->setData(column, kRaw, text);
    QString shown = text;
    if (ColumnKindOf(column + 1) == DateTimeColumn)
        shown = text::RegionalDateTimeText(DayNumberToDateTime(text));
    item->setText(column, shown);
}

QTreeWidgetItem* ctList::rowItem(int row) const
{
    return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

QString ctList::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(column - 1, kRaw).toString() : QString();
}

QString ctList::CellDisplay(int row, int column) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->text(column - 1) : QString();
}

qint32 ctList::RowNumber(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kNumber).toInt() : 0;
}

void ctList::SetRowNumber(int row, qint32 number)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kNumber, number);
}

QString ctList::RowHiddenText(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kHidden).toString() : QString();
}

void ctList::SetRowHiddenText(int row, const QString& text)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kHidden, text);
}

int ctList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void ctList::SetSelectedRow(int row)
{
    QTreeWidgetItem* item = rowItem(row);
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    scrollToItem(item);
}

void ctList::SetTitleFont(const QFont& font)
{
    header()->setFont(font);
}

void ctList::SetBackColor(const QColor& color)
{
    setPaletteColor(viewport(), QPalette::Base, color);
    setPaletteColor(this, QPalette::Base, color);
}

void ctList::SetAlternateBackColor(const QColor& color)
{
    setPaletteColor(this, QPalette::AlternateBase, color);
    setAlternatingRowColors(true);
}

void ctList::SetTitleBackColor(const QColor& color)
{
    setPaletteColor(header(), QPalette::Button, color);
    setPaletteColor(header(), QPalette::Window, color);
}

void ctList::SetSelectionBackColor(const QColor& color)
{
    setPaletteColor(this, QPalette::Highlight, color);
    setPaletteColor(this, QPalette::HighlightedText, palette().color(QPalette::Text));
}

void ctList::SetGridLineColor(const QColor& color)
{
    m_gridLineColor = color;
    viewport()->update();
}

void ctList::SetGridLines(bool on)
{
    m_gridLines = on;
    viewport()->update();
}

QDateTime ctList::DayNumberToDateTime(const QString& dayNumber)
{
    bool ok = false;
    const double value = dayNumber.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QDateTime();
    // The fraction is the time of that day also before day zero: -1.25 is 29 December, 06:00.
    const double days = std::trunc(value);
    const auto ms = qint64(std::llround(std::fabs(value - days) * kMsPerDay));
    return QDateTime(text::DayZero().addDays(qint64(days)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

QString ctList::DateTimeToDayNumber(const QDateTime& value)
{
    const qint64 days = text::DayZero().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / kMsPerDay;
    return QString::number(days < 0 ? double(days) - fraction : double(days) + fraction, 'g', 15);
}

void ctList::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    if (!m_drawn) {
        m_drawn = true;
        emit FirstDraw();
    }
}

void ctList::contextMenuEvent(QContextMenuEvent* event)
{
    int row = SelectedRow();
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = indexOfTopLevelItem(itemAt(event->pos()));
    }
    emit RowMenu(row);
    event->accept();
}

void ctList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!m_gridLines)
        return;
    painter->save();
    painter->setPen(m_gridLineColor);
    const QRect rect = option.rect;
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    for (int column = 0; column < columnCount(); ++column) {
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter->drawLine(x, rect.top(), x, rect.bottom());
    }
    painter->restore();
}
