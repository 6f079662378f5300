// The board window's place, size and full-screen mode; its close and minimise, which take it off
// the screen while the program runs on in the tray (in full-screen mode a close only leaves
// full-screen mode, through the options window, which saves it).

#include "PanelStatusBar.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "ctList.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace
{

// The board's last place and size in its normal state, kept for the next board of this run.
QRect& LastGeometry()
{
    static QRect geometry;
    return geometry;
}

} // namespace

QSize frmQVView::SmallestSize() const
{
    // The tool bar shows every button and the top bar, the search panel all its controls, and
    // the grid has room for a few rows.
    const int width = ToolbarTop->sizeHint().width() + 2 * ToolbarTop->layout()->spacing();
    const QMargins margins = fmeSearch->layout()->contentsMargins();
    // The view tabs stand in one column beside the grid, above the marquee line.
    const int viewTabs =
        TabCategories->sizeHint().height() + TwipsToPixels(200) + lblMarquee->sizeHint().height();
    const int content =
        std::max({TwipsToPixels(2400), viewTabs,
                  fmeSearchControls->sizeHint().height() + margins.top() + margins.bottom(),
                  fmeSearchGuests->sizeHint().height() + margins.top() + margins.bottom()});
    const int height =
        ToolbarTop->sizeHint().height() + StatusBarBottom->sizeHint().height() + content;
    return {width, height};
}

void frmQVView::PlaceWindow()
{
    setMinimumSize(SmallestSize());
    if (LastGeometry().isValid()) {
        setGeometry(LastGeometry());
        return;
    }
    // 13110 x 8280 twips, centred on the screen, unless the tool bar needs more.
    const QSize size = QSize(TwipsToPixels(13110), TwipsToPixels(8280)).expandedTo(minimumSize());
    resize(size);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size);
        frame.moveCenter(primary->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmQVView::KeepGeometry()
{
    if (isVisible() && windowState() == Qt::WindowNoState && !QVMain::Settings().FullScreenMode)
        LastGeometry() = geometry();
}

void frmQVView::ApplyFullScreenMode()
{
    const bool fullScreen = QVMain::Settings().FullScreenMode;
    if (fullScreen != blnTitleBarHidden) {
        if (fullScreen) {
            m_maximizedBeforeFullScreen = isMaximized();
            m_geometryBeforeFullScreen =
                m_maximizedBeforeFullScreen ? normalGeometry() : geometry();
            if (m_maximizedBeforeFullScreen)
                setWindowState(Qt::WindowNoState);
            ShowTitleBar(false);
            // On a narrow screen the tool bar's end is cut off rather than the window held
            // larger than the screen by its smallest size.
            setMinimumSize(0, 0);
            setWindowState(Qt::WindowMaximized);
        } else {
            // The frame, the grid and the guest list covered the screen: gone before the window
            // shows again with its bars, none of them holds the window at the screen's size
            // (a control that reaches past its parent makes the parent hold it).
            for (QWidget* covering :
                 {static_cast<QWidget*>(fmeMain), static_cast<QWidget*>(gridStatus),
                  static_cast<QWidget*>(ctGuestLog)})
                covering->setGeometry(QRect());
            centralWidget()->setMinimumSize(0, 0);
            ShowTitleBar(true);
            setWindowState(Qt::WindowNoState);
            setMinimumSize(SmallestSize());
            QRect place = m_geometryBeforeFullScreen;
            if (const QScreen* shown = screen(); shown && place.isValid()) {
                // Back inside the screen's free area, should the screens have changed.
                const QRect area = shown->availableGeometry();
                place.setSize(place.size().boundedTo(area.size()).expandedTo(minimumSize()));
                place.moveLeft(std::clamp(place.left(), area.left(),
                                          std::max(area.left(), area.right() + 1 - place.width())));
                place.moveTop(std::clamp(place.top(), area.top(),
                                         std::max(area.top(), area.bottom() + 1 - place.height())));
            }
            if (place.isValid())
                setGeometry(place);
            if (m_maximizedBeforeFullScreen)
                setWindowState(Qt::WindowMaximized);
        }
    } else if (!fullScreen) {
        // The tool bar's buttons may have been hidden or shown again.
        setMinimumSize(SmallestSize());
    }
    ResizeControls();
}

void frmQVView::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    KeepGeometry();
}

void frmQVView::CloseForSessionEnd()
{
    UnloadForm(forms::vbAppWindows);
}

// UnloadMode 0 is the user's close, 1 the program's unload (a sign-out, the shut-down), 2 the
// session's end.
void frmQVView::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    RunWithErrorFrame(QStringLiteral("frmQVView:FormQueryUnload"), [&] {
        if (UnloadMode == forms::vbAppWindows)
            emit ShellRequested(ShellRequest::ChatDisconnect, 0);
        // The user's close and the session's end leave full-screen mode instead: a sign-out or
        // the shut-down unloads the board whatever its mode.
        if (QVMain::Settings().FullScreenMode && UnloadMode != forms::vbFormCode) {
            // The options window saves full-screen mode as off and applies it.
            emit ShellRequested(ShellRequest::FullScreenMode, 0);
            Cancel = 1;
            return;
        }
        // At the session's end too: another program may still cancel that end, and the board
        // is then in the tray.
        if (QVMain::ActiveUser().ValidUser())
            emit ShellRequested(ShellRequest::TrayNotice, 0);
    });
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
    KeepGeometry();
    // Minimising is a state change; it comes through changeEvent once.
    if (!isMinimized())
        Form_Resize();
}

void frmQVView::Form_Resize()
{
    RunWithErrorFrame(QStringLiteral("frmQVView:FormResize"), [&] {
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
    });
}
