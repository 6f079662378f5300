// ChatSend onto the main window's chat socket.
#include "QVFunctionsChat.h"

#include "QVMain.h"
#include "QVSettings.h"
#include "frmQVMain.h"

// Sends through the main window's socket using the configured encryption; false when the window or
// its socket is absent.
bool QVFunctionsChat::ChatSend(const QString& strMessage) const
{
    frmQVMain* main = frmQVMain::IfLoaded();
    if (!main || !main->MerrowSocket)
        return false;
    return ChatSend(*main->MerrowSocket, strMessage, QVMain::Settings().EncryptChat);
}
