// The main window's chat connection: connecting, announcing the user, the receive path and the
// reconnect timer.

#include "PanelStatusBar.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMessageBlock.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SocketControl.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVMain.h"

#include <QDateTime>

namespace
{

void SetChatPanel(const QString& strText)
{
    if (frmQVView* view = frmQVView::IfLoaded())
        view->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"), strText);
}

} // namespace

void frmQVMain::EstablishTarquelChatConnection()
{
    QVSettings& settings = QVMain::Settings();
    if (!QVMain::ActiveUser().ValidUser() || settings.ChatConnected())
        return;
    modQVMain::ChatDisconnect();
    m_chatReader->Clear();
    const QString strChatServer = settings.ChatServer();
    if (settings.ChatServerIsHostedDefault()) {
        settings.EnableChat = false;
        SetChatPanel(modQVMain::ChatOfflineText());
        return;
    }
    SetChatPanel(QStringLiteral("Chat: Connecting"));
    MerrowSocket->RemotePort = settings.ChatServerPort();
    MerrowSocket->RemoteHost = strChatServer;
    MerrowSocket->Connect();
}

void frmQVMain::MerrowSocket_Connect()
{
    const QVUser& user = QVMain::ActiveUser();
    const QVContact& contact = QVMain::ActiveContact();
    // Without the keys nothing is sent; the chat service closes a connection never announced.
    if (user.UserSys() <= 0 || contact.ContactSys <= 0)
        return;
    const QVOrganization& organization = QVMain::ActiveOrganization();
    const QVFunctions& functions = QVMain::Functions();
    functions.ChatSend(QVFunctions::ChatConnectionRequestLine(
        QDateTime::currentDateTime(), QVMain::Settings().ClientTimeZoneOffset,
        QVFunctions::ChatIdentity(user.UserName, user.UserSys()), contact.FullName(),
        contact.ContactSys, organization.OrganizationSys, organization.OrganizationName,
        QVFunctions::ChatTicket()));
}

void frmQVMain::MerrowSocket_DataArrival()
{
    if (!QVMain::ActiveUser().ValidUser() || !QVMain::Settings().NetworkConnected(false)) {
        modQVMain::ChatDisconnect();
        return;
    }
    const QString strData = MerrowSocket->GetData();
    if (strData.isEmpty())
        return;
    // The lines are cut before any is dispatched: a dispatch may run a nested arrival.
    const QStringList lines = m_chatReader->Read(strData);
    for (const QString& line : lines)
        DispatchChatLine(line);
}

void frmQVMain::MerrowSocket_Close()
{
    modQVMain::ChatDisconnect();
}

void frmQVMain::MerrowSocket_Error()
{
    modQVMain::ChatDisconnect();
}

void frmQVMain::DispatchChatLine(const QString& strLine)
{
    QVMessageBlock block;
    block.PopulateMessageBlock(strLine);
    if (block.MessageType == chat::Server) {
        switch (QVFunctions::ChatServerNotice(block.Message)) {
        case chat::Notice::Refused:
            modQVMain::ChatDisconnect();
            break;
        case chat::Notice::Accepted:
            modQVMain::SetChatConnected();
            break;
        case chat::Notice::Show:
            ChatOutput(block, chat::NoticeColor, chat::NoticeColor);
            break;
        case chat::Notice::Nothing:
            break;
        }
    } else if (block.MessageType == chat::Message) {
        if (!block.Message.isEmpty())
            ChatOutput(block, chat::SenderColor,
                       QVFunctions::ChatMessageColor(QVMain::Settings().ChatFontColor));
    } else if (block.MessageType == chat::Ping) {
        QVMain::Functions().ChatSend(chat::Pong);
    }
}

void frmQVMain::tmrChatReconnect_Timer()
{
    if (!QVMain::DataAccess().OnceConnected || !QVMain::ActiveUser().ValidUser())
        return;
    QVSettings& settings = QVMain::Settings();
    if (!settings.NetworkConnected(false)) {
        modQVMain::ChatDisconnect();
        return;
    }
    if (!settings.ChatConnected())
        modQVMain::ChatConnect(false);
}
