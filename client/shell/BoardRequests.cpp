#include "BoardRequests.h"

#include "QVBoardOptions.h"
#include "QVBoardRequests.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctionsOpenForms.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "WindowFlags.h"
#include "frmQVAdmin.h"
#include "frmQVCalendar.h"
#include "frmQVHelpDesk.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "frmQVTimeCardSelection.h"
#include "frmQVTimeCardsReview.h"
#include "frmQVTimeRecordReview.h"
#include "frmQVView.h"
#include "frmQVWarningSysTray.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"
#include "modQVRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QSessionManager>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace
{

void ShowTrayNotice()
{
    // Without a tray the board stays minimised and this window carries the menu.
    if (!SystemTray::Available()) {
        frmQVMain::Form().Tray_AvailabilityChanged(false);
        return;
    }
    if (modQVRegistry::GetRegistryString(modQVRegistry::GetRegistryPath(),
                                         QStringLiteral("DontShowMinimize")) == QLatin1String("1"))
        return;
    frmQVWarningSysTray& notice = frmQVWarningSysTray::Form();
    notice.SetWarningMessageType(0);
    notice.ShowNotice();
}

// A modal window minimised keeps the input from every other window: the tray notice says where
// the program went, as it does for the board.
class ModalMinimiseWatch : public QObject
{
public:
    explicit ModalMinimiseWatch(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        const auto* window = static_cast<QWidget*>(watched);
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (window->isWindow() && window->windowModality() != Qt::NonModal &&
            window->isMinimized() && !change->oldState().testFlag(Qt::WindowMinimized))
            QTimer::singleShot(0, qApp, &ShowTrayNotice);
        return false;
    }
};

template <class Window> void ShowModeless()
{
    desktop::BringToFront(&Window::Form());
}

// The administration window on one user; a window already open only takes the user and
// comes forward.
void AdministerUser(qint32 lngContactSys)
{
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.blnEditSpecificUser = true;
    admin.lngContactSys = lngContactSys;
    ShowModeless<frmQVAdmin>();
}

// The board's Logoff: signed out, the tray menu rebuilt, the sign-in window shown empty
// (whatever the automatic or Windows sign-in says; during a reconnect only its notice), then
// the board unloaded. The tray's Sign Out shows no sign-in window.
void Logoff()
{
    QVMain::ActiveUser().Logout();
    modQVMain::BuildMenuItems(false);
    frmQVLogin::Form().Login(true);
    QVFunctionsOpenForms::UnloadForm(frmQVView::IfLoaded());
}

void Answer(frmQVView::ShellRequest request, qint32 argument)
{
    using Request = frmQVView::ShellRequest;
    frmQVMain& main = frmQVMain::Form();
    switch (request) {
    case Request::OpenSettings:
        main.mnuSettings_Click();
        break;
    case Request::Logoff:
        Logoff();
        break;
    case Request::ExitProgram:
        main.mnuExit_Click();
        break;
    case Request::ReadNotes:
        main.mnuReadNotes_Click();
        break;
    case Request::HelpDesk:
        ShowModeless<frmQVHelpDesk>();
        break;
    case Request::TrayNotice:
        ShowTrayNotice();
        break;
    case Request::ChangeStatus:
        main.mnuPopOptions_Click(argument);
        break;
    case Request::ChangeMultipleStatuses:
        main.mnuChangeMultipleStatuses_Click();
        break;
    case Request::LeaveNote:
        main.mnuLeaveMessage_Click();
        break;
    case Request::SendInstantMessage:
        main.mnuSendInstantMessage_Click();
        break;
    case Request::NotificationManagement:
        main.mnuNotificationManagement_Click();
        break;
    case Request::AdministerUser:
        AdministerUser(argument);
        break;
    case Request::Administrator:
        main.mnuPopAdmin_Click();
        break;
    case Request::MasterAdmin:
        main.mnuPopTarquelAdmin_Click();
        break;
    case Request::CustomerNoteManager:
        main.mnuPopCustomerNoteManager_Click();
        break;
    case Request::CustomerManagement:
        frmQVAdmin::Form().LoadCustomerManagementTab();
        break;
    case Request::MyCalendar:
        main.mnuMyCalendar_Click();
        break;
    case Request::ResourceCalendar:
        main.mnuResourceCalendar_Click();
        break;
    case Request::CalendarSync: {
        bool blnAutoSync = false;
        main.CalendarObject().LoadCalendarSync(blnAutoSync);
        break;
    }
    case Request::Timecards: {
        const bool opening = !frmQVTimeCardSelection::IsLoaded();
        ShowModeless<frmQVTimeCardSelection>();
        frmQVTimeCardSelection& launcher = frmQVTimeCardSelection::Form();
        if (opening) {
            QObject::connect(&launcher, &frmQVTimeCardSelection::TimeRecordReviewRequested,
                             &ShowModeless<frmQVTimeRecordReview>);
            QObject::connect(&launcher, &frmQVTimeCardSelection::TimeCardsReviewRequested,
                             &ShowModeless<frmQVTimeCardsReview>);
        }
        break;
    }
    case Request::ResourceSchedulingWizard:
        main.mnuResourceSchedulingWizard_Click();
        break;
    case Request::BrowserInterface:
        main.mnuPopRestore_Click();
        break;
    case Request::FullScreenMode: {
        frmQVSettings& options = frmQVSettings::Form();
        options.chkFullScreenMode->SetValue(argument);
        options.cmdOK_Click();
        break;
    }
    case Request::ChatDisconnect:
        modQVMain::ChatDisconnect();
        break;
    case Request::ApplyRights:
        modQVMain::ManageApplicationSecurity(false);
        break;
    case Request::ShowView:
        main.ShowApplicationView(argument, false, true);
        break;
    }
}

// The board's double-click on its chat or name panel, under the board's error frame of the
// double-click.
void PanelDoubleClicked(const QString& key)
{
    const QString frame = QStringLiteral("frmQVView:errStatusBarBottom_PanelDblClick");
    if (key == QLatin1String("chatstatus")) {
        if (QVMain::ActiveOrganization().ChatDisabled || !QVMain::Settings().EnableChat)
            return;
        if (RunWithErrorFrame(frame, [] { modQVMain::ChatDisconnect(); }))
            RunWithErrorFrame(frame, [] { modQVMain::ChatConnect(false); });
        return;
    }
    if (key != QLatin1String("fullname"))
        return;
    RecordsetPtr rsPending;
    if (!RunWithErrorFrame(frame, [&rsPending] {
            g_strSQL = QStringLiteral("EXEC qv_GetPendingNotifications ") +
                       QString::number(QVMain::ActiveContact().ContactSys);
            qint32 lngEstimatedQueryTime = 0;
            rsPending =
                QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        }))
        return;
    RunWithErrorFrame(frame, [&rsPending] {
        frmQVMain::Form().ShowNotificationsPopup(rsPending, QString(), QString(), QString(), 0);
    });
}

// The options window's Mini view column count box, read only while the window is loaded: a
// window not loaded would load the box from the settings file, whose value the last OK saved
// into the settings record too.
class BoardOptions final : public QVBoardOptions
{
public:
    QString MiniViewColumnsText() const override
    {
        if (const frmQVSettings* options = frmQVSettings::IfLoaded())
            return options->txtMaxColumns->text();
        return QVBoardOptions::MiniViewColumnsText();
    }
};

// The session manager's request to commit the program's data before the session ends (the
// user's log-off or shut-down) is the board's close for the session's end. A close the board
// refuses (in full-screen mode) keeps the board; the user's log-off is not cancelled for it.
// Not aboutToQuit: it comes at every end of the program, after the main window's shut-down has
// unloaded the board or the session manager's quit has closed the shown windows, when a close
// request could keep nothing open.
void SessionEnding(QSessionManager&)
{
    if (frmQVView* board = frmQVView::IfLoaded())
        board->CloseForSessionEnd();
}

// While no board is loaded (closed to the tray, or never opened) the calendar opens without it,
// as the tray's calendar entries open it.
class WithoutBoard : public QVBoardRequests
{
public:
    void OpenCalendarRequest(const QVContact& SelectedContact, qint32 CalendarType) override
    {
        frmQVMain::Form().OpenCalendar(SelectedContact, CalendarType);
    }
};

} // namespace

void ConnectBoardRequests()
{
    static BoardOptions options;
    QVBoardOptions::Install(&options);
    static WithoutBoard withoutBoard;
    QVBoardRequests::InstallWithoutBoard(&withoutBoard);
    static bool sessionConnected = false;
    if (!sessionConnected && qApp) {
        sessionConnected = true;
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, &SessionEnding,
                         Qt::DirectConnection);
        qApp->installEventFilter(new ModalMinimiseWatch(qApp));
    }
    frmQVView::SetOnCreated([](frmQVView& board) {
        QObject::connect(&board, &frmQVView::ShellRequested, &board, &Answer);
        QObject::connect(&board, &frmQVView::StatusPanelDoubleClicked, &board, &PanelDoubleClicked);
        QObject::connect(&board, &frmQVView::CalendarRequested, &board,
                         [](const QVContact& SelectedContact, qint32 CalendarType) {
                             frmQVMain::Form().OpenCalendar(SelectedContact, CalendarType);
                         });
    });
}
