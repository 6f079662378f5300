#include "SelectAllOnFocus.h"

#include "QVFunctions.h"
#include "QVMain.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{

class FocusWatch : public QObject
{
public:
    FocusWatch(QWidget* box, std::function<void()> onEnter, std::function<void()> onLeave)
        : QObject(box), m_enter(std::move(onEnter)), m_leave(std::move(onLeave))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The focus back from another window or a menu is no focus change of this window:
            // the box keeps its caret and selection.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const bool back = m_away && reason != Qt::TabFocusReason &&
                              reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
                              reason != Qt::ShortcutFocusReason;
            m_away = false;
            if (m_enter && !back)
                QTimer::singleShot(0, this, m_enter);
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            m_away = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            if (m_leave && !m_away)
                m_leave();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_leave;
    // The focus left for another window or a menu, and the box is still the window's focus.
    bool m_away = false;
};

} // namespace

namespace focusrule
{

void OnFocusChange(QWidget* box, std::function<void()> onEnter, std::function<void()> onLeave)
{
    new FocusWatch(box, std::move(onEnter), std::move(onLeave));
}

template <class Box> void SelectAllOf(Box* box, std::function<void()> onLeave)
{
    OnFocusChange(
        box, [box] { QVMain::Functions().SelectAllText(box, true); }, std::move(onLeave));
}

void SelectAllOnFocus(QLineEdit* box, std::function<void()> onLeave)
{
    SelectAllOf(box, std::move(onLeave));
}

void SelectAllOnFocus(QPlainTextEdit* box, std::function<void()> onLeave)
{
    SelectAllOf(box, std::move(onLeave));
}

} // namespace focusrule
