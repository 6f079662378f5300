#include "WindowTransparency.h"

#include "DesktopComposition.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace desktop
{
namespace
{

QColor ColorOfValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A widget whose background is painted in the key colour paints it no more.
void ClearKeyedBackground(QWidget* widget, const QColor& key)
{
    QPalette palette = widget->palette();
    if (palette.color(widget->backgroundRole()) != key)
        return;
    palette.setColor(widget->backgroundRole(), Qt::transparent);
    widget->setPalette(palette);
}

} // namespace

void SetTransparency(QWidget* window, int flags, int opacity, quint32 colorKey)
{
    if (!window || !window->isWindow() || opacity < 0 || opacity > 255)
        return;
    // Where the desktop cannot compose windows, the keyed colour would show black: the window
    // is drawn as it looks without the key.
    if ((flags & UseColorKey) && ComposesWindows()) {
        const QColor key = ColorOfValue(colorKey);
        window->setAttribute(Qt::WA_TranslucentBackground);
        ClearKeyedBackground(window, key);
        for (QWidget* child : window->findChildren<QWidget*>())
            ClearKeyedBackground(child, key);
    }
    if (flags & UseOpacity)
        window->setWindowOpacity(opacity / 255.0);
}

} // namespace desktop
