#include "QVApplication.h"

#include <QAbstractButton>
#include <QInputEvent>
#include <QThread>

namespace
{

struct Action {
    quint64 number = 0;
    quint64 stamp = 0; // of the input event that began it: a window hands it on to a widget
};

Action& current()
{
    static Action action;
    return action;
}

quint64& lastNumber()
{
    static quint64 number = 0;
    return number;
}

} // namespace

QVApplication::QVApplication(int& argc, char** argv) : QApplication(argc, argv) {}

quint64 QVApplication::CurrentAction()
{
    return current().number;
}

bool QVApplication::notify(QObject* receiver, QEvent* event)
{
    // The user's actions run on this thread; other threads' events (the network's) pass.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    const Action outer = current();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const quint64 stamp = static_cast<QInputEvent*>(event)->timestamp();
        if (outer.number == 0 || outer.stamp != stamp)
            current() = {++lastNumber(), stamp};
        break;
    }
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        current() = {++lastNumber(), 0};
        break;
    case QEvent::Timer:
        // A button held down by a key or its shortcut clicks from its own timer: the user's.
        if (const auto* button = qobject_cast<QAbstractButton*>(receiver);
            button && button->isDown())
            current() = {++lastNumber(), 0};
        else
            current() = Action();
        break;
    case QEvent::MetaCall:
    case QEvent::SockAct:
    case QEvent::SockClose:
        current() = Action();
        break;
    default:
        break;
    }
    const bool handled = QApplication::notify(receiver, event);
    current() = outer;
    return handled;
}
