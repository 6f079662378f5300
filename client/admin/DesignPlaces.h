#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Controls of the organisation windows and tabs placed at their design places in twips.
namespace admin
{

QRect TwipsRect(int left, int top, int width, int height);

// A button that is never the default of its window.
QPushButton* PlacedButton(const QString& name, const QString& caption, QWidget* parent,
                          QRect geometry);

// The design places are measured for smaller type: a caption grows away from its control (to
// the left when it is right-aligned, else to the right; both ways when centred) and around its
// middle, so that it is never clipped.
QRect CaptionRoom(const QWidget* caption, QRect geometry, Qt::Alignment alignment);

// A label placed so; right-aligned when rightAligned.
QLabel* PlacedLabel(const QString& caption, QWidget* parent, QRect geometry, bool rightAligned);

// The design's type size (8.25 points) for a window or a frame and its controls.
void UseDesignType(QWidget* widget);

} // namespace admin
