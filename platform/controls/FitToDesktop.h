#pragma once

namespace controls
{

// What the program installs before its first window: a default button that looks the default
// only while no other button has the focus (forms::InstallDefaultButtonLook), controls that grow
// to their texts in the desktop's font (forms::InstallTextFit), combo boxes in scrolled areas
// that take the wheel only when focused (InstallComboWheelGuard), lists that show the focus by
// their frame (InstallFocusFrames), option groups that take Tab and the arrows as the
// platform's (InstallOptionGroupKeys), Alt keys no access key takes typing nothing
// (InstallAltKeysTypeNothing), a closing window's keys handed back to the window it was opened
// from (forms::InstallFocusReturn), windows kept on their screen (forms::InstallKeepOnScreen),
// a list given the focus with a current row (InstallCurrentRowOnFocus) and stand-ins for fonts
// the desktop lacks (InstallFontStandIns).
void InstallFitToDesktop();

} // namespace controls
