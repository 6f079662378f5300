#include "KeepOnScreen.h"

#include "WindowKind.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace forms
{
namespace
{

// How long after its showing the desktop's placement of a window is still awaited, and how
// long its place and size must stay unchanged before they are looked at.
constexpr int kPlacingMs = 1000;
constexpr int kSettleMs = 150;

// A window the desktop lets the program place: not a menu, tip, splash or desktop-bypassing
// window.
bool Placed(const QWidget* window)
{
    return ManagedWindowKind(window) && !window->testAttribute(Qt::WA_DontShowOnScreen) &&
           !(window->windowFlags() & Qt::BypassWindowManagerHint);
}

// The start that brings span [start, start + length) inside [low, high).
int Into(int start, int length, int low, int high)
{
    if (start + length > high)
        start = high - length;
    return start < low ? low : start;
}

void Fit(QWidget* window)
{
    if (!window->isVisible() || window->isMinimized() || window->isMaximized() ||
        window->isFullScreen())
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // One larger than the area cannot lie on it: it stays where it was put.
    if (area.contains(frame) || frame.width() > area.width() || frame.height() > area.height())
        return;
    const QPoint to(Into(frame.left(), frame.width(), area.left(), area.right() + 1),
                    Into(frame.top(), frame.height(), area.top(), area.bottom() + 1));
    if (to != frame.topLeft())
        window->move(window->pos() + (to - frame.topLeft()));
}

class KeepOnScreenFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous() && Placed(window)) {
                QPointer<QWidget> shown = window;
                m_placing.insert(window, 0);
                QTimer::singleShot(kPlacingMs, this,
                                   [this, shown] { m_placing.remove(shown.data()); });
                FitWhenSettled(window);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The program's placing and sizing, and the desktop's, once they have settled.
            if (m_placing.contains(window))
                FitWhenSettled(window);
            break;
        case QEvent::Hide:
        case QEvent::Destroy:
            m_placing.remove(window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void FitWhenSettled(QWidget* window)
    {
        const int round = ++m_placing[window];
        QPointer<QWidget> placed = window;
        QTimer::singleShot(kSettleMs, this, [this, placed, round] {
            if (placed && m_placing.value(placed.data(), -1) == round)
                Fit(placed);
        });
    }

    // The windows still being placed, with the round of their last move or resize.
    QHash<QWidget*, int> m_placing;
};

} // namespace

void InstallKeepOnScreen()
{
    static QPointer<KeepOnScreenFilter> filter;
    if (!filter && qApp) {
        filter = new KeepOnScreenFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace forms
