#pragma once

namespace desktop
{

// Whether the desktop composes windows, so that a window's see-through parts show what lies
// behind it. An X display needs a compositing manager for that (without one those parts show
// black); every other platform composes.
bool ComposesWindows();

} // namespace desktop
