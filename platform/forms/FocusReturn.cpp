#include "FocusReturn.h"

#include "WindowKind.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace forms
{
namespace
{

// A window that takes the keys of its own (not a menu, tip, splash or a window of the tray).
bool TakesActivation(const QWidget* window)
{
    return ManagedWindowKind(window) && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

// Whether a modal window other than the one that closed still keeps the input from opener.
bool KeptFromInput(const QWidget* opener)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == opener || modal->isAncestorOf(opener))
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    const QWidget* parent = modal->parentWidget();
    return parent && parent->window() == opener;
}

class FocusReturnFilter : public QObject
{
public:
    using QObject::QObject;

    void TakeKeysOnceFree(QWidget* window) { m_shownUnderModal = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowActivate && window->isWindow()) {
            m_active = window;
            if (window == m_shownUnderModal && !KeptFromInput(window))
                m_shownUnderModal = nullptr;
            // A window opened over another has its keys, or another window has taken them.
            if (window != m_openedOver)
                m_opened = nullptr;
        } else if (event->type() == QEvent::Show && TakesActivation(window)) {
            ++m_shown;
            if (event->spontaneous())
                return false; // the desktop mapped it again (restored): its opener stays
            QWidget* active = QApplication::activeWindow();
            if (active && active != window && !window->isAncestorOf(active))
                m_openers.insert(window, active);
            else if (!active)
                m_openers.remove(window);
            // Until it has the keys: the window opens over the active one.
            m_opened = window;
            m_openedOver = active;
            m_openedAt.start();
            if (!m_watched.contains(window)) {
                m_watched.insert(window);
                connect(window, &QObject::destroyed, this, [this, window] {
                    m_openers.remove(window);
                    m_watched.remove(window);
                });
            }
        } else if (event->type() == QEvent::Hide && window->isWindow()) {
            if (window == m_shownUnderModal)
                m_shownUnderModal = nullptr;
            // A window brought forward under this modal one (the sign-in after the session
            // ended under a box) takes the keys, however long the box stayed, in place of the
            // box's opener; while another modal window still keeps them from it, the opener
            // has them.
            QPointer<QWidget> shownUnder;
            if (window->windowModality() != Qt::NonModal)
                shownUnder = m_shownUnderModal;
            const auto takesTheKeys = [shownUnder] {
                return shownUnder && shownUnder->isVisible() && !shownUnder->isMinimized() &&
                       !KeptFromInput(shownUnder);
            };
            if (shownUnder)
                QTimer::singleShot(0, this, [this, shownUnder, takesTheKeys] {
                    QTimer::singleShot(0, this, [this, shownUnder, takesTheKeys] {
                        if (!takesTheKeys())
                            return;
                        if (m_shownUnderModal == shownUnder)
                            m_shownUnderModal = nullptr;
                        shownUnder->raise();
                        shownUnder->activateWindow();
                    });
                });
            // The hidden window was the active one: its opener gets the keys back once the
            // hiding is done (and the desktop has picked a window of its own), unless another
            // window shows meanwhile.
            QPointer<QWidget> opener = m_openers.take(window);
            // The windows it opened go back to its own opener once they close in turn.
            for (auto it = m_openers.begin(); it != m_openers.end(); ++it)
                if (it.value() == window)
                    it.value() = opener;
            // A window it opened just before it went (its chat, as Contact Selection closes),
            // within a second, takes the keys the desktop may give the opener.
            if (m_opened && m_opened != window && m_openedOver == window && m_active == window &&
                m_openedAt.elapsed() < 1000) {
                QPointer<QWidget> opened = m_opened;
                QTimer::singleShot(0, this, [opened] {
                    if (opened && opened->isVisible() && !opened->isMinimized() &&
                        !KeptFromInput(opened) && QApplication::activeWindow() != opened) {
                        opened->raise();
                        opened->activateWindow();
                    }
                });
                return false;
            }
            // (The window is no longer the application's active one by now.)
            if (opener && m_active == window) {
                const quint64 shown = m_shown;
                QTimer::singleShot(0, this, [this, opener, shown, takesTheKeys] {
                    if (opener && m_shown == shown && opener->isVisible() &&
                        !opener->isMinimized() && !KeptFromInput(opener) && !takesTheKeys()) {
                        opener->raise();
                        opener->activateWindow();
                    }
                });
            }
        }
        return false;
    }

private:
    QHash<QWidget*, QPointer<QWidget>> m_openers;
    QSet<QWidget*> m_watched;
    quint64 m_shown = 0;
    QPointer<QWidget> m_active; // the window that was activated last
    // The window the program showed last, until it is activated, and the one active then.
    QPointer<QWidget> m_opened;
    QPointer<QWidget> m_openedOver;
    QElapsedTimer m_openedAt;
    // The window brought forward last while a modal window kept the input from it.
    QPointer<QWidget> m_shownUnderModal;
};

QPointer<FocusReturnFilter>& installedFilter()
{
    static QPointer<FocusReturnFilter> filter;
    return filter;
}

} // namespace

void InstallFocusReturn()
{
    QPointer<FocusReturnFilter>& filter = installedFilter();
    if (!filter && qApp) {
        filter = new FocusReturnFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

void TakeKeysOnceFree(QWidget* window)
{
    if (FocusReturnFilter* filter = installedFilter(); filter && window && KeptFromInput(window))
        filter->TakeKeysOnceFree(window);
}

} // namespace forms
