#include "modQVMain.h"

#include "PanelStatusBar.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QThread>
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

} // namespace

void BuildMenuItems(bool blnServerUnavailable)
{
    frmQVMain& main = frmQVMain::Form();
    if (blnServerUnavailable || !QVMain::DataAccess().OnceConnected ||
        !QVMain::Settings().NetworkConnected(true)) {
        main.ChangeSystemTray(SystemTray::ServerUnavailable, ServerUnavailableTip());
        main.mnuPopStatus->setEnabled(false);
        return;
    }
    const QVUser& user = QVMain::ActiveUser();
    if (!user.ValidUser()) {
        main.mnuPopStatus->setEnabled(false);
        main.ChangeSystemTray(SystemTray::Normal, QStringLiteral("Quorvane - Not Logged In"));
        return;
    }
    fillStatusItems(main.mnuPopStatus);
    main.mnuPopStatus->setEnabled(!QVMain::Settings().HideMyStatus);
    const QVStatus& status = QVMain::ActiveStatus();
    main.ChangeSystemTray(statusImage(status),
                          QVMain::ActiveContact().FullName() + QLatin1Char('\r') +
                              QStringLiteral("Status set to ") + status.StatusText);
}

void ChatDisconnect()
{
    RunWithErrorFrame(QStringLiteral("modQVMain:ChatDisconnect"), [] {
        if (QVMain::DataAccess().ExitingProgram)
            return;
        frmQVView* view = frmQVView::IfLoaded();
        if (!view)
            return;
        view->UpdateChatStatus(QVMain::ActiveContact().ContactSys, false);
        view->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"),
                                            QStringLiteral("Chat: Offline"));
    });
}

void EndProgram()
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
    else
        std::exit(EXIT_SUCCESS);
}

} // namespace modQVMain
