#pragma once

namespace controls
{

// What the program installs before its first window: controls that grow to their texts in the
// desktop's font (forms::InstallTextFit) and combo boxes in scrolled areas that take the wheel
// only when focused (InstallComboWheelGuard), and a closing window's keys handed back to the
// window it was opened from (forms::InstallFocusReturn), windows kept on their screen
// (forms::InstallKeepOnScreen), and a list given the focus with a current row
// (InstallCurrentRowOnFocus).
void InstallFitToDesktop();

} // namespace controls
