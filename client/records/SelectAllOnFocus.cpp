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
        if (event->type() == QEvent::FocusIn && m_enter) {
            QTimer::singleShot(0, this, m_enter);
        } else if (event->type() == QEvent::FocusOut && m_leave) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_leave();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_enter;
    std::function<void()> m_leave;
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
