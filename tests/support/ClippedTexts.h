#pragma once

#include <QStringList>

class QMessageBox;
class QWidget;

// The fixed texts of a window, rendered as it stands, that do not show whole in their fonts,
// each as "objectName: text": labels, push buttons, check and option boxes, group box titles,
// the texts of spin, date and time boxes and of combo boxes, tab captions and column headers.
// A text fits where the style draws it (its margins, indicators and spin buttons taken off),
// and no ancestor of the control cuts it off. Cells of data are not checked: they may elide.
QStringList ClippedTexts(QWidget& window);

// Empty when the message box, shown, is wide enough for its title in bold beside a title
// bar's icon and three buttons; else the title and the width.
QString ClippedTitle(const QMessageBox& box);
