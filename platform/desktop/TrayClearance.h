#pragma once

#include <QRect>

class QScreen;

namespace desktop
{

// The room of the screen for a window placed in a corner of the work area: the work area the
// desktop gives, less the row (or column) of the tray's icons along the edge they stand by,
// where the desktop tells where the program's icon is and the work area does not leave the
// tray out already.
QRect WorkAreaClearOfTray(const QScreen* screen);

} // namespace desktop
