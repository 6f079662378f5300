#include "SpreadGrid.h"

#include "SpreadDelegate.h"
#include "Twips.h"

#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace
{

constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kMaxLengthRole = Qt::UserRole + 2;
constexpr int kLockedRole = Qt::UserRole + 3;
constexpr int kItemDataRole = Qt::UserRole + 4;

// The horizontal room a cell's text leaves at its edges, in pixels.
constexpr int kTextPadding = 6;

void WriteText(QTableWidgetItem* cell, const QString& text)
{
    const int maxLength = cell->data(kMaxLengthRole).toInt();
    const bool limited =
        cell->data(kTypeRole).toInt() == int(SpreadGrid::CellType::Edit) && maxLength > 0;
    cell->setText(limited ? text.left(maxLength) : text);
}

void WriteHAlign(QTableWidgetItem* cell, Qt::Alignment alignment)
{
    cell->setTextAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}

// Past this many kept text widths they are all forgotten.
constexpr qsizetype kMaxKeptWidths = 50000;

} // namespace

SpreadGrid::SpreadGrid(QWidget* parent) : QTableWidget(parent)
{
    setItemDelegate(new SpreadDelegate(this));
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void SpreadGrid::SetMaxRows(int rows)
{
    setRowCount(std::max(rows, 0));
}

void SpreadGrid::SetMaxCols(int cols)
{
    cols = std::max(cols, 0);
    setColumnCount(cols);
    m_columnTypes.resize(cols);
    m_wordWrap.resize(cols);
}

QTableWidgetItem* SpreadGrid::Cell(int row, int col) const
{
    if (col < 1 || col > columnCount())
        return nullptr;
    if (row == 0)
        return horizontalHeaderItem(col - 1);
    if (row < 1 || row > rowCount())
        return nullptr;
    return item(row - 1, col - 1);
}

template <class F> void SpreadGrid::WithCell(int row, int col, F&& body)
{
    if (QTableWidgetItem* existing = Cell(row, col)) {
        body(existing);
        return;
    }
    if (col < 1 || col > columnCount() || row < 0 || row > rowCount())
        return;
    // A new cell is written before it enters the grid, so the grid hears of it once.
    auto* created = new QTableWidgetItem;
    if (row == 0) {
        body(created);
        setHorizontalHeaderItem(col - 1, created);
        return;
    }
    const ColumnType& type = m_columnTypes[col - 1];
    ApplyType(created, type.type, type.maxLength);
    body(created);
    setItem(row - 1, col - 1, created);
}

void SpreadGrid::ApplyType(QTableWidgetItem* item, CellType type, int maxLength) const
{
    item->setData(kTypeRole, int(type));
    item->setData(kMaxLengthRole, maxLength);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (type == CellType::Edit && !item->data(kLockedRole).toBool())
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    if (type == CellType::CheckBox && !item->data(Qt::CheckStateRole).isValid())
        item->setData(Qt::CheckStateRole, Qt::Unchecked);
    if (type == CellType::Edit && maxLength > 0 && item->text().size() > maxLength)
        item->setText(item->text().left(maxLength));
}

template <class F> void SpreadGrid::ForCells(int row, int col, F&& body)
{
    const int firstRow = row < 0 ? 1 : row;
    const int lastRow = row < 0 ? rowCount() : row;
    const int firstCol = col < 0 ? 1 : col;
    const int lastCol = col < 0 ? columnCount() : col;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            WithCell(r, c, body);
}

QString SpreadGrid::Text(int row, int col) const
{
    if (col == 0 && row >= 1 && row <= rowCount()) {
        const QTableWidgetItem* header = verticalHeaderItem(row - 1);
        return header ? header->text() : QString::number(row);
    }
    const QTableWidgetItem* cell = Cell(row, col);
    return cell ? cell->text() : QString();
}

void SpreadGrid::SetText(int row, int col, const QString& text)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) { WriteText(cell, text); });
}

void SpreadGrid::SetCell(int row, int col, const CellWrite& write)
{
    if (row < 0 || col < 0)
        return;
    WithCell(row, col, [&](QTableWidgetItem* cell) {
        if (write.locked)
            WriteLocked(cell, *write.locked);
        if (write.text)
            WriteText(cell, *write.text);
        if (write.hAlign)
            WriteHAlign(cell, *write.hAlign);
        if (write.backColor)
            cell->setBackground(*write.backColor);
        if (write.foreColor)
            cell->setForeground(*write.foreColor);
    });
}

int SpreadGrid::Value(int row, int col) const
{
    const QTableWidgetItem* cell = Cell(row, col);
    if (!cell)
        return 0;
    if (cell->data(kTypeRole).toInt() == int(CellType::CheckBox))
        return cell->checkState() == Qt::Checked ? 1 : 0;
    return cell->text().trimmed().toInt();
}

void SpreadGrid::SetValue(int row, int col, int value)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) {
        if (cell->data(kTypeRole).toInt() == int(CellType::CheckBox))
            cell->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
        else
            cell->setText(QString::number(value));
    });
}

void SpreadGrid::SetCellType(int row, int col, CellType type, int maxLength)
{
    if (row < 0) {
        const int firstCol = col < 0 ? 1 : col;
        const int lastCol = col < 0 ? columnCount() : col;
        for (int c = firstCol; c <= lastCol && c <= m_columnTypes.size(); ++c)
            if (c >= 1)
                m_columnTypes[c - 1] = {type, maxLength};
        for (int r = 1; r <= rowCount(); ++r)
            for (int c = firstCol; c <= lastCol; ++c)
                if (QTableWidgetItem* cell = Cell(r, c))
                    ApplyType(cell, type, maxLength);
        return;
    }
    ForCells(row, col, [&](QTableWidgetItem* cell) { ApplyType(cell, type, maxLength); });
}

SpreadGrid::CellType SpreadGrid::GetCellType(int row, int col) const
{
    if (const QTableWidgetItem* cell = Cell(row, col))
        return CellType(cell->data(kTypeRole).toInt());
    if (col >= 1 && col <= m_columnTypes.size())
        return m_columnTypes[col - 1].type;
    return CellType::Text;
}

void SpreadGrid::SetPicture(int row, int col, const QPixmap& picture)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) {
        ApplyType(cell, CellType::Picture, 0);
        cell->setData(Qt::DecorationRole, picture);
    });
}

void SpreadGrid::SetHAlign(int row, int col, Qt::Alignment alignment)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) { WriteHAlign(cell, alignment); });
}

Qt::Alignment SpreadGrid::HAlign(int row, int col) const
{
    const QTableWidgetItem* cell = Cell(row, col);
    const int alignment = cell ? cell->textAlignment() : 0;
    return Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask;
}

void SpreadGrid::SetBackColor(int row, int col, const QColor& color)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) { cell->setBackground(color); });
}

QColor SpreadGrid::BackColor(int row, int col) const
{
    const QTableWidgetItem* cell = Cell(row, col);
    const QBrush brush = cell ? cell->background() : QBrush();
    return brush.style() == Qt::NoBrush ? palette().color(QPalette::Base) : brush.color();
}

void SpreadGrid::SetForeColor(int row, int col, const QColor& color)
{
    if (row < 0 && col < 0) {
        m_foreColor = color;
        QPalette colours = palette();
        colours.setColor(QPalette::Text, color);
        setPalette(colours);
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (QTableWidgetItem* cell = item(r, c))
                    cell->setData(Qt::ForegroundRole, QVariant());
        return;
    }
    ForCells(row, col, [&](QTableWidgetItem* cell) { cell->setForeground(color); });
}

QColor SpreadGrid::ForeColor(int row, int col) const
{
    const QTableWidgetItem* cell = Cell(row, col);
    const QBrush brush = cell ? cell->foreground() : QBrush();
    return brush.style() == Qt::NoBrush ? palette().color(QPalette::Text) : brush.color();
}

void SpreadGrid::SetLocked(int row, int col, bool locked)
{
    ForCells(row, col, [&](QTableWidgetItem* cell) { WriteLocked(cell, locked); });
}

void SpreadGrid::WriteLocked(QTableWidgetItem* cell, bool locked) const
{
    cell->setData(kLockedRole, locked);
    ApplyType(cell, CellType(cell->data(kTypeRole).toInt()), cell->data(kMaxLengthRole).toInt());
}

bool SpreadGrid::Locked(int row, int col) const
{
    const QTableWidgetItem* cell = Cell(row, col);
    return cell && cell->data(kLockedRole).toBool();
}

void SpreadGrid::SetWordWrap(int col, bool wrap)
{
    const int first = col < 0 ? 1 : col;
    const int last = col < 0 ? columnCount() : col;
    for (int c = first; c <= last && c <= m_wordWrap.size(); ++c)
        if (c >= 1)
            m_wordWrap[c - 1] = wrap;
    viewport()->update();
}

bool SpreadGrid::WordWrap(int col) const
{
    return col >= 1 && col <= m_wordWrap.size() && m_wordWrap[col - 1];
}

void SpreadGrid::SetFontSize(qreal points)
{
    if (points <= 0)
        return;
    QFont grown = font();
    grown.setPointSizeF(points);
    setFont(grown);
    horizontalHeader()->setFont(grown);
    verticalHeader()->setFont(grown);
}

int SpreadGrid::ColWidth(int col) const
{
    if (col == 0)
        return PixelsToTwips(verticalHeader()->width());
    return col >= 1 && col <= columnCount() ? PixelsToTwips(columnWidth(col - 1)) : 0;
}

void SpreadGrid::SetColWidth(int col, int twips)
{
    const int first = col < 0 ? 1 : col;
    const int last = col < 0 ? columnCount() : col;
    for (int c = first; c <= last; ++c) {
        if (c == 0)
            verticalHeader()->setFixedWidth(TwipsToPixels(twips));
        else if (c >= 1)
            setColumnWidth(c - 1, std::max(TwipsToPixels(twips), 0));
    }
}

int SpreadGrid::RowHeight(int row) const
{
    if (row == 0)
        return PixelsToTwips(horizontalHeader()->isVisible() || !isVisible()
                                 ? horizontalHeader()->sizeHint().height()
                                 : 0);
    return row >= 1 && row <= rowCount() ? PixelsToTwips(rowHeight(row - 1)) : 0;
}

void SpreadGrid::SetRowHeight(int row, int twips)
{
    const int pixels = std::max(TwipsToPixels(twips), 1);
    if (row == 0) {
        horizontalHeader()->setFixedHeight(pixels);
        return;
    }
    if (row < 0) {
        verticalHeader()->setDefaultSectionSize(pixels);
        for (int r = 0; r < rowCount(); ++r)
            setRowHeight(r, pixels);
        return;
    }
    if (row <= rowCount())
        setRowHeight(row - 1, pixels);
}

int SpreadGrid::MaxTextColWidth(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    int widest = 0;
    if (const QTableWidgetItem* header = horizontalHeaderItem(col - 1))
        widest = horizontalHeader()->fontMetrics().horizontalAdvance(header->text());
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem* cell = item(r, col - 1))
            if (const QString text = cell->text(); !text.isEmpty())
                widest = std::max(widest, CellTextWidth(text));
    return PixelsToTwips(widest + kTextPadding);
}

int SpreadGrid::MaxTextRowHeight(int row) const
{
    if (row == 0)
        return PixelsToTwips(horizontalHeader()->fontMetrics().height() + 4);
    if (row < 1 || row > rowCount())
        return 0;
    const QFontMetrics metrics = fontMetrics();
    int tallest = metrics.height();
    for (int c = 0; c < columnCount(); ++c) {
        const QTableWidgetItem* cell = item(row - 1, c);
        if (!cell || isColumnHidden(c) || !m_wordWrap[c])
            continue;
        const QString text = cell->text();
        if (text.isEmpty())
            continue;
        const int width = std::max(columnWidth(c) - kTextPadding, 1);
        if (CellTextWidth(text) <= width && !text.contains(u'\n'))
            continue;
        tallest = std::max(
            tallest,
            metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height());
    }
    return PixelsToTwips(tallest + 4);
}

int SpreadGrid::CellTextWidth(const QString& text) const
{
    const int dpi = logicalDpiX();
    if (m_textWidthsDpi != dpi || m_textWidthsFont != font() ||
        m_textWidths.size() >= kMaxKeptWidths) {
        m_textWidths.clear();
        m_textWidthsFont = font();
        m_textWidthsDpi = dpi;
    }
    auto kept = m_textWidths.constFind(text);
    if (kept == m_textWidths.constEnd())
        kept = m_textWidths.insert(text, fontMetrics().horizontalAdvance(text));
    return *kept;
}

int SpreadGrid::LineHeight() const
{
    return PixelsToTwips(fontMetrics().height());
}

void SpreadGrid::SetColHidden(int col, bool hidden)
{
    const int first = col < 0 ? 0 : col;
    const int last = col < 0 ? columnCount() : col;
    for (int c = first; c <= last; ++c) {
        if (c == 0)
            verticalHeader()->setVisible(!hidden);
        else if (c <= columnCount())
            setColumnHidden(c - 1, hidden);
    }
}

bool SpreadGrid::ColHidden(int col) const
{
    if (col == 0)
        return verticalHeader()->isHidden();
    return col >= 1 && col <= columnCount() && isColumnHidden(col - 1);
}

void SpreadGrid::SetRowHidden(int row, bool hidden)
{
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? rowCount() : row;
    for (int r = first; r <= last; ++r) {
        if (r == 0)
            horizontalHeader()->setVisible(!hidden);
        else if (r <= rowCount())
            setRowHidden(r - 1, hidden);
    }
}

bool SpreadGrid::RowHidden(int row) const
{
    if (row == 0)
        return horizontalHeader()->isHidden();
    return row >= 1 && row <= rowCount() && isRowHidden(row - 1);
}

void SpreadGrid::SetReDraw(bool redraw)
{
    setUpdatesEnabled(redraw);
}

void SpreadGrid::SetGridLines(bool horizontal, bool vertical)
{
    m_horizontalLines = horizontal;
    m_verticalLines = vertical;
    viewport()->update();
}

void SpreadGrid::SetScrollBars(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    setHorizontalScrollBarPolicy(horizontal);
    setVerticalScrollBarPolicy(vertical);
}

void SpreadGrid::SetActiveCell(int row, int col)
{
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount())
        return;
    setCurrentCell(row - 1, col - 1);
    verticalScrollBar()->setValue(verticalHeader()->sectionPosition(row - 1));
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(col - 1));
}

bool SpreadGrid::GetCellFromScreenCoord(const QPoint& point, int* row, int* col) const
{
    const int r = rowAt(point.y());
    const int c = columnAt(point.x());
    if (r < 0 || c < 0)
        return false;
    *row = r + 1;
    *col = c + 1;
    return true;
}

qint32 SpreadGrid::RowItemData(int row) const
{
    const QTableWidgetItem* first = row >= 1 && row <= rowCount() ? item(row - 1, 0) : nullptr;
    return first ? first->data(kItemDataRole).toInt() : 0;
}

void SpreadGrid::SetRowItemData(int row, qint32 value)
{
    if (row < 1 || columnCount() < 1)
        return;
    WithCell(row, 1, [value](QTableWidgetItem* first) { first->setData(kItemDataRole, value); });
}

void SpreadGrid::SortRows(int col, Qt::SortOrder order)
{
    if (col >= 1 && col <= columnCount())
        sortItems(col - 1, order);
}
