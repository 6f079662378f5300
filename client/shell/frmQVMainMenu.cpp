// The tray's commands that open the status, contact selection, calendar and notes windows and
// the board's contact search.

#include "Dialogs.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatusRow.h"
#include "WindowFlags.h"
#include "frmQVCalendar.h"
#include "frmQVContactSelection.h"
#include "frmQVMain.h"
#include "frmQVReadNotes.h"
#include "frmQVResourceWizard.h"
#include "frmQVStatus.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"

#include <QLineEdit>
#include <QToolButton>

namespace
{

void SelectContacts(qint32 contactFunction)
{
    frmQVContactSelection& selection = frmQVContactSelection::Form();
    selection.ContactFunction = contactFunction;
    selection.LoadForm();
}

} // namespace

// The dialog on a fresh row of the user's own status as the server has it; no dialog on a row
// the server did not fill. A failure the gateway has already told of gets no second box.
void frmQVMain::mnuMyStatus_Click()
{
    const quint64 told = modQVErrorManagement::FailuresTold();
    try {
        auto row = std::make_shared<QVStatusRow>();
        if (row->GetContactStatus(QVMain::ActiveContact().ContactSys)) {
            frmQVStatus::ShowForRow(row, 0);
            return;
        }
    } catch (const std::exception&) {
    }
    if (modQVErrorManagement::FailuresTold() == told)
        dialogs::MsgBox(QStringLiteral("Cannot connect to the Quorvane Server."),
                        dialogs::vbCritical);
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

// The board's contact search with the text of its name box, the search panel shown; then the
// board comes to the front with the name box ready for typing. A board off the screen (never
// opened, or in the tray) is first opened as the tray opens it, in the saved view.
void frmQVMain::mnuFindContact_Click()
{
    if (const frmQVView* open = frmQVView::IfLoaded(); !open || !open->isVisible()) {
        ShowApplicationView(QVMain::Settings().ViewChoice, false, false);
        open = frmQVView::IfLoaded();
        if (!open || !open->isVisible())
            return;
    }
    frmQVView& board = frmQVView::Form();
    board.ToolbarButtons[2]->setChecked(true);
    board.blnShowSearch = true;
    board.ResizeControls();
    board.SearchContacts(true);
    desktop::BringToFront(&board);
    board.txtName->setFocus();
}

// The board's calendar request while the board is loaded; the tray does not load it for that.
void frmQVMain::RequestOwnCalendar(qint32 CalendarType)
{
    if (frmQVView* board = frmQVView::IfLoaded())
        board->OpenCalendarRequest(QVMain::ActiveContact(), CalendarType);
    else
        OpenCalendar(QVMain::ActiveContact(), CalendarType);
}

void frmQVMain::mnuMyCalendar_Click()
{
    RequestOwnCalendar(0);
}

void frmQVMain::mnuResourceCalendar_Click()
{
    RequestOwnCalendar(1);
}

void frmQVMain::mnuResourceSchedulingWizard_Click()
{
    if (frmQVResourceWizard* open = frmQVResourceWizard::IfLoaded();
        frmQVResourceWizard::IsOpen() && open->isVisible()) {
        desktop::BringToFront(open);
        return;
    }
    frmQVResourceWizard::Fresh().LoadForm(QString(), QString(), QString());
}

void frmQVMain::OpenCalendar(const QVContact& SelectedContact, qint32 CalendarType)
{
    frmQVCalendar& calendar = frmQVCalendar::Open(SelectedContact, CalendarType);
    calendar.showMaximized();
    calendar.raise();
    calendar.activateWindow();
}

frmQVCalendar& frmQVMain::CalendarObject()
{
    if (frmQVCalendar* calendar = frmQVCalendar::IfLoaded())
        return *calendar;
    frmQVCalendar& calendar = frmQVCalendar::Form();
    calendar.SelectedContact = QVMain::ActiveContact();
    calendar.CurrentCalendarType = 0;
    calendar.Form_Load();
    return calendar;
}

void frmQVMain::mnuReadNotes_Click()
{
    frmQVReadNotes& notes = frmQVReadNotes::Form();
    *notes.SelectedContact = QVMain::ActiveContact();
    desktop::BringToFront(&notes);
}
