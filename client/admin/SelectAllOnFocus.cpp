/*
 * Watches a line edit's focus to select its text on entry and run an optional callback on leaving.
 * The watcher is a child of the box, which deletes it.
 */
#include "SelectAllOnFocus.h"

#include "QVFunctions.h"
#include "QVMain.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace
{

class FocusWatch : public QObject
{
public:
    FocusWatch(QLineEdit* box, std::function<void()> onLeave)
        : QObject(box), m_box(box), m_leave(std::move(onLeave))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QLineEdit* box = m_box;
            // The zero delay lets the click finish first, as it would otherwise undo the
            // selection. Naming box as context cancels the call if the box is destroyed.
            QTimer::singleShot(0, box, [box] { QVMain::Functions().SelectAllText(box, true); });
        } else if (event->type() == QEvent::FocusOut && m_leave) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching windows or opening a popup does not count as leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_leave();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
    std::function<void()> m_leave;
};

} // namespace

namespace admin
{

void SelectAllOnFocus(QLineEdit* box, std::function<void()> onLeave)
{
    new FocusWatch(box, std::move(onLeave));
}

} // namespace admin
