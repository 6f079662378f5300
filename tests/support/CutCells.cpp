/*
 * Checks whether the texts of item view cells fit their columns, and simulates the mouse over a
 * cell or a header divider. Both cell listings share one walk over the model, which goes down a
 * tree's expanded branches with a single row counter and differs only in whether a tip may stand
 * in for the cut text. The walk scrolls the view and sends it events when tips count, so the
 * view's scroll position may have changed afterwards.
 */
#include "CutCells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

namespace
{

bool ColumnShown(const QAbstractItemView& view, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(&view))
        return !table->isColumnHidden(column) && table->columnWidth(column) > 0;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return !tree->isColumnHidden(column) && tree->columnWidth(column) > 0;
    // Other views have no column to hide or squeeze to nothing, so their columns count as shown.
    return true;
}

} // namespace

bool CellShowsWhole(const QAbstractItemView& view, const QModelIndex& index)
{
    const QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
    // An empty text cannot be cut, so it counts as whole.
    if (!delegate || index.data(Qt::DisplayRole).toString().isEmpty())
        return true;
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.font = view.font();
    // An unset icon size is invalid; the style's small icon size then stands in, so that a cell
    // with an icon is measured with the icon's room included.
    const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    option.rect = view.visualRect(index);
    // A hint equal to the width still fits: 80 in an 80 pixel cell is whole, 81 is cut.
    return delegate->sizeHint(option, index).width() <= option.rect.width();
}

QString CellTip(QAbstractItemView& view, const QModelIndex& index)
{
    // The point below must lie inside the viewport, or the event would miss the cell.
    view.scrollTo(index);
    QToolTip::hideText();
    const QPoint point = view.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

namespace
{

// The cells of the view's first rows whose text does not show whole, where tipsCount also not
// as the tip over the cell.
QStringList CellsNotShown(QAbstractItemView& view, int rows, bool tipsCount)
{
    QStringList unreadable;
    const QAbstractItemModel* model = view.model();
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    int seen = 0;
    // A lambda cannot name itself, so it receives itself as its first argument to recurse.
    const auto check = [&](const auto& self, const QModelIndex& parent) -> void {
        for (int row = 0; row < model->rowCount(parent) && seen < rows; ++row, ++seen)
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (column == 0 && tree && tree->isExpanded(index))
                    self(self, index);
                // The tip test stands last because it scrolls and sends events; it runs only for
                // cells already found cut.
                if (!ColumnShown(view, column) || CellShowsWhole(view, index) ||
                    (tipsCount && CellTip(view, index) == text))
                    continue;
                unreadable << QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(text);
            }
    };
    check(check, view.rootIndex());
    return unreadable;
}

} // namespace

QStringList UnreadableCells(QAbstractItemView& view, int rows)
{
    return CellsNotShown(view, rows, true);
}

QStringList CutCells(QAbstractItemView& view, int rows)
{
    return CellsNotShown(view, rows, false);
}

void DragColumnDivider(QHeaderView& header, int section, int dx)
{
    QWidget* viewport = header.viewport();
    // The grip is the section's last pixel: one starting at 100 and 50 wide is pressed at 149.
    const QPoint edge(header.sectionViewportPosition(section) + header.sectionSize(section) - 1,
                      header.height() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, edge);
    const QPoint to = edge + QPoint(dx, 0);
    // The move names the left button as held, without which the header would not go on with the
    // drag.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}
