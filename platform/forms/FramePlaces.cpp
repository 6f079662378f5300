#include "FramePlaces.h"

#include <QGroupBox>
#include <algorithm>

namespace forms
{

void KeepInsideFrame(QGroupBox* frame)
{
    frame->ensurePolished();
    QList<QWidget*> controls;
    for (QWidget* control : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!control->isHidden() && !control->isWindow())
            controls << control;
    if (controls.isEmpty())
        return;
    // The group box keeps the room under its caption and inside its border as its margins.
    const QRect inside = frame->contentsRect();
    int highest = controls.first()->y();
    int leftmost = controls.first()->x();
    for (const QWidget* control : controls) {
        highest = std::min(highest, control->y());
        leftmost = std::min(leftmost, control->x());
    }
    // The rows move as a whole, so that a caption keeps its place beside its box.
    const QPoint shift(std::max(0, inside.left() - leftmost), std::max(0, inside.top() - highest));
    int lowest = 0;
    for (QWidget* control : controls) {
        QRect place = control->geometry().translated(shift);
        if (place.width() > inside.width())
            place.setWidth(inside.width());
        if (place.left() < inside.left())
            place.moveLeft(inside.left());
        else if (place.right() > inside.right())
            place.moveRight(inside.right());
        control->setGeometry(place);
        lowest = std::max(lowest, place.bottom());
    }
    if (lowest > inside.bottom())
        frame->resize(frame->width(), frame->height() + lowest - inside.bottom());
}

} // namespace forms
