#pragma once

namespace controls
{

// Once installed, a list, tree or grid that takes the focus without a current row (the program
// cleared it), or is filled again while it has the focus, makes a row current, without selecting
// it, as the toolkit does only at the view's first focus: Space, Enter and the Menu key act on a
// row at once, not after an arrow key. The row is the place the current one had before a
// refresh took it away (or the nearest shown row), else the first row the view shows.
void InstallCurrentRowOnFocus();

} // namespace controls
