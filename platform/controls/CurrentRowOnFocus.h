#pragma once

namespace controls
{

// Once installed, a list, tree or grid that takes the focus without a current row (the program
// cleared it), or is filled again while it has the focus, makes the first row it shows current,
// without selecting it, as the toolkit does only at the view's first focus: Space, Enter and
// the Menu key act on a row at once, not after an arrow key.
void InstallCurrentRowOnFocus();

} // namespace controls
