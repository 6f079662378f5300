#pragma once

#include <QtGlobal>

class QWidget;

namespace desktop
{

// What SetTransparency applies; the two may be added.
enum TransparencyFlags : int { UseColorKey = 1, UseOpacity = 2 };

// Makes a window translucent and one colour of it transparent. With UseOpacity the whole window
// shows with the opacity (0 invisible, 255 opaque); with UseColorKey the backgrounds painted in
// colorKey (a platform colour value, 0x00BBGGRR) are left out, so what lies behind shows through
// where a compositing window manager draws it; where the desktop composes no windows the key is
// left out, so the window shows as it is painted. An opacity outside 0..255 changes nothing.
void SetTransparency(QWidget* window, int flags, int opacity, quint32 colorKey);

} // namespace desktop
