#pragma once

namespace controls
{

// What the program installs before its first window: controls that grow to their texts in the
// desktop's font (forms::InstallTextFit) and combo boxes in scrolled areas that take the wheel
// only when focused (InstallComboWheelGuard).
void InstallFitToDesktop();

} // namespace controls
