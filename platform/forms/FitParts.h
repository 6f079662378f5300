#pragma once

// The parts of the text fit (TextFit.cpp) that its column fit (ColumnFit.cpp) shares; not for
// use outside this library.

class QAbstractItemView;
class QHeaderView;
class QHelpEvent;
class QLayout;
class QWidget;

namespace forms::fit
{

// Whether the layout, or a layout nested in it, holds the widget.
bool InLayout(const QLayout* layout, const QWidget* widget);

// Starts fitting the columns of a horizontal header (once per header), and fits them once the
// events in hand are done.
void WatchColumns(QHeaderView* header);
// The header of the columns of an item view (its horizontal header), or nullptr.
QHeaderView* ColumnHeader(QAbstractItemView* view);
// Fits the header's columns once the program's change is complete. A fit after a fill, a
// showing or a change of font may widen the window; one after a change of size does not.
void FitColumnsLater(QHeaderView* header, bool mayWiden);
bool Watched(const QHeaderView* header);
// A press on the header's dividers starts a user's drag, the release ends it.
void SetDragging(QHeaderView* header, bool dragging);
// Shows a cut cell's whole text as its tip; false where the cell is not cut.
bool ShowCellTip(QAbstractItemView* view, QHelpEvent* help);

} // namespace forms::fit
