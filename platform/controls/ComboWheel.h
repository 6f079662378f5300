#pragma once

namespace controls
{

// Once installed, a combo box inside a grid, list or other scrolled area takes the mouse wheel
// only while it has the focus: the wheel over it scrolls the area instead, and neither the
// wheel nor a pass of the mouse changes its choice. Its focus comes from a click or Tab.
void InstallComboWheelGuard();

} // namespace controls
