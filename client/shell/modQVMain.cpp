#include "modQVMain.h"

#include "Dialogs.h"
#include "PanelStatusBar.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "SocketControl.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <cstdlib>

namespace modQVMain
{

namespace
{

// The tray image of the user's status: by its type (1 In, 2 Out, 3 Unavailable), else In.
SystemTray::Image statusImage(const QVStatus& status)
{
    switch (status.StatusTypeSys) {
    case 2:
        return SystemTray::Out;
    case 3:
        return SystemTray::Unavailable;
    default:
        return SystemTray::In;
    }
}

// One item per available status, in list order, the current status ticked.
void fillStatusItems(QMenu* menu)
{
    menu->clear();
    const qint32 current = QVMain::ActiveStatus().StatusSys;
    int index = 0;
    for (const auto& status : colAvailableStatuses()) {
        QAction* item = menu->addAction(status->StatusText);
        item->setObjectName(QStringLiteral("mnuPopOptions"));
        item->setProperty("Index", index++);
        item->setCheckable(true);
        item->setChecked(status->StatusSys == current);
    }
}

// The tray entries that follow the user's rights (loaded at sign-in) rather than the
// connection: offline they are disabled with the rest, and back online they follow the
// rights again.
void applyTrayRights(frmQVMain& main, const QVUser& user)
{
    main.mnuChangeMultipleStatuses->setEnabled(
        user.CheckSecurity(rights::OrganizationStatusAndCalendar));
    main.mnuNotificationManagement->setEnabled(QVMain::Settings().NotificationsDisabled == 0);
}

bool vendorOrganization()
{
    const qint32 vendor = QVInstallation::VendorOrganizationSys();
    return vendor > 0 && QVMain::ActiveOrganization().OrganizationSys == vendor;
}

} // namespace

void BuildMenuItems(bool blnServerUnavailable)
{
    frmQVMain& main = frmQVMain::Form();
    if (blnServerUnavailable || !QVMain::DataAccess().OnceConnected ||
        !QVMain::Settings().NetworkConnected(true)) {
        main.ChangeSystemTray(SystemTray::ServerUnavailable, ServerUnavailableTip());
        main.EnableMenu(false);
        return;
    }
    const QVUser& user = QVMain::ActiveUser();
    if (!user.ValidUser()) {
        main.EnableMenu(false);
        main.EnableMenu(true);
        main.ChangeSystemTray(SystemTray::Normal, QStringLiteral("Quorvane - Not Logged In"));
        return;
    }
    fillStatusItems(main.mnuPopStatus);
    main.EnableMenu(true);
    applyTrayRights(main, user);
    LockStatusItems();
    const QVStatus& status = QVMain::ActiveStatus();
    main.ChangeSystemTray(statusImage(status),
                          QVMain::ActiveContact().FullName() + QLatin1Char('\r') +
                              QStringLiteral("Status set to ") + status.StatusText);
}

void ManageApplicationSecurity(bool blnSignedOff)
{
    RunWithErrorFrame(QStringLiteral("modQVMain:ManageApplicationSecurity"), [blnSignedOff] {
        frmQVMain& main = frmQVMain::Form();
        const QVUser& user = QVMain::ActiveUser();
        if (frmQVView* view = frmQVView::IfLoaded())
            view->ApplySearchAllRight(blnSignedOff);
        if (blnSignedOff || !user.ValidUser() || !QVMain::Settings().NetworkConnected(true)) {
            QVMain::Functions().CloseForms(false);
            main.mnuChangeMultipleStatuses->setEnabled(false);
            main.mnuNotificationManagement->setEnabled(false);
            // Signed out there is no own calendar to open.
            main.mnuMyCalendar->setEnabled(false);
            main.mnuPopAdmin->setVisible(false);
            main.mnuPopCustomerNoteManager->setVisible(false);
            main.mnuPopTarquelAdmin->setVisible(false);
            main.mnuPopRestore->setEnabled(false);
            ApplyViewOptions();
            return;
        }
        applyTrayRights(main, user);
        main.mnuMyCalendar->setEnabled(true);
        main.mnuPopAdmin->setVisible(user.CheckSecurity(rights::Administrator));
        main.mnuPopCustomerNoteManager->setVisible(vendorOrganization());
        main.mnuPopTarquelAdmin->setVisible(user.CheckSecurity(rights::MasterAdministrator));
        main.mnuPopTarquelAdmin->setText(vendorOrganization() ? QStringLiteral("Tarquel A&dmin")
                                                              : QStringLiteral("Master A&dmin"));
        main.mnuPopRestore->setEnabled(true);
        ApplyViewOptions();
    });
}

void ChatConnect(bool blnFlag)
{
    Q_UNUSED(blnFlag);
    RunWithErrorFrame(QStringLiteral("modQVMain:ChatConnect"), [] {
        if (QVMain::ActiveOrganization().ChatDisabled || !QVMain::Settings().EnableChat)
            ChatDisconnect();
        else
            frmQVMain::Form().EstablishTarquelChatConnection();
    });
}

void SetChatConnected()
{
    RunWithErrorFrame(QStringLiteral("modQVMain:SetChatConnected"), [] {
        frmQVMain::Form().mnuSendInstantMessage->setEnabled(true);
        frmQVView* view = frmQVView::IfLoaded();
        if (!view)
            return;
        view->UpdateChatStatus(QVMain::ActiveContact().ContactSys, true);
        view->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"),
                                            QStringLiteral("Chat: Online"));
    });
}

void ChatDisconnect()
{
    RunWithErrorFrame(QStringLiteral("modQVMain:ChatDisconnect"), [] {
        frmQVMain* main = frmQVMain::IfLoaded();
        if (main)
            main->MerrowSocket->Close();
        if (QVMain::DataAccess().ExitingProgram)
            return;
        if (main)
            main->mnuSendInstantMessage->setEnabled(false);
        frmQVView* view = frmQVView::IfLoaded();
        if (!view)
            return;
        view->UpdateChatStatus(QVMain::ActiveContact().ContactSys, false);
        view->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"), ChatOfflineText());
    });
}

void StopPolling()
{
    ChatDisconnect();
    if (frmQVMain* main = frmQVMain::IfLoaded()) {
        main->tmrAutoCalendarSync->stop();
        main->tmrCheckNetwork->stop();
        main->tmrMouseActivity->stop();
        main->tmrUpdateStatus->stop();
    }
    if (frmQVView* board = frmQVView::IfLoaded())
        board->tmrRefresh->stop();
}

void StartPolling()
{
    frmQVMain& main = frmQVMain::Form();
    main.tmrAutoCalendarSync->start();
    main.tmrCheckNetwork->start();
    main.tmrMouseActivity->start();
    main.tmrUpdateStatus->start();
    if (frmQVView* board = frmQVView::IfLoaded())
        board->tmrRefresh->start();
}

QString ChatOfflineText()
{
    return QVMain::Settings().ChatOfflineText(QVMain::ActiveOrganization().ChatDisabled);
}

void ShowChatOfflineReason()
{
    const QVSettings& settings = QVMain::Settings();
    frmQVView* view = frmQVView::IfLoaded();
    if (!view || settings.ChatConnected() || settings.ChatConnecting())
        return;
    view->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"), ChatOfflineText());
}

void EndProgram()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
    else
        std::exit(EXIT_SUCCESS);
}

} // namespace modQVMain
