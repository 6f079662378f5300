#pragma once

namespace forms
{

// Once installed, a window the program shows (or the desktop places for it) lies on its
// screen's work area: one that reaches past an edge is moved back inside, also when the
// program makes it larger just after showing it. A window larger than the area, and one the
// user moves afterwards, stays where it was put.
void InstallKeepOnScreen();

} // namespace forms
