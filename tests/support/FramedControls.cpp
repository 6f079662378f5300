/*
 * Compares the geometry of each group box's direct children with the box's contents rectangle.
 * Both are in the box's own coordinates, so no mapping is needed.
 */
#include "FramedControls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

namespace
{

// The object name, else the class and the caption.
QString Name(const QWidget* control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    QString caption;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        caption = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        caption = button->text();
    return QString::fromLatin1(control->metaObject()->className()) + QStringLiteral(" \"") +
           caption + QLatin1Char('"');
}

} // namespace

QStringList ControlsOutsideTheirFrames(QWidget& window)
{
    QStringList outside;
    for (QGroupBox* frame : window.findChildren<QGroupBox*>()) {
        // Asks relative to the window, so the check also works before the window itself is shown.
        if (!frame->isVisibleTo(&window))
            continue;
        const QRect inside = frame->contentsRect();
        // Deeper descendants are placed relative to another parent; nested group boxes get their
        // own turn in the outer loop.
        for (QWidget* control :
             frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (control->isVisibleTo(frame) && !inside.contains(control->geometry()))
                outside << frame->objectName() + QStringLiteral(": ") + Name(control);
        }
    }
    return outside;
}
