// The board's status bar panels and their double-clicks.

#include "PanelStatusBar.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "frmQVView.h"

#include <QTimer>

void frmQVView::UpdateStatusBar()
{
    const QVSettings& settings = QVMain::Settings();
    StatusBarBottom->SetPanelText(QStringLiteral("fullname"), QVMain::ActiveContact().FullName());
    StatusBarBottom->SetPanelText(QStringLiteral("status"),
                                  QStringLiteral("Status: ") + QVMain::ActiveStatus().StatusText);
    StatusBarBottom->SetPanelText(
        QStringLiteral("chatstatus"),
        settings.ChatConnected() ? QStringLiteral("Chat: Online")
        : settings.ChatConnecting()
            ? QStringLiteral("Chat: Connecting")
            : settings.ChatOfflineText(QVMain::ActiveOrganization().ChatDisabled));
}

// The countdown panel restarts the refresh timer; the chat and name panels are the shell's.
void frmQVView::StatusBarBottom_PanelDblClick(const QString& key)
{
    if (key == QLatin1String("nextrefresh")) {
        if (QVMain::Settings().NetworkConnected(true)) {
            tmrRefresh->stop();
            tmrRefresh->start();
        }
        return;
    }
    if (key == QLatin1String("chatstatus") || key == QLatin1String("fullname"))
        emit StatusPanelDoubleClicked(key);
}
