#pragma once

class QLabel;

namespace forms
{

// The width a word-wrapped label of plain text needs to break its lines at blanks alone: its
// widest word's, so that "Date/Time:" is not broken after its slash; 0 for rich text.
int WrappedAtBlanksWidth(const QLabel* label);

// Windows place their controls in twips, measured for one font. Once installed, controls grow
// to show their whole text in the font the desktop gives them, whenever they are shown,
// resized, or their text or font changes:
// - labels (a word-wrapped one in height, and in width to its widest word only, so that it
//   breaks its lines at blanks), buttons, check and option boxes, spin, date and
//   time boxes, combo boxes, group box titles, and containers whose layout needs more room;
//   a control grows from the edge its text is aligned to, keeps its vertical centre (wrapped
//   text grows downwards), and widens its parent (up to the window) where the parent is too
//   small for it; a control that starts inside its parent, or inside a frame drawn beneath it,
//   is held whole by it; a parent a layout places takes the room as its minimum, and a fixed
//   window grows to what its own layout needs;
// - column headers: a section the program makes narrower than its title is widened to it, and
//   after each fill, change of the list's size or font, a column whose cells are cut short
//   grows to its widest cell: into the list's empty room, then into the room other columns
//   have beyond their widest text and title, then (after a fill, a showing or a change of
//   font) by widening the list and its window as far as the screen's free width allows, what
//   stands to the list's right moving over; a resizable window is widened once, and a list
//   laid out wider than its view, which scrolls sideways anyway, lets its columns grow. A
//   stretched last section gives what it has beyond its own needs; a hidden header's columns
//   are fitted to their cells; a column the user dragged is left alone, and so are hidden
//   sections and those of other resize modes;
// - item views: a cell whose text is still cut short shows its whole text as its tip.
// Controls laid out by a Qt layout are left to it.
void InstallTextFit();

} // namespace forms
