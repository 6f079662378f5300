#pragma once

#include <QIcon>
#include <QRect>
#include <QString>

class QToolButton;
class QWidget;

namespace desktop
{

// The picture of a button or menu entry by its standard icon name: the desktop icon theme's,
// else the program's own picture of that name (pictures/<name>.png), so that a desktop without
// a theme shows it too. A name the program has no picture of gives the theme's or none.
QIcon Picture(const QString& standardName);

// A button in the graphical style at geometry: the picture of standardName (as Picture gives
// it) above its caption. A caption wider than the button breaks at the blank nearest its
// middle, and the picture shrinks from 24 to 16 pixels where the two lines need the room.
QToolButton* PictureButton(const QString& caption, const QString& standardName, QWidget* parent,
                           const QRect& geometry);

} // namespace desktop
