#include "WindowFlags.h"

#include "FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace desktop
{
namespace
{

const QString kCloseRefuserName = QStringLiteral("desktop_CloseRefuser");

bool IsWindow(const QWidget* window)
{
    return window && window->isWindow();
}

// A shown window takes its new flags in place. Set through the widget, they would hide it and
// show it again, which ends a dialog's modal run and moves the window.
void ChangeFlags(QWidget* window, Qt::WindowFlags flags)
{
    if (flags == window->windowFlags())
        return;
    if (window->isVisible() && window->windowHandle()) {
        window->overrideWindowFlags(flags);
        window->windowHandle()->setFlags(flags);
        return;
    }
    window->setWindowFlags(flags);
}

// Refuses the close requests that come from outside the program while it sits on a window.
class CloseRefuser : public QObject
{
public:
    explicit CloseRefuser(QWidget* window) : QObject(window)
    {
        setObjectName(kCloseRefuserName);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !event->spontaneous())
            return false;
        event->ignore();
        return true;
    }
};

QObject* CloseRefuserOf(const QWidget* window)
{
    return window->findChild<QObject*>(kCloseRefuserName, Qt::FindDirectChildrenOnly);
}

// The window's decoration spelt out, so that one hint can be taken away: a window type's
// default buttons, unless the window already names its own.
Qt::WindowFlags CustomizedFlags(const QWidget* window)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::CustomizeWindowHint))
        return flags;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (window->windowType() == Qt::Window)
        flags |= Qt::WindowMinMaxButtonsHint;
    return flags;
}

void Restore(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// The modal window that keeps the input from window, if one runs.
QWidget* BlockingModal(const QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || window->windowModality() != Qt::NonModal)
        return nullptr;
    // A window of the modal's own (its child, however deep) takes the input beside it.
    for (const QWidget* owner = window; owner; owner = owner->parentWidget())
        if (owner == modal)
            return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    const QWidget* parent = modal->parentWidget();
    return parent && parent->window() == window ? modal : nullptr;
}

} // namespace

void SetStaysOnTop(QWidget* window, bool onTop)
{
    if (!IsWindow(window))
        return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    ChangeFlags(window, flags);
}

bool StaysOnTop(const QWidget* window)
{
    return IsWindow(window) && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetCloseButtonEnabled(QWidget* window, bool enabled)
{
    if (!IsWindow(window) || CloseButtonEnabled(window) == enabled)
        return;
    if (enabled) {
        delete CloseRefuserOf(window);
        ChangeFlags(window, window->windowFlags() | Qt::WindowCloseButtonHint);
    } else {
        new CloseRefuser(window);
        ChangeFlags(window, CustomizedFlags(window) & ~Qt::WindowCloseButtonHint);
    }
}

bool CloseButtonEnabled(const QWidget* window)
{
    return IsWindow(window) && !CloseRefuserOf(window);
}

void BringToFront(QWidget* window)
{
    if (!IsWindow(window))
        return;
    Restore(window);
    // While a modal window holds the input it comes back above the window, minimised or not;
    // the window takes the keys once it is free.
    if (QWidget* modal = BlockingModal(window)) {
        Restore(modal);
        forms::TakeKeysOnceFree(window);
    }
}

} // namespace desktop
