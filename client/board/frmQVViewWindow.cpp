// The board window's close and minimise: both take it off the screen while the program runs
// on in the tray; in full-screen mode a close only leaves full-screen mode.

#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "frmQVView.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>
#include <QTimer>

void frmQVView::closeEvent(QCloseEvent* event)
{
    if (QVMain::Settings().FullScreenMode) {
        ToggleFullScreenMode();
        event->ignore();
        return;
    }
    if (QVMain::ActiveUser().ValidUser())
        emit ShellRequested(ShellRequest::TrayNotice, 0);
    QMainWindow::closeEvent(event);
}

void frmQVView::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    emit ShellRequested(ShellRequest::TrayNotice, 0);
    // Hidden to the tray once the window manager has done minimising; without a tray the
    // board stays minimised.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QTimer::singleShot(0, this, [this] {
        if (isMinimized())
            hide();
    });
}
