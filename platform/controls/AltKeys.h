#pragma once

namespace controls
{

// Once installed, Alt with a letter or another character that no enabled control's access key
// takes (the Close of a window whose edit is open, a letter no caption carries) types nothing
// into the text box, spin box or editable combo box that has the focus, as on the platform's
// edit controls; Ctrl+Alt, which some keyboards type characters with, is left alone.
void InstallAltKeysTypeNothing();

} // namespace controls
