#include "WindowUnload.h"

#include "QVDataAccess.h"
#include "QVMain.h"

#include <QTimer>
#include <QWidget>

void UnloadWhenIdle(QWidget* window)
{
    if (QVMain::DataAccess().RequestsWaiting > 0) {
        QTimer::singleShot(20, window, [window] { UnloadWhenIdle(window); });
        return;
    }
    window->deleteLater();
}
