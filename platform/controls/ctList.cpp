/*
 * A flat list of rows on top of Qt's tree widget, which keeps each cell's raw text beside the text
 * it shows and can also print itself. Columns come first, because a row is built from the kinds,
 * alignments and count of the columns at that moment. Values stored under private item roles are
 * what sorting, painting and printing read back. Rows count from 0 and columns from 1 in the
 * public calls, while Qt counts both from 0. Clicks and keys end in signals that carry the row
 * number.
 */
#include "ctList.h"

#include "PrintJob.h"
#include "PrinterChoice.h"
#include "RegionalDateTime.h"
#include "ScreenRoom.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <cmath>

namespace
{

// The cargo where the program's list helpers look for it.
constexpr int kCargo = Qt::UserRole;
// Apart from kRaw, which each cell keeps for itself, the values under these roles belong to the
// whole row and are stored on its column 0.
constexpr int kNumber = Qt::UserRole + 1;
constexpr int kHidden = Qt::UserRole + 2;
constexpr int kDescription = Qt::UserRole + 3;
// The text as the program gave it. A date cell shows a formatted date, so sorting and reading back
// must use this value instead.
constexpr int kRaw = Qt::UserRole + 4;
constexpr int kValue = Qt::UserRole + 5;
// The tick as 0 or 1, kept for both sorts of box: the drawn check column and Qt's own box in the
// first cell. Print and drawRow read it here.
constexpr int kCheck = Qt::UserRole + 6;
constexpr int kPicture = Qt::UserRole + 7;
constexpr int kColor = Qt::UserRole + 8;
constexpr int kNote = Qt::UserRole + 9;
constexpr qint64 kMsPerDay = 86400000;

// The palette is changed as a copy and set back, since palette() gives read-only access. The
// colour goes to each colour group, so it also holds while the widget is inactive or disabled.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A value other than right or center counts as left. Vertical centering is added here, so callers
// pass only the horizontal part.
Qt::Alignment toAlignment(int alignment)
{
    const Qt::Alignment align = alignment == ctList::AlignRight    ? Qt::AlignRight
                                : alignment == ctList::AlignCenter ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    return align | Qt::AlignVCenter;
}

bool isDateKind(int kind)
{
    return kind == ctList::DateColumn || kind == ctList::DateTimeColumn;
}

// Texts in the order a reader expects: case-free, in the order of the program's locale.
bool readingOrderLess(const QString& text, const QString& other)
{
    // The collator is kept between calls because a sort compares many pairs and building one is
    // costly. It is built again only when the program's locale has changed since the last call.
    static QCollator collator;
    static QString collatorLocale;
    // The C locale orders by code point (an umlaut after "Z"): English order stands in for it.
    const QLocale locale = QLocale().language() == QLocale::C
                               ? QLocale(QLocale::English, QLocale::UnitedStates)
                               : QLocale();
    if (collatorLocale.isNull() || collatorLocale != locale.bcp47Name()) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collatorLocale = locale.bcp47Name();
    }
    return collator.compare(text, other) < 0;
}

// A row that sorts date cells by their day numbers (an empty cell first) and text cells in
// reading order.
class ListItem : public QTreeWidgetItem
{
public:
    // Gives sortItems its order. The comparison must be strict: two equal or two empty cells
    // answer false both ways round, otherwise the sort has no consistent order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // sortColumn counts from 0 and ColumnKindOf from 1, hence the + 1 below. An item that is
        // in no list compares its first column as text.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const auto* list = qobject_cast<const ctList*>(treeWidget());
        if (!list || !isDateKind(list->ColumnKindOf(column + 1)))
            return readingOrderLess(text(column), other.text(column));
        bool ok = false, otherOk = false;
        const double value = data(column, kRaw).toString().toDouble(&ok);
        const double otherValue = other.data(column, kRaw).toString().toDouble(&otherOk);
        // Exactly one of the two cells holds a number, and the one without goes first. With ""
        // against "45000", ok is false and the answer is true; the other way round it is false.
        if (ok != otherOk)
            return !ok;
        return ok && value < otherValue;
    }
};

} // namespace

// Leaves room under the cells for the row's note while heights are fitted to notes.
class ctListNoteDelegate : public QStyledItemDelegate
{
public:
    explicit ctListNoteDelegate(ctList* list) : QStyledItemDelegate(list), m_list(list) {}

    // The note as drawn: a carriage return breaks the line.
    static QString NoteText(const QModelIndex& index)
    {
        QString note = index.siblingAtColumn(0).data(kNote).toString();
        // The pair goes first. If single carriage returns were replaced first, "\r\n" would become
        // two line breaks and leave an empty line in the note.
        note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    // The one source of the note's height: sizeHint adds it, paint takes it off again and drawRow
    // writes the note into the strip. It is 0 when notes are not fitted or the row has none, so
    // callers need no check of their own.
    int NoteHeight(const QModelIndex& index) const
    {
        if (!m_list->m_fitNotes)
            return 0;
        const QString note = NoteText(index);
        if (note.isEmpty())
            return 0;
        // The 8 pixels are the margins of 4 that drawRow leaves left and right. Both must agree,
        // or the note wraps differently from how it was measured. The 40 keeps a usable width in a
        // very narrow list, and the great height lets the text grow freely.
        const QRect room(0, 0, qMax(40, m_list->viewport()->width() - 8), 100000);
        return m_list->fontMetrics().boundingRect(room, Qt::TextWordWrap, note).height() + 4;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The view takes the tallest hint among a row's cells. Each cell adds the same note
        // height, so the row grows by it once.
        size.rheight() += NoteHeight(index);
        return size;
    }

    // A text wider than its cell wraps at blanks where the row is two lines high or more (an
    // event's name above its description), its last shown line elided, instead of being cut
    // on the first line.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The base class draws in the part above the note only. In a row 69 high with a note of
        // 49, the cell gets 20 pixels; at a line spacing of 15 that is less than two lines, so its
        // text stays on one line.
        QStyleOptionViewItem cell(option);
        cell.rect.setHeight(option.rect.height() - NoteHeight(index));
        if (cell.rect.height() >= 2 * option.fontMetrics.lineSpacing())
            cell.features |= QStyleOptionViewItem::WrapText;
        QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    ctList* m_list;
};

// Sets up an empty, read-only list with single row selection and turns Qt's item signals into
// signals with row numbers. The columns come later through AddColumn.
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
    // Without mouse tracking Qt reports entered only while a button is held, and RowHover would
    // miss plain hovering.
    setMouseTracking(true);
    // drawRow casts the delegate back to this type without a check, so it must stay the list's
    // delegate.
    setItemDelegate(new ctListNoteDelegate(this));
    // RowChange follows the row the user or the program chooses, not the focus: a row made
    // current without being selected (as the focus does in a list with none) raises nothing.
    // The current row and the selection change apart or together: a chosen row raises it once.
    const auto rowChosen = [this] {
        QTreeWidgetItem* item = currentItem();
        if (!item || !item->isSelected()) {
            m_chosenRow = nullptr;
            return;
        }
        if (item == m_chosenRow)
            return;
        m_chosenRow = item;
        emit RowChange(indexOfTopLevelItem(item));
    };
    connect(this, &QTreeWidget::currentItemChanged, this, rowChosen);
    connect(this, &QTreeWidget::itemSelectionChanged, this, rowChosen);
    // A box ticked in the first column by the user.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_checkBoxes || column != 0)
            return;
        const qint16 state = item->checkState(0) == Qt::Checked ? 1 : 0;
        // itemChanged comes for any change to the first cell, such as a new picture or note.
        // Comparing with the stored tick lets only a real change of the box through.
        if (item->data(0, kCheck).toInt() == state)
            return;
        // This write raises itemChanged again from inside the handler. The nested call finds the
        // stored tick equal to the box and returns, so CheckChanged goes out once. The tick is
        // stored before the signal, so a handler reads the new state.
        item->setData(0, kCheck, state);
        emit CheckChanged(indexOfTopLevelItem(item), state);
    });
    connect(this, &QAbstractItemView::entered, this,
            [this](const QModelIndex& index) { emit RowHover(index.row()); });
}

// Raises Setup once, at the first row added or the first showing, whichever comes first.
void ctList::raiseSetup()
{
    if (m_setUp)
        return;
    // Set before the signal: a handler that adds rows comes back here through AddRow, and would
    // otherwise raise Setup again without end.
    m_setUp = true;
    emit Setup();
}

// Drops the rows with the columns, and also the per-column lists, which must stay as long as the
// column count. The check column goes back to 0, meaning none.
void ctList::ClearColumns()
{
    ClearRows();
    setColumnCount(0);
    m_kinds.clear();
    m_columnWidths.clear();
    m_cellAlignments.clear();
    m_checkColumn = 0;
    updateGeometry();
}

// Appends a column and returns its number counted from 1, the form the other column calls expect.
// The three lists grow in step with the header, so index n - 1 in each belongs to column n.
int ctList::AddColumn(const QString& title, int width)
{
    const int index = columnCount();
    // The section must exist before its title, resize mode and width can be set.
    setColumnCount(index + 1);
    headerItem()->setText(index, title);
    header()->setSectionResizeMode(index, QHeaderView::Interactive);
    setColumnWidth(index, width);
    m_kinds.append(TextColumn);
    m_columnWidths.append(width);
    m_cellAlignments.append(Qt::AlignLeft | Qt::AlignVCenter);
    // The new width counts in minimumSizeHint, so the surrounding layout has to ask for it again.
    updateGeometry();
    return index + 1;
}

// Asks for enough width to show the visible columns side by side. It uses the widths given to
// AddColumn, not those the user has dragged, so the minimum does not move while a column is
// resized.
QSize ctList::minimumSizeHint() const
{
    QSize least = QTreeWidget::minimumSizeHint();
    int columns = 0;
    for (int column = 0; column < m_columnWidths.size(); ++column)
        if (!isColumnHidden(column))
            columns += m_columnWidths[column];
    if (columns == 0)
        return least;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Columns of 100 and 150 with a frame of 1 and a scroll bar of 16 ask for 250 + 2 + 16 = 268.
    // The base class's own minimum remains the lower bound.
    least.setWidth(std::max(least.width(), controls::WidthTheScreenAllows(
                                               *this, columns + 2 * frameWidth() + scrollBar)));
    return least;
}

QString ctList::ColumnTitle(int column) const
{
    return headerItem()->text(column - 1);
}

// Affects cells set from now on. Texts already shown are not formatted again, so the kind should
// be set before rows are added. A column out of range is ignored.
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
    SetTitleAlignment(column, alignment);
    SetCellAlignment(column, alignment);
}

void ctList::SetTitleAlignment(int column, int alignment)
{
    if (column >= 1 && column <= columnCount())
        headerItem()->setTextAlignment(column - 1, toAlignment(alignment));
}

void ctList::SetCellAlignment(int column, int alignment)
{
    if (column < 1 || column > columnCount())
        return;
    // The alignment is remembered for rows still to come, which AddRowCells reads, and then
    // applied to the rows already there.
    const Qt::Alignment align = toAlignment(alignment);
    if (column - 1 < m_cellAlignments.size())
        m_cellAlignments[column - 1] = align;
    for (int row = 0; row < RowCount(); ++row)
        topLevelItem(row)->setTextAlignment(column - 1, align);
}

void ctList::SetCheckColumn(int column)
{
    // 0 stands for no check column, and negative values become 0. A number beyond the last column
    // is accepted here; drawRow checks the upper bound before it draws.
    m_checkColumn = column >= 0 ? column : 0;
    viewport()->update();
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

// Splits the text at the separator, one part for each column. An empty separator is handled apart,
// because splitting at an empty string would cut between the characters.
int ctList::AddRow(const QString& displayText)
{
    raiseSetup();
    return AddRowCells(m_separator.isEmpty() ? QStringList{displayText}
                                             : displayText.split(m_separator));
}

// Builds the row to the current number of columns and returns its index. Missing cells become
// empty and surplus ones are dropped: "a", "b", "c" in a list of two columns gives "a" and "b".
int ctList::AddRowCells(const QStringList& cells)
{
    // Setup may create the columns, so it has to be raised before columnCount is read below.
    raiseSetup();
    auto* item = new ListItem;
    for (int column = 0; column < columnCount(); ++column) {
        item->setTextAlignment(column, m_cellAlignments.value(column, Qt::AlignLeft));
        setCell(item, column, column < cells.size() ? cells[column] : QString());
    }
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // The item joins the list only when it is complete. Changes made before that raise no
    // itemChanged, so filling it cannot be taken for a tick by the user.
    addTopLevelItem(item);
    return topLevelItemCount() - 1;
}

// Stores the raw text and derives the shown one from the column's kind. The column counts from 0
// here, unlike in the public calls.
void ctList::setCell(QTreeWidgetItem* item, int column, const QString& text) const
{
    item->setData(column, kRaw, text);
    QString shown = text;
    if (ColumnKindOf(column + 1) == DateTimeColumn)
        shown = text::RegionalDateTimeText(DayNumberToDateTime(text));
    else if (ColumnKindOf(column + 1) == DateColumn) {
        // Only the day is shown, but the raw value keeps its fraction. Two cells with the same
        // date can therefore still sort by their time. A text that is not a number shows as empty.
        const QDateTime value = DayNumberToDateTime(text);
        shown = value.isValid() ? text::RegionalDateTimeText(QDateTime(value.date(), QTime(0, 0)))
                                : QString();
    }
    item->setText(column, shown);
}

// The range check behind the row calls: a row that does not exist gives nullptr, on which the
// getters answer an empty or zero value and the setters do nothing.
QTreeWidgetItem* ctList::rowItem(int row) const
{
    return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

// Answers the raw text, so a date cell gives its day number. CellDisplay gives the text as shown.
QString ctList::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(column - 1, kRaw).toString() : QString();
}

// Joins the raw cells, hidden columns included. Without a separator of its own it uses the list's,
// so AddRow can split the result into the same cells again, provided no cell contains the
// separator.
QString ctList::RowText(int row, const QString& separator) const
{
    const QTreeWidgetItem* item = rowItem(row);
    if (!item)
        return QString();
    QStringList cells;
    for (int column = 0; column < columnCount(); ++column)
        cells << item->data(column, kRaw).toString();
    return cells.join(separator.isEmpty() ? m_separator : separator);
}

QString ctList::RowNote(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kNote).toString() : QString();
}

void ctList::SetRowNote(int row, const QString& note)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kNote, note);
}

// Reading the first cell is enough, since SetRowTip writes the same tip to each column.
QString ctList::RowTip(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->toolTip(0) : QString();
}

void ctList::SetRowTip(int row, const QString& tip)
{
    if (QTreeWidgetItem* item = rowItem(row))
        for (int column = 0; column < columnCount(); ++column)
            item->setToolTip(column, tip);
}

void ctList::SetNoteColor(const QColor& color)
{
    m_noteColor = color;
    viewport()->update();
}

// Only rows added later get a box from this, because AddRowCells makes it. Turn it on before the
// list is filled.
void ctList::SetCheckBoxes(bool on)
{
    m_checkBoxes = on;
}

void ctList::SetFitRowsToNotes(bool fit)
{
    m_fitNotes = fit;
    // With uniform heights Qt measures one row and uses its height for the rest, which would give
    // notes of different lengths the same room.
    setUniformRowHeights(!fit);
    doItemsLayout();
}

QString ctList::CellDisplay(int row, int column) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->text(column - 1) : QString();
}

void ctList::SetCellText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = rowItem(row); item && column >= 1 && column <= columnCount())
        setCell(item, column - 1, text);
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

QString ctList::RowDescription(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kDescription).toString() : QString();
}

void ctList::SetRowDescription(int row, const QString& text)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kDescription, text);
}

QString ctList::RowCargo(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kCargo).toString() : QString();
}

void ctList::SetRowCargo(int row, const QString& cargo)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kCargo, cargo);
}

QVariant ctList::RowValue(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kValue) : QVariant();
}

void ctList::SetRowValue(int row, const QVariant& value)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setData(0, kValue, value);
}

// With boxes in the first column the box itself is the answer; otherwise it is the stored tick
// that the drawn check column shows.
qint16 ctList::RowCheck(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    if (item && m_checkBoxes)
        return item->checkState(0) == Qt::Checked ? 1 : 0;
    return item ? qint16(item->data(0, kCheck).toInt()) : qint16(0);
}

void ctList::SetRowCheck(int row, qint16 state)
{
    QTreeWidgetItem* item = rowItem(row);
    if (!item)
        return;
    // The program's own change raises no event.
    const QSignalBlocker quiet(this);
    // Both places are written, since RowCheck may read the box while drawRow and Print read the
    // stored value. Any state other than 0 counts as ticked.
    item->setData(0, kCheck, state != 0 ? 1 : 0);
    if (m_checkBoxes)
        item->setCheckState(0, state != 0 ? Qt::Checked : Qt::Unchecked);
}

void ctList::SetPictureSet(const QList<QIcon>& pictures)
{
    m_pictures = pictures;
    // Items hold the icon itself, not a link to the set, so each row's number is applied again to
    // fetch its icon from the new set.
    for (int row = 0; row < RowCount(); ++row)
        SetRowPicture(row, RowPicture(row));
}

int ctList::RowPicture(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kPicture).toInt() : 0;
}

void ctList::SetRowPicture(int row, int picture)
{
    QTreeWidgetItem* item = rowItem(row);
    if (!item)
        return;
    // The number is kept even when the set has no such picture. It counts from 1, so 0 or a number
    // too high shows no icon, and a larger set given later can still fill it in.
    item->setData(0, kPicture, picture);
    item->setIcon(0,
                  picture >= 1 && picture <= m_pictures.size() ? m_pictures[picture - 1] : QIcon());
}

QColor ctList::RowColor(int row) const
{
    const QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(0, kColor).value<QColor>() : QColor();
}

void ctList::SetRowColor(int row, const QColor& color)
{
    if (QTreeWidgetItem* item = rowItem(row)) {
        item->setData(0, kColor, color);
        showRowColor(item);
    }
}

void ctList::showRowColor(QTreeWidgetItem* item) const
{
    const QColor color = item->data(0, kColor).value<QColor>();
    // Only the last column carries the colour. The others are reset to an empty brush, and so is
    // the last one when the colour is invalid, which is how a row loses its colour.
    for (int column = 0; column < columnCount(); ++column)
        item->setBackground(column, column == columnCount() - 1 && color.isValid() ? QBrush(color)
                                                                                   : QBrush());
}

// Sorts once, upwards, by the comparison in ListItem. The sort column counts from 1; a value
// outside the columns leaves the order as it is.
void ctList::Sort()
{
    if (m_sortColumn >= 1 && m_sortColumn <= columnCount())
        sortItems(m_sortColumn - 1, Qt::AscendingOrder);
}

int ctList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

// The row the keyboard acts on: the current row, or the selected one when there is no current row,
// or -1. The current row need not be selected.
int ctList::KeyRow() const
{
    QTreeWidgetItem* current = currentItem();
    return current ? indexOfTopLevelItem(current) : SelectedRow();
}

void ctList::SetSelectedRow(int row)
{
    QTreeWidgetItem* item = rowItem(row);
    if (!item) {
        // Clearing the selection leaves the current row in place, so KeyRow can still answer a row
        // while SelectedRow answers -1.
        clearSelection();
        return;
    }
    // In single selection mode this also selects the row, so RowChange is raised just as for a
    // click, unless the row was already the chosen one.
    setCurrentItem(item);
    scrollToItem(item);
}

void ctList::SetTitleFont(const QFont& font)
{
    header()->setFont(font);
}

void ctList::SetForeColor(const QColor& color)
{
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, color);
    setPalette(palette);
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
    // Selected text takes the normal text colour of this moment, so that a selection changes only
    // the background. A later SetForeColor does not reach it; call that one first.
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

// Whole days count from day zero and the fraction is the time of day: 2.5 is two days after it at
// 12:00. Text that is not a finite number gives an invalid date.
QDateTime ctList::DayNumberToDateTime(const QString& dayNumber)
{
    bool ok = false;
    const double value = dayNumber.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return QDateTime();
    // The fraction is the time of that day also before day zero: -1.25 is 29 December, 06:00.
    const double days = std::trunc(value);
    // For -1.25 the whole part is -1 and the size of the fraction 0.25, which makes 21600000 ms or
    // six hours, added forward from the start of that day. Rounding removes the small errors of
    // the binary fraction.
    const auto ms = qint64(std::llround(std::fabs(value - days) * kMsPerDay));
    // UTC has no clock changes, so each day has its full 24 hours and the added time is exact. A
    // fraction that rounds up to a whole day simply runs on into the next date.
    return QDateTime(text::DayZero().addDays(qint64(days)), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

// The reverse of DayNumberToDateTime. Before day zero the time is subtracted: one day before at
// 06:00 gives -1 - 0.25 = -1.25. Fifteen digits hold the time to the millisecond for present-day
// dates without showing binary rounding.
QString ctList::DateTimeToDayNumber(const QDateTime& value)
{
    const qint64 days = text::DayZero().daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / kMsPerDay;
    return QString::number(days < 0 ? double(days) - fraction : double(days) + fraction, 'g', 15);
}

void ctList::showEvent(QShowEvent* event)
{
    // Setup comes before the base class shows the list, so columns and rows made in its handler
    // are there from the start. FirstDraw follows once, after the first showing.
    raiseSetup();
    QTreeWidget::showEvent(event);
    if (!m_drawn) {
        m_drawn = true;
        emit FirstDraw();
    }
}

void ctList::contextMenuEvent(QContextMenuEvent* event)
{
    int row = KeyRow();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The mouse gives the row under the pointer, or -1 over empty space. A menu opened by the
        // keyboard belongs to KeyRow instead.
        row = indexOfTopLevelItem(itemAt(event->pos()));
        m_menuAt = event->globalPos();
    } else {
        const QRect cell = row >= 0 ? visualItemRect(rowItem(row)) : QRect();
        // The keyboard gives no useful pointer position, so the menu goes to the lower left corner
        // of the row, or to the top left of the view when there is no row.
        m_menuAt = viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0));
    }
    emit RowMenu(row);
    event->accept();
}

// Shared by a click in the check column and the space key. SetRowCheck blocks the list's signals,
// so CheckChanged is raised here, once the new state is stored.
void ctList::userToggle(int row)
{
    const qint16 state = RowCheck(row) != 0 ? 0 : 1;
    SetRowCheck(row, state);
    viewport()->update();
    emit CheckChanged(row, state);
}

void ctList::mousePressEvent(QMouseEvent* event)
{
    // The cell is looked up before the base class handles the press, because that can raise
    // RowChange, and a handler may alter the list. The tick comes after it, so the row is already
    // chosen when CheckChanged arrives.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && m_checkColumn >= 1 &&
        index.column() == m_checkColumn - 1)
        userToggle(index.row());
}

void ctList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeWidget::mouseDoubleClickEvent(event);
    // A double click below the last row is reported too, with row -1.
    if (event->button() == Qt::LeftButton)
        emit RowDoubleClick(index.isValid() ? index.row() : -1);
}

void ctList::keyPressEvent(QKeyEvent* event)
{
    // Space ticks the box of the row the keys are on, in a box column or in the first cell
    // alike, and selects the row, as a click on its box does.
    if (event->key() == Qt::Key_Space && (m_checkColumn >= 1 || m_checkBoxes) && KeyRow() >= 0) {
        const int row = KeyRow();
        if (SelectedRow() != row)
            SetSelectedRow(row);
        userToggle(row);
        // The key stops here. Qt itself ticks a checkable cell on space, so passing the key on
        // could turn the box straight back.
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Draws the cells first and then what belongs to the whole row: its note, the box of the check
// column and the grid lines on top.
void ctList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                     const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    const auto* notes = static_cast<const ctListNoteDelegate*>(itemDelegate());
    const int noteHeight = notes->NoteHeight(index);
    if (noteHeight > 0) {
        painter->save();
        painter->setPen(m_noteColor);
        const QRect rect = option.rect;
        painter->drawText(
            QRect(rect.left() + 4, rect.bottom() - noteHeight + 1, rect.width() - 8, noteHeight),
            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ctListNoteDelegate::NoteText(index));
        painter->restore();
    }
    if (m_checkColumn >= 1 && m_checkColumn <= columnCount()) {
        QStyleOptionButton box;
        box.initFrom(this);
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, this);
        // The viewport position already accounts for horizontal scrolling, so the box moves along
        // with its column.
        const int x = columnViewportPosition(m_checkColumn - 1);
        const QRect cell(x, option.rect.top(), columnWidth(m_checkColumn - 1),
                         option.rect.height() - noteHeight);
        box.rect = QRect(0, 0, size, size);
        box.rect.moveCenter(cell.center());
        box.state |= topLevelItem(index.row())->data(0, kCheck).toInt() != 0 ? QStyle::State_On
                                                                             : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    }
    if (!m_gridLines)
        return;
    painter->save();
    painter->setPen(m_gridLineColor);
    const QRect rect = option.rect;
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    for (int column = 0; column < columnCount(); ++column) {
        // The line lies on the column's own last pixel: a column at 100 that is 80 wide gets it at
        // 179, and the next begins at 180.
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter->drawLine(x, rect.top(), x, rect.bottom());
    }
    painter->restore();
}

namespace
{

// The list's font on paper: its size in points, times the sheet's scale.
QFont PaperFont(const QFont& font, qreal scale)
{
    QFont paper = font;
    // QFontInfo gives the size in points even for a font set in pixels, whose own point size is
    // -1.
    paper.setPointSizeF(QFontInfo(font).pointSizeF() * scale);
    return paper;
}

// A cell's text as printed: a carriage return breaks the line.
QString PaperText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Prints in two stages. The columns are measured at the list's own type size to find the scale,
// then again at that scale for their final widths. After that each row is measured, moved to a new
// page if it does not fit, and drawn. Returns false if painting cannot start or end properly.
bool ctList::Print(QPagedPaintDevice& device)
{
    desktop::PrintJob job(device, ReportTitle);
    QList<int> columns;
    for (int visual = 0; visual < header()->count(); ++visual) {
        // Columns are taken in the order they stand on screen. Hidden ones and those dragged to no
        // width are left out.
        const int column = header()->logicalIndex(visual);
        if (!isColumnHidden(column) && columnWidth(column) > 0)
            columns.append(column);
    }
    const auto isCheckCell = [this](int column) {
        return column + 1 == m_checkColumn || (m_checkBoxes && column == 0);
    };
    // What each column wants on paper at a scale of the list's own type: its widest text (each
    // line of it), beside its picture and its box, and its title; at least the title's widest
    // word, so that a title wraps only at its blanks.
    const auto measure = [&](qreal scale) {
        const QFontMetricsF cells(PaperFont(font(), scale), &device);
        const QFontMetricsF heads(PaperFont(header()->font(), scale), &device);
        // With a line height of 16 the padding is 4. A text 60 wide without marks, under a title
        // 40 wide, then wants 60 + 8 + 1 = 69.
        const qreal pad = cells.height() / 4;
        QList<desktop::SheetColumn> sheet;
        for (const int column : std::as_const(columns)) {
            const QString title = headerItem()->text(column);
            qreal marks = isCheckCell(column) ? cells.ascent() + pad : 0;
            qreal text = 0;
            for (int row = 0; row < topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = topLevelItem(row);
                const qreal line = desktop::WidestLine(cells, PaperText(item->text(column)));
                const bool picture = !item->icon(column).isNull();
                marks = std::max(marks, (isCheckCell(column) ? cells.ascent() + pad : 0) +
                                            (picture ? cells.height() : 0));
                text = std::max(text, line > 0 && picture ? line + pad : line);
            }
            // A pixel more, so that a text as wide as its room is not wrapped.
            sheet.append({std::max(marks + text, desktop::WidestLine(heads, title)) + 2 * pad + 1,
                          std::max(marks, desktop::WidestWord(heads, title)) + 2 * pad + 1});
        }
        return sheet;
    };
    qreal natural = 0;
    for (const desktop::SheetColumn& column : measure(1))
        natural += column.wanted;
    // Widths are in device pixels; 72 points make an inch, so 1200 pixels at 300 dpi are 288
    // points. The page is asked for only after this call, since the scale and the widths depend on
    // it.
    job.TurnForWidth(natural * 72 / device.logicalDpiX());
    const QRect page = job.PaintRect();
    const qreal scale = desktop::SheetScale(natural, page.width(), QFontInfo(font()).pointSizeF());
    // Measured again with the scaled fonts instead of multiplied, because text widths do not grow
    // exactly in step with the type size.
    const QList<qreal> widths = desktop::FitSheetColumns(measure(scale), page.width());
    qreal sheetWidth = 0;
    for (const qreal width : widths)
        sheetWidth += width;

    QPainter painter;
    if (!desktop::BeginPrint(painter, device))
        return false;
    const QFont cellFont = PaperFont(font(), scale);
    const QFont headFont = PaperFont(header()->font(), scale);
    QFont titleFont = cellFont;
    titleFont.setBold(true);
    titleFont.setPointSizeF(cellFont.pointSizeF() * 3 / 2);
    const QFontMetricsF cellMetrics(cellFont, &device);
    const qreal pad = cellMetrics.height() / 4;
    // Smaller than the padding that measure reserves between picture and text, so the text still
    // has its full room.
    const qreal gap = cellMetrics.height() / 6;
    const qreal checkSide = cellMetrics.ascent();
    const qreal pictureSide = cellMetrics.height();
    // The height of a text wrapped in a width, in the painter's font.
    const auto textHeight = [&](const QString& text, qreal width) {
        // Measures in whatever font the painter has at that moment, so the caller sets the font
        // first. The width is at least 1, because marks can use up a narrow column and leave
        // nothing.
        if (text.isEmpty())
            return qreal(0);
        return painter
            .boundingRect(QRectF(0, 0, std::max(width, qreal(1)), 1e7), text,
                          desktop::PaperOption(Qt::AlignLeft | Qt::AlignTop))
            .height();
    };
    const auto horizontal = [](const QVariant& alignment) {
        const Qt::Alignment flags = Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask;
        return flags ? flags : Qt::AlignLeft;
    };
    // The parts of a cell: its box, then its picture, then its text in the room left.
    struct Cell {
        QRectF check, picture, text;
    };
    // Used both for measuring a row and for drawing it. The text is therefore given the same width
    // each time and wraps into the height that was reserved.
    const auto cellParts = [&](const QTreeWidgetItem* item, int column, const QRectF& box) {
        Cell cell;
        QRectF room = box.adjusted(pad, 0, -pad, 0);
        const bool hasText = !item->text(column).isEmpty();
        const Qt::Alignment align = horizontal(item->data(column, Qt::TextAlignmentRole));
        if (isCheckCell(column)) {
            cell.check = QRectF(0, 0, checkSide, checkSide);
            cell.check.moveCenter(room.center());
            // A box alone in its cell is centered. With text beside it, or in a list with boxes in
            // the first column, it stands at the left so that the text can follow.
            if (m_checkBoxes || hasText)
                cell.check.moveLeft(room.left());
            room.setLeft(cell.check.right() + pad);
        }
        if (!item->icon(column).isNull()) {
            cell.picture = QRectF(0, 0, pictureSide, pictureSide);
            cell.picture.moveCenter(room.center());
            if (hasText || align & Qt::AlignLeft)
                cell.picture.moveLeft(room.left());
            else if (align & Qt::AlignRight)
                cell.picture.moveRight(room.right());
            room.setLeft(hasText ? cell.picture.right() + gap : room.left());
        }
        cell.text = room;
        return cell;
    };

    int y = 0;
    // Draws the titles and the column heads at the top of a page and leaves y at the first row's
    // place. It also leaves the painter in the heading font, so cell drawing has to set its own
    // again.
    const auto startPage = [&] {
        y = 0;
        painter.setPen(Qt::black);
        for (const auto& [text, textFont] :
             {std::pair{ReportTitle, titleFont}, std::pair{ReportSubTitle, cellFont}}) {
            if (text.isEmpty())
                continue;
            painter.setFont(textFont);
            const QRect box = painter.boundingRect(QRect(0, y, page.width(), page.height()),
                                                   Qt::AlignHCenter | Qt::TextWordWrap, text);
            painter.drawText(box, Qt::AlignHCenter | Qt::TextWordWrap, text);
            y = box.bottom() + 1;
        }
        if (y > 0)
            y += int(cellMetrics.height() / 2);
        painter.setFont(headFont);
        qreal headHeight = QFontMetricsF(headFont, &device).height();
        // The tallest wrapped title sets the height for all heads, measured at the width inside
        // the padding in which it is then drawn.
        for (int i = 0; i < columns.size(); ++i)
            headHeight = std::max(headHeight,
                                  textHeight(headerItem()->text(columns[i]), widths[i] - 2 * pad));
        headHeight += pad;
        qreal x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const QRectF cell(x, y, widths[i], headHeight);
            painter.fillRect(cell, QColor(224, 224, 224));
            painter.drawText(cell.adjusted(pad, 0, -pad, 0), headerItem()->text(columns[i]),
                             desktop::PaperOption(
                                 horizontal(headerItem()->data(columns[i], Qt::TextAlignmentRole)) |
                                 Qt::AlignVCenter));
            x += widths[i];
        }
        y += int(std::ceil(headHeight));
        painter.drawLine(QPointF(0, y - 1), QPointF(sheetWidth - 1, y - 1));
    };

    startPage();
    // Each page has the same titles and heads, so this is where the first row of any page begins.
    const int firstRowTop = y;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        painter.setFont(cellFont);
        qreal cellsHeight = std::max(cellMetrics.height(), pictureSide);
        for (int i = 0; i < columns.size(); ++i) {
            // Only the width of the text's room matters here, so a box of height 1 will do.
            const Cell parts = cellParts(item, columns[i], QRectF(0, 0, widths[i], 1));
            cellsHeight = std::max(
                cellsHeight, textHeight(PaperText(item->text(columns[i])), parts.text.width()));
        }
        const int rowHeight = int(std::ceil(cellsHeight + pad));
        // Notes are printed only when the list fits its rows to them, as on screen.
        const QString note =
            m_fitNotes ? ctListNoteDelegate::NoteText(indexFromItem(item)) : QString();
        const int noteHeight =
            note.isEmpty() ? 0 : int(std::ceil(textHeight(note, sheetWidth - 2 * pad) + pad));
        const int height = rowHeight + noteHeight;
        // With a page 1000 high, a row of 80 at 950 would end at 1030 and moves on. A row taller
        // than a page stays where it is if it is already the first one there; otherwise it would
        // leave a page with only heads.
        if (y + height > page.height() && y > firstRowTop) {
            device.newPage();
            startPage();
        }
        // startPage may just have set the heading font, and the row was measured in this one.
        painter.setFont(cellFont);
        qreal x = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            const QRectF box(x, y, widths[i], rowHeight);
            const QBrush background = item->background(column);
            if (background.style() != Qt::NoBrush)
                painter.fillRect(box, background);
            painter.setPen(Qt::black);
            const Cell parts = cellParts(item, column, box);
            if (!parts.check.isNull()) {
                // A box, crossed when ticked, in lines that show on paper.
                painter.setPen(QPen(Qt::black, checkSide / 10));
                painter.drawRect(parts.check);
                if (item->data(0, kCheck).toInt() != 0) {
                    painter.drawLine(parts.check.topLeft(), parts.check.bottomRight());
                    painter.drawLine(parts.check.topRight(), parts.check.bottomLeft());
                }
                painter.setPen(Qt::black);
            }
            if (!parts.picture.isNull()) {
                // The icon's largest picture, scaled to the line's height, its proportions kept.
                const QIcon icon = item->icon(column);
                // Icons that list no sizes are asked for at 64 by 64, as are those whose pictures
                // are all smaller. A picture of 128 by 128 has the greater area and replaces it.
                QSize largest(64, 64);
                for (const QSize& size : icon.availableSizes())
                    if (size.width() * size.height() > largest.width() * largest.height())
                        largest = size;
                const QPixmap pixmap = icon.pixmap(largest);
                const QSizeF size =
                    QSizeF(pixmap.size()).scaled(parts.picture.size(), Qt::KeepAspectRatio);
                // Centered in its square: a picture of 64 by 32 in a square of 24 becomes 24 by
                // 12, with 6 free above and below.
                painter.drawPixmap(
                    QRectF(parts.picture.center() - QPointF(size.width(), size.height()) / 2, size),
                    pixmap, QRectF(pixmap.rect()));
            }
            painter.drawText(
                parts.text, PaperText(item->text(column)),
                desktop::PaperOption(horizontal(item->data(column, Qt::TextAlignmentRole)) |
                                     Qt::AlignVCenter));
            x += widths[i];
        }
        if (!note.isEmpty()) {
            painter.setPen(m_noteColor);
            // The same width as in the measurement above, so the note wraps into the height kept
            // for it below the cells.
            painter.drawText(QRectF(pad, y + rowHeight, sheetWidth - 2 * pad, noteHeight), note,
                             desktop::PaperOption(Qt::AlignLeft | Qt::AlignTop));
        }
        // On paper only the line below each row is drawn, note included; there are no lines
        // between columns.
        if (m_gridLines) {
            painter.setPen(m_gridLineColor);
            painter.drawLine(QPointF(0, y + height - 1), QPointF(sheetWidth - 1, y + height - 1));
        }
        y += height;
    }
    return painter.end();
}
