#pragma once

#include <QStringList>

class QAbstractItemView;
class QHeaderView;
class QModelIndex;

// Whether the cell's text shows whole in its column, as the view's delegate sizes it.
bool CellShowsWhole(const QAbstractItemView& view, const QModelIndex& index);

// The tip the view shows over the cell (scrolled into view first), or an empty text.
QString CellTip(QAbstractItemView& view, const QModelIndex& index);

// The cells of the view's first `rows` rows (a tree's expanded branches too), in every shown
// column, whose text neither shows whole nor shows whole as the tip over the cell, each as
// "row,column: text" (from 0, the row within its branch).
QStringList UnreadableCells(QAbstractItemView& view, int rows = 200);
// The same cells whose text does not show whole in its column, tip or not: what a user reads
// only by pointing at it.
QStringList CutCells(QAbstractItemView& view, int rows = 200);

// Drags the divider at the right edge of the header's section by dx pixels with the mouse, as
// a user does.
void DragColumnDivider(QHeaderView& header, int section, int dx);
