#pragma once

class QWidget;

namespace forms
{

// Once installed, a window that closes (or hides) while it is the active window hands the
// activation back to the window that was active when it was shown, the window it was opened
// from, so the keys go on where the user was: that window comes back with its own focus
// control, unless it has gone, is hidden or minimised, or another modal window still keeps the
// input from it. A window it opened just before it went, not yet given the keys, takes them
// instead (a chat that Contact Selection opens as it closes); when that one closes in turn, the
// keys go back to the window the closed one was opened from.
void InstallFocusReturn();

// A window brought forward while a modal window keeps the input from it (the sign-in shown
// under a box) takes the keys once no modal window keeps them from it, however late, and is not
// left behind the box's opener.
void TakeKeysOnceFree(QWidget* window);

} // namespace forms
