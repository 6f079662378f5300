#pragma once

namespace controls
{

// Once installed, a font the program names that the system lacks stands in by an installed one
// of its kind that reads and prints as dark as the program's other type, in place of the
// system's nearest match: "Courier New" by a fixed-pitch face of the same widths where one is
// installed, else by the desktop's own fixed-pitch face, not by a hairline copy that prints
// pale.
void InstallFontStandIns();

} // namespace controls
