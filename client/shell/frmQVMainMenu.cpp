// The tray's commands that open the status, contact selection and notes windows.

#include "Dialogs.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatusRow.h"
#include "frmQVContactSelection.h"
#include "frmQVMain.h"
#include "frmQVReadNotes.h"
#include "frmQVStatus.h"

namespace
{

void SelectContacts(qint32 contactFunction)
{
    frmQVContactSelection& selection = frmQVContactSelection::Form();
    selection.ContactFunction = contactFunction;
    selection.LoadForm();
}

} // namespace

void frmQVMain::mnuMyStatus_Click()
{
    frmQVStatus::ShowForRow(
        std::shared_ptr<QVStatusRow>(&QVMain::ActiveStatusRow(), [](QVStatusRow*) {}), 0);
}

void frmQVMain::mnuChangeMultipleStatuses_Click()
{
    SelectContacts(2);
}

void frmQVMain::mnuLeaveMessage_Click()
{
    SelectContacts(1);
}

void frmQVMain::mnuSendInstantMessage_Click()
{
    if (!QVMain::Settings().ChatConnected()) {
        dialogs::MsgBox(QStringLiteral("Sorry, chat is not connected.  Please verify your settings "
                                       "are correct or contact your system administrator."),
                        dialogs::vbInformation, QStringLiteral("Chat Disconnected"));
        return;
    }
    SelectContacts(0);
}

void frmQVMain::mnuReadNotes_Click()
{
    frmQVReadNotes& notes = frmQVReadNotes::Form();
    *notes.SelectedContact = QVMain::ActiveContact();
    notes.show();
    notes.raise();
    notes.activateWindow();
}
