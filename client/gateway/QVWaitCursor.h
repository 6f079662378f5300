#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The hourglass mouse pointer for the life of the object, where the program has a screen.
class QVWaitCursor
{
public:
    QVWaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~QVWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    QVWaitCursor(const QVWaitCursor&) = delete;

    // Back to the default arrow, whatever hourglasses are still stacked.
    static void RestoreDefault()
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    QVWaitCursor& operator=(const QVWaitCursor&) = delete;

private:
    bool m_shown;
};
