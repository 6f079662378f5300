#pragma once

namespace sys
{

// Hides or shows the mouse cursor over the program's windows, whatever was done before: a
// blank cursor on top of the override cursors hides it, and showing takes every blank cursor
// off the top. Nothing happens where the program has no screen.
void SetCursorHidden(bool hidden);
bool CursorHidden();

} // namespace sys
