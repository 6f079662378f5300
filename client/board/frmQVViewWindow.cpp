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
    int cancel = 0;
    Form_QueryUnload(cancel, 0);
    if (cancel != 0) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void frmQVView::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    Q_UNUSED(UnloadMode);
    if (QVMain::Settings().FullScreenMode) {
        ToggleFullScreenMode();
        Cancel = 1;
        return;
    }
    if (QVMain::ActiveUser().ValidUser())
        emit ShellRequested(ShellRequest::TrayNotice, 0);
}

void frmQVView::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        Form_Resize();
}

void frmQVView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Minimising is a state change; it comes through changeEvent once.
    if (!isMinimized())
        Form_Resize();
}

void frmQVView::Form_Resize()
{
    if (!isMinimized()) {
        ResizeControls();
        return;
    }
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
