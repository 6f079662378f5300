#pragma once

namespace forms
{

// Once installed (through the application's style), a window's default button shows as the
// default only while no other push button of that window has the focus: with the focus on a
// button, that button takes Enter, and it alone looks as if it would.
void InstallDefaultButtonLook();

} // namespace forms
