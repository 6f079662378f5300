/*
 * Reads the hidden state back from the top of Qt's override cursor stack instead of keeping a
 * flag, so cursors set elsewhere count too.
 */
#include "CursorVisibility.h"

#include <QCursor>
#include <QGuiApplication>

namespace sys
{
namespace
{

bool HasScreen()
{
    // The cast gives null for a plain QCoreApplication and before any application exists.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

} // namespace

void SetCursorHidden(bool hidden)
{
    if (!HasScreen())
        return;
    if (hidden && !CursorHidden())
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    while (!hidden && CursorHidden())
        QGuiApplication::restoreOverrideCursor();
}

bool CursorHidden()
{
    if (!HasScreen())
        return false;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

} // namespace sys
