// The event's fields, its contacts and the future status of its attendees.

#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVContactSelectionTree.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "ctTree.h"
#include "frmQVContactSelection.h"
#include "frmQVLeaveNote.h"
#include "frmQVResourceWizard.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The future status controls exist twice, on the contacts page and on the advanced page. This and
// the next five accessors pick the twin by blnAdvanced, so that one handler body serves both
// pages. A handler that uses them changes the controls of its own page only; what the pages share
// is the event record.
QVCheckBox* frmQVResourceWizard::AddFutureStatusBox(bool blnAdvanced) const
{
    return blnAdvanced ? chkAddFutureStatus : chkAddFutureStatusWizard;
}

QComboBox* frmQVResourceWizard::FutureStatusCombo(bool blnAdvanced) const
{
    return blnAdvanced ? cboFutureStatus : cboFutureStatusWizard;
}

QComboBox* frmQVResourceWizard::AutoReturnCombo(bool blnAdvanced) const
{
    return blnAdvanced ? cboAutoReturnStatus : cboAutoReturnStatusWizard;
}

QVCheckBox* frmQVResourceWizard::AutoAcceptBox(bool blnAdvanced) const
{
    return blnAdvanced ? chkAutoAccept : chkAutoAcceptWizard;
}

QRadioButton* frmQVResourceWizard::AllUsersOption(bool blnAdvanced) const
{
    return blnAdvanced ? optFutureStatusAllUsers : optFutureStatusAllUsersWizard;
}

QRadioButton* frmQVResourceWizard::MeOnlyOption(bool blnAdvanced) const
{
    return blnAdvanced ? optFutureStatusMeOnly : optFutureStatusMeOnlyWizard;
}

// Serves the name boxes of both pages. Only the advanced page shows the day view, so only its box
// redraws the block, and it does so after the record has the new name, which DrawNewEventBlock
// reads.
void frmQVResourceWizard::NameChanged(QLineEdit* box)
{
    blnChangesMade = true;
    EventRecord().EventName = box->text().trimmed();
    if (box == txtEventName)
        DrawNewEventBlock();
}

// Only the record gets the trimmed text; the box keeps what the user typed, so a trailing space
// does not vanish while typing.
void frmQVResourceWizard::DescriptionChanged(QVMultiLineTextBox* box)
{
    blnChangesMade = true;
    EventRecord().EventDescription = box->toPlainText().trimmed();
}

// Makes the two description labels on the welcome page act as part of their radio buttons. The
// event still goes on to QDialog, so the filter swallows nothing.
bool frmQVResourceWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblChooseDateTimeDescription)
            optScheduleDateTime->setChecked(true);
        else if (watched == lblChooseResouceDescription)
            optSelectResource->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

// Prepares the contacts page. The tree has to be built before ExcludeMeFromEvent, which walks its
// nodes to tick the user.
void frmQVResourceWizard::BuildContactSelectionTab()
{
    Trace(QStringLiteral("frmQVResourceWizard:BuildContactSelectionTab"));
    ucContactSelection->frmCalledFrom = this;
    ucContactSelection->blnLimitMyFriendsToOrg = true;
    ucContactSelection->BuildContactTree();
    // A new event starts with the user as a contact. An existing one skips this, so the user is
    // not added to an event saved without them.
    if (!blnExistingEvent)
        ExcludeMeFromEvent(false);
    QVMain::Functions().cboFillStatus(cboFutureStatusWizard);
    QVMain::Functions().cboFillStatus(cboAutoReturnStatusWizard);
    // Filling a combo can leave its first item selected. Index -1 clears that, and SelectedStatus
    // then gives 0 until a status is picked.
    cboFutureStatusWizard->setCurrentIndex(-1);
    cboAutoReturnStatusWizard->setCurrentIndex(-1);
}

// Carries the choice through everything that shows it: the record, the scope options of both
// pages, the user's nodes in the tree, the event's contacts and the contact list.
void frmQVResourceWizard::ExcludeMeFromEvent(bool blnRemove)
{
    Trace(QStringLiteral("frmQVResourceWizard:ExcludeMeFromEvent"));
    QVEvent& event = EventRecord();
    event.ExcludeMe = blnRemove ? 1 : 0;
    // A status for the user alone makes no sense once the user is left out, so both pages go to
    // all users and lose the other option.
    if (blnRemove) {
        optFutureStatusAllUsers->setChecked(true);
        optFutureStatusAllUsersWizard->setChecked(true);
        optFutureStatusMeOnly->setEnabled(false);
        optFutureStatusMeOnlyWizard->setEnabled(false);
    } else if (event.FutureStatus == 1) {
        // The option comes back only while the event has a future status; otherwise it stays
        // disabled together with the rest of that frame.
        optFutureStatusMeOnly->setEnabled(true);
        optFutureStatusMeOnlyWizard->setEnabled(true);
    }
    ctTree* tree = ucContactSelection->ContactTree();
    const QString me = QString::number(QVMain::ActiveContact().ContactSys);
    const QVFunctions& functions = QVMain::Functions();
    // The user can stand at several nodes of the tree. All of them get the same tick, but only the
    // first reaches the collection, so the contact is added or removed once.
    bool blnFirst = true;
    for (int node = 0; node < tree->NodeCount(); ++node) {
        if (functions.ParseString(tree->DataText(node), QStringLiteral("|"), 3).toString() != me)
            continue;
        tree->SetCheck(node, QVContactSelectionTree::SelectColumn, blnRemove ? 0 : 1);
        // While excluded, the user cannot be ticked in the tree; the way back is the exclude box.
        tree->SetCheckBoxEnabled(node, !blnRemove);
        if (blnFirst) {
            blnFirst = false;
            ManageEventContactsCollection(node, blnRemove);
        }
    }
    ManageContactList();
}

void frmQVResourceWizard::chkExcludeMe_Click()
{
    // Ticks set while the form loads or the pages switch are not the user's doing: they must
    // neither count as a change nor touch the contacts.
    if (blnLoadingForm || blnSwitchingTabs)
        return;
    blnChangesMade = true;
    ExcludeMeFromEvent(chkExcludeMe->Value() == 1);
}

void frmQVResourceWizard::chkExcludeMeWizard_Click()
{
    if (blnLoadingForm || blnSwitchingTabs)
        return;
    blnChangesMade = true;
    ExcludeMeFromEvent(chkExcludeMeWizard->Value() == 1);
}

// Sets up the columns and the look, then fills the list for the first time.
void frmQVResourceWizard::ctContactList_FirstDraw()
{
    Trace(QStringLiteral("frmQVResourceWizard:ctContactList_FirstDraw - Start"));
    ctContactList->ClearRows();
    ctContactList->ClearColumns();
    // Has to match the character ManageContactList puts between the last and the first name.
    ctContactList->SetColumnSeparator(QStringLiteral("|"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    ctContactList->SetRowFont(font);
    ctContactList->AddColumn(QStringLiteral("Last Name"), 95);
    ctContactList->AddColumn(QStringLiteral("First Name"), 95);
    ctContactList->SetBackColor(QColor(255, 255, 255));
    ctContactList->SetAlternateBackColor(QColor(255, 255, 198));
    ctContactList->SetSelectionBackColor(QColor(193, 193, 255));
    ctContactList->SetTitleBackColor(QColor(236, 233, 216));
    // Must be set before the call below, which returns at once while the flag is false.
    blnContactListDrawn = true;
    ManageContactList();
    Trace(QStringLiteral("frmQVResourceWizard:ctContactList_FirstDraw - Finish"));
}

// Rebuilds the rows from the event's contacts, in their order, taking the names from the contacts
// of the selection tree. A contact of the event that is not found there gets no row.
void frmQVResourceWizard::ManageContactList()
{
    // Before the first draw there are no columns to fill; ctContactList_FirstDraw makes up for
    // calls dropped here.
    if (!blnContactListDrawn)
        return;
    Trace(QStringLiteral("frmQVResourceWizard:ManageContactList - Start"));
    ctContactList->ClearRows();
    const auto& contacts = *ucContactSelection->colContacts;
    for (const auto& eventContact : colEventContacts) {
        for (const auto& contact : contacts) {
            if (contact->ContactSys != eventContact->ContactSys)
                continue;
            const int row = ctContactList->AddRow(contact->LastName + QLatin1Char('|') +
                                                  contact->FirstName + QLatin1Char('|'));
            // The row carries the contact's key, by which ctDropMenu_ItemClick finds the contact
            // to remove.
            ctContactList->SetRowNumber(row, contact->ContactSys);
            // One row per contact of the event, even if the tree's collection should hold the same
            // key twice.
            break;
        }
    }
    ctContactList->update();
    Trace(QStringLiteral("frmQVResourceWizard:ManageContactList - Finish"));
}

void frmQVResourceWizard::ctContactList_RowMenu(int nRow)
{
    if (nRow < 0)
        return;
    // The menu's click handler takes its contact from the selected row, so the row has to be
    // selected before the menu opens.
    ctContactList->SetSelectedRow(nRow);
    ctDropMenu_->Clear();
    ctDropMenu_->Tag = QStringLiteral("ContactList");
    ctDropMenu_->AddEntry(QStringLiteral("Remove Contact"));
    // At the pointer, or at the row for the menu key.
    ctDropMenu_->PopUp(ctContactList->RowMenuPosition());
}

void frmQVResourceWizard::ctDropMenu_ItemClick(qint16 nEntry)
{
    Q_UNUSED(nEntry);
    // The entry number is not needed, as the menu holds a single entry; the tag tells that it was
    // opened for the contact list.
    if (ctDropMenu_->Tag != QLatin1String("ContactList"))
        return;
    const int row = ctContactList->SelectedRow();
    if (row < 0)
        return;
    const qint32 contactSys = ctContactList->RowNumber(row);
    // The collection counts from 1. The loop stops right after the removal, since the items behind
    // it have moved up.
    for (int i = 1; i <= colEventContacts.Count(); ++i) {
        if (colEventContacts.Item(i)->ContactSys == contactSys) {
            colEventContacts.Remove(i);
            break;
        }
    }
    // A removed contact is a change: the close asks before it drops it.
    blnChangesMade = true;
    // takeTopLevelItem hands the item over to the caller, so deleting it here frees the row.
    delete ctContactList->takeTopLevelItem(row);
}

void frmQVResourceWizard::cmdSelectContacts_Click()
{
    frmQVContactSelection::Form().LoadResourceContactSelection();
    ManageContactList();
}

qint32 frmQVResourceWizard::SelectedStatus(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    // With "Lunch" selected and its last letter erased, the index still points at "Lunch" but the
    // text is "Lunc", so the result is 0.
    if (index < 0 || (combo->isEditable() && combo->currentText() != combo->itemText(index)))
        return 0;
    return combo->currentData().toInt();
}

// Change and click handlers both end here. Reading the combo afresh makes a second call for the
// same choice harmless: it writes the same key again.
void frmQVResourceWizard::SetFutureStatus(bool blnAdvanced)
{
    blnChangesMade = true;
    EventRecord().FutureStatusSys = SelectedStatus(FutureStatusCombo(blnAdvanced));
}

void frmQVResourceWizard::SetAutoReturnStatus(bool blnAdvanced)
{
    blnChangesMade = true;
    EventRecord().AutoReturnStatusSys = SelectedStatus(AutoReturnCombo(blnAdvanced));
}

void frmQVResourceWizard::cboFutureStatus_Change()
{
    SetFutureStatus(true);
}

void frmQVResourceWizard::cboFutureStatus_Click()
{
    SetFutureStatus(true);
}

void frmQVResourceWizard::cboFutureStatusWizard_Change()
{
    SetFutureStatus(false);
}

void frmQVResourceWizard::cboFutureStatusWizard_Click()
{
    SetFutureStatus(false);
}

void frmQVResourceWizard::cboAutoReturnStatus_Change()
{
    SetAutoReturnStatus(true);
}

void frmQVResourceWizard::cboAutoReturnStatus_Click()
{
    SetAutoReturnStatus(true);
}

void frmQVResourceWizard::cboAutoReturnStatusWizard_Change()
{
    SetAutoReturnStatus(false);
}

void frmQVResourceWizard::cboAutoReturnStatusWizard_Click()
{
    SetAutoReturnStatus(false);
}

void frmQVResourceWizard::chkAddFutureStatus_Click()
{
    AddFutureStatus_Click(true);
}

void frmQVResourceWizard::chkAddFutureStatusWizard_Click()
{
    AddFutureStatus_Click(false);
}

void frmQVResourceWizard::chkAutoAccept_Click()
{
    blnChangesMade = true;
    // Any value of the box other than 1 is stored as 0.
    EventRecord().AutoAccept = chkAutoAccept->Value() == 1 ? 1 : 0;
}

void frmQVResourceWizard::chkAutoAcceptWizard_Click()
{
    blnChangesMade = true;
    EventRecord().AutoAccept = chkAutoAcceptWizard->Value() == 1 ? 1 : 0;
}

void frmQVResourceWizard::cmdFutureStatusMessage_Click()
{
    ModifyFutureStatusMessage();
}

void frmQVResourceWizard::cmdFutureStatusMessageWizard_Click()
{
    ModifyFutureStatusMessage();
}

// Brings one page's frame in line with its tick, then writes the result to the record. Unticking
// ends with FutureStatus, FutureStatusSys and AutoReturnStatusSys all at 0, while the message text
// is kept.
void frmQVResourceWizard::AddFutureStatus_Click(bool blnAdvanced)
{
    blnChangesMade = true;
    const bool blnTicked = AddFutureStatusBox(blnAdvanced)->Value() == 1;
    QComboBox* status = FutureStatusCombo(blnAdvanced);
    QComboBox* autoReturn = AutoReturnCombo(blnAdvanced);
    QLabel* lblStatus = blnAdvanced ? lblFutureStatus : lblFutureStatusWizard;
    QLabel* lblReturn = blnAdvanced ? lblAutoReturnStatus : lblAutoReturnStatusWizard;
    QPushButton* message = blnAdvanced ? cmdFutureStatusMessage : cmdFutureStatusMessageWizard;
    QVCheckBox* accept = AutoAcceptBox(blnAdvanced);
    AllUsersOption(blnAdvanced)->setEnabled(blnTicked);
    // Needs more than the tick: a user who is excluded from the event cannot be the only one to
    // get the status.
    MeOnlyOption(blnAdvanced)->setEnabled(blnTicked && EventRecord().ExcludeMe != 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblStatus, status, lblReturn, autoReturn, message})
        w->setEnabled(blnTicked);
    // Automatic acceptance is offered only for a status that goes to all users. In the other cases
    // the box is cleared as well as disabled, so no tick stays behind that the user cannot reach.
    if (blnTicked && !MeOnlyOption(blnAdvanced)->isChecked()) {
        accept->setEnabled(true);
    } else {
        accept->setEnabled(false);
        accept->SetValue(0);
    }
    // Clearing the combos comes before the record is written, so that SelectedStatus returns 0 for
    // both.
    if (!blnTicked) {
        status->setCurrentIndex(-1);
        autoReturn->setCurrentIndex(-1);
    }
    QVEvent& event = EventRecord();
    event.FutureStatus = blnTicked ? 1 : 0;
    event.FutureStatusSys = SelectedStatus(status);
    event.AutoReturnStatusSys = SelectedStatus(autoReturn);
}

// Keeps the same rule as AddFutureStatus_Click when the scope changes: me only clears and disables
// automatic acceptance, while all users just enables the box and leaves it unticked or ticked as
// it was.
void frmQVResourceWizard::FutureStatusScope_Click(bool blnAdvanced, bool blnMeOnly)
{
    blnChangesMade = true;
    EventRecord().MeOnly = blnMeOnly;
    QVCheckBox* accept = AutoAcceptBox(blnAdvanced);
    if (blnMeOnly) {
        accept->SetValue(0);
        accept->setEnabled(false);
    } else {
        accept->setEnabled(true);
    }
}

void frmQVResourceWizard::ModifyFutureStatusMessage()
{
    QVEvent& event = EventRecord();
    // The note window should open with a text. Filling in the default already counts as a change,
    // even if the user then closes the window without editing.
    if (event.FutureStatusMessage.isEmpty()) {
        blnChangesMade = true;
        event.FutureStatusMessage = DefaultFutureStatusMessage();
    }
    // Copies taken after the default is in place, so the comparison below sees only what changed
    // while the window was open.
    const QString message = event.FutureStatusMessage;
    const quint8 privateNote = event.PrivateNote;
    const quint8 emailNote = event.EmailNote;
    // A window of its own: a note the user is writing to a colleague stays as it is, and its
    // text never becomes the event's message. It unloads itself when it closes.
    auto* note = new frmQVLeaveNote;
    note->blnResourceMode = true;
    SetFormTag(note, QStringLiteral("MODAL"));
    note->exec();
    // Fetched again after exec rather than reusing the reference from above:
    // ClearCollectionsAndObjects can drop the record, and EventRecord then creates a new one.
    const QVEvent& after = EventRecord();
    if (after.FutureStatusMessage != message || after.PrivateNote != privateNote ||
        after.EmailNote != emailNote)
        blnChangesMade = true;
}
