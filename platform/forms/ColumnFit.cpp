#include "FitParts.h"

#include <QAbstractItemView>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

namespace forms::fit
{
namespace
{

const char* const kDragging = "textFitDragging";
const char* const kWatched = "textFitWatched";
const char* const kPending = "textFitPending";
const char* const kMayWiden = "textFitMayWiden";
const char* const kUserSized = "textFitUserSized";
// The widths the program gave the sections (by section, -1 for none), and whether the fit is
// setting widths of its own.
const char* const kDesigned = "textFitDesigned";
const char* const kFitting = "textFitFitting";
// On a view: it has widened its resizable window once; the window's width is the user's now.
const char* const kWidened = "textFitWidened";
// The rows whose texts are measured for a column's widest cell.
constexpr int kMeasuredRows = 2000;

bool UserSized(const QHeaderView* header, int section)
{
    return header->property(kUserSized).toList().contains(section);
}

// The width the program gave the section, else its width now.
int Designed(const QHeaderView* header, int section)
{
    const int width = header->property(kDesigned).toList().value(section, -1).toInt();
    return width >= 0 ? width : header->sectionSize(section);
}

void KeepDesigned(QHeaderView* header, int section)
{
    QVariantList widths = header->property(kDesigned).toList();
    while (widths.size() <= section)
        widths << -1;
    widths[section] = header->sectionSize(section);
    header->setProperty(kDesigned, widths);
}

QAbstractItemView* ViewOf(const QHeaderView* header)
{
    auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
    return view && view->model() == header->model() && ColumnHeader(view) == header ? view
                                                                                    : nullptr;
}

// The option a view's delegate sizes a cell in: the view's font and the size of its pictures.
QStyleOptionViewItem CellOption(const QAbstractItemView* view)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    return option;
}

// The width the cell needs for its whole content, as the view's delegate sizes it.
int CellWidth(const QAbstractItemView* view, const QModelIndex& index)
{
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (!delegate)
        return 0;
    int needed = delegate->sizeHint(CellOption(view), index).width();
    if (const auto* table = qobject_cast<const QTableView*>(view); table && table->showGrid())
        needed += 1;
    return needed;
}

// The indentation a tree draws before a cell of its first column, by the cell's depth.
int Indentation(const QAbstractItemView* view, const QModelIndex& index, int depth)
{
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree || tree->header()->visualIndex(index.column()) != 0)
        return 0;
    return tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
}

// The width the widest cell of a column needs: the texts of the rows (and of a tree's expanded
// branches) are measured, and the view's delegate sizes the widest of them (with its check
// box, picture, margins and a tree's indentation); a first cell with a picture or a check box
// and no text counts too, a cell spanning columns does not.
int WidestCell(const QAbstractItemView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    const QFontMetrics metrics(view->font());
    const auto* table = qobject_cast<const QTableView*>(view);
    const auto* tree = qobject_cast<const QTreeView*>(view);
    QModelIndex widest;
    int widestDepth = 0;
    int widestText = -1;
    int measured = 0;
    const auto measure = [&](const auto& self, const QModelIndex& parent, int depth) -> void {
        for (int row = 0; row < model->rowCount(parent) && measured < kMeasuredRows; ++row) {
            ++measured;
            const QModelIndex index = model->index(row, column, parent);
            if (tree && tree->isExpanded(index.siblingAtColumn(0)))
                self(self, index.siblingAtColumn(0), depth + 1);
            // A cell spanning columns has the room of them all.
            if (table && table->columnSpan(row, column) > 1)
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QVariant font = index.data(Qt::FontRole);
            const int width =
                (font.isValid() ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                : metrics.horizontalAdvance(text)) +
                Indentation(view, index, depth);
            if (width > widestText) {
                widestText = width;
                widest = index;
                widestDepth = depth;
            }
        }
    };
    measure(measure, root, 0);
    int needed =
        widest.isValid() ? CellWidth(view, widest) + Indentation(view, widest, widestDepth) : 0;
    if (model->rowCount(root) > 0) {
        const QModelIndex first = model->index(0, column, root);
        if (first.data(Qt::DecorationRole).isValid() || first.data(Qt::CheckStateRole).isValid())
            needed = std::max(needed, CellWidth(view, first) + Indentation(view, first, 0));
    }
    return needed;
}

// The widths that cells spanning columns ask of the last shown column they span: what they
// need beyond the room of all the columns they span (a table's first rows).
QHash<int, int> SpanNeeds(const QAbstractItemView* view, const QHeaderView* header)
{
    QHash<int, int> needs;
    const auto* table = qobject_cast<const QTableView*>(view);
    if (!table)
        return needs;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    const int rows = std::min(model->rowCount(root), kMeasuredRows);
    const int columns = model->columnCount(root);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int span = table->columnSpan(row, column);
            if (span <= 1)
                continue;
            const QModelIndex index = model->index(row, column, root);
            int room = 0;
            int last = -1;
            for (int spanned = column; spanned < column + span && spanned < columns; ++spanned)
                if (!header->isSectionHidden(spanned)) {
                    room += header->sectionSize(spanned);
                    last = spanned;
                }
            const int lack = index.data(Qt::DisplayRole).toString().isEmpty()
                                 ? 0
                                 : CellWidth(view, index) - room;
            if (last >= 0 && lack > 0)
                needs[last] = std::max(needs.value(last), header->sectionSize(last) + lack);
            column += span - 1;
        }
    return needs;
}

// The width a column's title needs where the header shows, else 0.
int TitleWidth(const QHeaderView* header, int section)
{
    if (header->isHidden() ||
        header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
        return 0;
    return header->sectionSizeHint(section);
}

struct Column {
    int section = 0;
    int size = 0;
    // The room its title needs, and the room its title and widest cell need.
    int title = 0;
    int want = 0;
    // The header's narrowest section.
    int least = 0;

    // What it has beyond its widest text and title (a column with neither has nothing).
    int Spare() const { return want > 0 ? std::max(0, size - std::max(want, least)) : 0; }
};

// Takes `take` pixels from the columns' spare room, from each in proportion to its spare.
void TakeSpare(QList<Column>& columns, int take, int spare)
{
    int left = take;
    for (Column& column : columns) {
        const int part = int(qint64(take) * column.Spare() / spare);
        column.size -= part;
        left -= part;
    }
    for (Column& column : columns) {
        const int part = std::min(column.Spare(), left);
        column.size -= part;
        left -= part;
    }
}

// The pixels by which the fit may widen the view's window: what the screen has beside it, none
// for a maximised or full-screen window, or a resizable one the view has widened before.
int FreeWidth(const QAbstractItemView* view)
{
    const QWidget* window = view->window();
    const bool resizable = window->minimumWidth() != window->maximumWidth();
    const QScreen* screen = window->screen();
    if (!screen || window->isMaximized() || window->isFullScreen() ||
        (resizable && view->property(kWidened).toBool()))
        return 0;
    return std::max(0, screen->availableGeometry().width() - window->frameGeometry().width());
}

// Widens the view by up to `extra` pixels, and its window with it, as far as the screen's free
// width goes: each holder placed by hand widens and what stands to its right moves over; the
// innermost one a layout places is held at least that much wider, so that the layouts give it
// the room rather than sharing it out. Answers the pixels given.
int WidenWindow(QAbstractItemView* view, int extra)
{
    extra = std::min(extra, FreeWidth(view));
    if (extra <= 0)
        return 0;
    QWidget* window = view->window();
    const bool resizable = window->minimumWidth() != window->maximumWidth();
    const QRect free = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    view->setProperty(kWidened, true);
    // The holders placed by hand, from the outside in, each with its width and the places of
    // what stands to its right, taken before the window grows (its layout may place some).
    struct Moved {
        QPointer<QWidget> widget;
        QPoint was;
    };
    struct Holder {
        QPointer<QWidget> widget;
        int width = 0;
        QList<Moved> right;
        bool laidOut = false;
    };
    QList<Holder> holders;
    // Of widgets laid out one inside another only the innermost is held: the layouts around it
    // take its minimum from it.
    bool innerLaidOut = false;
    for (QWidget* widget = view; !widget->isWindow(); widget = widget->parentWidget()) {
        QWidget* parent = widget->parentWidget();
        const QLayout* layout = parent->layout();
        if (layout && InLayout(layout, widget)) {
            if (!innerLaidOut)
                holders.prepend(Holder{widget, widget->width(), {}, true});
            innerLaidOut = true;
            continue;
        }
        innerLaidOut = false;
        Holder holder{widget, widget->width(), {}};
        const int edge = widget->x() + widget->width();
        for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (sibling != widget && !sibling->isWindow() && sibling->x() >= edge &&
                !(layout && InLayout(layout, sibling)))
                holder.right << Moved{sibling, sibling->pos()};
        holders.prepend(holder);
    }
    if (resizable)
        window->resize(window->width() + extra, window->height());
    else
        window->setFixedWidth(window->width() + extra);
    // From the outside in, so that each holder has the room before what it holds grows.
    for (const Holder& holder : holders) {
        if (holder.laidOut) {
            if (holder.widget)
                holder.widget->setMinimumWidth(
                    std::max(holder.widget->minimumWidth(), holder.width + extra));
            continue;
        }
        for (const Moved& moved : holder.right)
            if (moved.widget && moved.widget->pos() == moved.was)
                moved.widget->move(moved.was.x() + extra, moved.was.y());
        if (holder.widget && holder.widget->width() < holder.width + extra)
            holder.widget->resize(holder.width + extra, holder.widget->height());
    }
    if (const int past = frame.right() + extra - free.right(); past > 0)
        window->move(std::max(free.left(), window->x() - past), window->y());
    return extra;
}

// A column the program made narrower than its title grows to it. A column whose cells are cut
// short grows to its widest cell, the last column a cell spans to what that cell lacks (no wider
// than the view can become): into the list's empty
// room, then into the room that other columns have beyond their widest text and title, then
// (on a fill, a showing or another font) by widening the window as far as the screen allows; a
// list laid out wider than its view lets it grow, as it scrolls sideways anyway. What is still
// cut shows its tip. A column the user dragged, hidden and stretched sections, and sections of
// another resize mode are left alone.
void FitColumns(QHeaderView* header)
{
    const bool mayWiden = header->property(kMayWiden).toBool();
    header->setProperty(kPending, false);
    header->setProperty(kMayWiden, false);
    QAbstractItemView* view = ViewOf(header);
    if (header->property(kDragging).toBool() || !view || !view->isVisible())
        return;
    const int viewWidth = view->viewport()->width();
    if (viewWidth <= 0)
        return;
    // No column grows wider than the view can become.
    const int reach = viewWidth + (mayWiden ? FreeWidth(view) : 0);
    int stretched = -1;
    if (header->stretchLastSection())
        for (int visual = header->count() - 1; visual >= 0 && stretched < 0; --visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                stretched = header->logicalIndex(visual);
    // The room the columns take, a stretched one counted at what it needs, and the room they
    // took as the program laid them out.
    int used = 0;
    int designed = 0;
    int stretchedWant = 0;
    const QHash<int, int> spanNeeds = SpanNeeds(view, header);
    QList<Column> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section))
            continue;
        Column column{section, header->sectionSize(section)};
        column.least = header->minimumSectionSize();
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(section);
        const bool fitted = column.size > 0 && section != stretched &&
                            !UserSized(header, section) &&
                            (mode == QHeaderView::Interactive || mode == QHeaderView::Fixed);
        if (fitted || section == stretched) {
            column.title = TitleWidth(header, section);
            column.want = std::max(
                column.title,
                std::min(std::max(WidestCell(view, section), spanNeeds.value(section)), reach));
        }
        if (section == stretched) {
            stretchedWant = std::max(column.want, header->minimumSectionSize());
            used += stretchedWant;
            // It fills whatever room the others leave.
            designed += header->minimumSectionSize();
            continue;
        }
        used += column.size;
        designed += fitted ? Designed(header, section) : column.size;
        if (fitted)
            columns << column;
    }
    int need = 0;
    int spare = 0;
    for (const Column& column : columns) {
        need += std::max(0, column.want - column.size);
        spare += column.Spare();
    }
    // What the list lacks to show every column whole.
    const int excess = used + need - viewWidth;
    if (excess <= 0 && need == 0)
        return;
    int room = need;
    const QScrollBar* bar = view->verticalScrollBar();
    const int barWidth = bar && bar->isVisible() ? bar->width() : 0;
    // Laid out by the program wider than its view, it scrolls sideways anyway.
    const bool scrolls = designed > viewWidth + barWidth;
    if (scrolls) {
        if (need == 0)
            return;
    } else if (excess > 0 && excess <= spare) {
        TakeSpare(columns, excess, spare);
    } else if (excess > spare) {
        if (spare > 0)
            TakeSpare(columns, spare, spare);
        room = viewWidth - used + spare;
        if (mayWiden && WidenWindow(view, excess - spare) > 0)
            room += view->viewport()->width() - viewWidth;
    }
    // Titles whole first, then the cut cells from the left as far as the room goes.
    for (Column& column : columns) {
        const int grow = std::max(0, column.title - column.size);
        column.size += grow;
        room -= grow;
    }
    for (Column& column : columns) {
        const int grow = std::min(column.want - column.size, room);
        if (grow > 0) {
            column.size += grow;
            room -= grow;
        }
    }
    // Narrower columns first, so that the list is never wider than its room on the way.
    header->setProperty(kFitting, true);
    // A stretched section is never narrower than the width it was given: it is given what it
    // needs, and stretches over the rest.
    if (stretched >= 0)
        header->resizeSection(stretched, stretchedWant);
    for (bool narrower : {true, false})
        for (const Column& column : columns)
            if (narrower ? column.size < header->sectionSize(column.section)
                         : column.size > header->sectionSize(column.section))
                header->resizeSection(column.section, column.size);
    header->setProperty(kFitting, false);
}

} // namespace

QHeaderView* ColumnHeader(QAbstractItemView* view)
{
    if (auto* table = qobject_cast<QTableView*>(view))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<QTreeView*>(view))
        return tree->header();
    return nullptr;
}

bool Watched(const QHeaderView* header)
{
    return header && header->property(kWatched).toBool();
}

void SetDragging(QHeaderView* header, bool dragging)
{
    header->setProperty(kDragging, dragging);
}

void FitColumnsLater(QHeaderView* header, bool mayWiden)
{
    if (mayWiden)
        header->setProperty(kMayWiden, true);
    if (header->property(kPending).toBool())
        return;
    header->setProperty(kPending, true);
    const QPointer<QHeaderView> watched(header);
    QMetaObject::invokeMethod(
        header,
        [watched] {
            if (watched)
                FitColumns(watched);
        },
        Qt::QueuedConnection);
}

void WatchColumns(QHeaderView* header)
{
    if (header->orientation() != Qt::Horizontal)
        return;
    if (Watched(header)) {
        // Shown again: what changed while it was hidden is fitted now.
        FitColumnsLater(header, true);
        return;
    }
    header->setProperty(kWatched, true);
    // A width the user drags a column to is left alone from then on.
    QObject::connect(header, &QHeaderView::sectionResized, header, [header](int section) {
        if (header->property(kFitting).toBool())
            return;
        if (!header->property(kDragging).toBool()) {
            KeepDesigned(header, section);
            FitColumnsLater(header, false);
            return;
        }
        QVariantList sized = header->property(kUserSized).toList();
        if (!sized.contains(section))
            header->setProperty(kUserSized, sized << section);
    });
    const auto filled = [header] { FitColumnsLater(header, true); };
    // Sections gone take their widths with them.
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, [header](int, int count) {
        QVariantList widths = header->property(kDesigned).toList();
        if (widths.size() > count)
            header->setProperty(kDesigned, widths.mid(0, count));
        FitColumnsLater(header, true);
    });
    // A branch opened shows rows of its own.
    if (auto* tree = qobject_cast<QTreeView*>(header->parentWidget()))
        QObject::connect(tree, &QTreeView::expanded, header, filled);
    if (QAbstractItemModel* model = header->model()) {
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, filled);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, header, filled);
        QObject::connect(model, &QAbstractItemModel::dataChanged, header, filled);
        QObject::connect(model, &QAbstractItemModel::modelReset, header, filled);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, header, filled);
    }
    // Once the window is laid out.
    FitColumnsLater(header, true);
}

// A cell whose text the view cuts short shows it whole as its tip, unless the cell has a tip
// of its own.
bool ShowCellTip(QAbstractItemView* view, QHelpEvent* help)
{
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view->visualRect(index);
    if (text.isEmpty() || !view->itemDelegateForIndex(index))
        return false;
    QStyleOptionViewItem option = CellOption(view);
    option.rect = cell;
    if (view->itemDelegateForIndex(index)->sizeHint(option, index).width() <= cell.width())
        return false;
    QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
    return true;
}

} // namespace forms::fit
