/*
 * Installs an application-wide event filter for combo boxes within a scroll area. It lowers their
 * focus policy when they are polished or given a new parent, and holds back wheel events while
 * they lack the focus. Both steps ask InScrolledArea at the time of the event.
 */
#include "ComboWheel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace controls
{
namespace
{

bool InScrolledArea(const QWidget* widget)
{
    // Only the viewport counts: a widget beside it, such as a corner widget, is not in the part
    // that scrolls. The walk ends at the window.
    for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w)
            return true;
    return false;
}

class ComboWheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* combo = qobject_cast<QComboBox*>(watched);
        if (!combo)
            return false;
        // Both events matter, since a combo box may be moved into a scrolled area after it was
        // polished.
        if (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange) {
            // The wheel would give it the focus first and then change it.
            if (combo->focusPolicy() == Qt::WheelFocus && InScrolledArea(combo))
                combo->setFocusPolicy(Qt::StrongFocus);
        } else if (event->type() == QEvent::Wheel && !combo->hasFocus() && InScrolledArea(combo)) {
            // Ignored and not delivered, the wheel goes on to the area behind.
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void InstallComboWheelGuard()
{
    static QPointer<ComboWheelGuard> guard;
    if (!guard && qApp) {
        guard = new ComboWheelGuard(qApp);
        qApp->installEventFilter(guard);
    }
}

} // namespace controls
