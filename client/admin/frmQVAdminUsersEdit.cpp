/*
 * Runs the add, edit and cancel paths of the user panel. The captions of cmdNewUser and
 * cmdEditUser hold the mode: "&New" turns to "&Add" and "&Edit" to "&Update", and a second click
 * then saves. Both saves run the form rules, compare the two passwords, query for clashes and only
 * then write, with PanelFields supplying the values. VerifyFormData reports through
 * blnFormDataValid, which callers must read right after it. A failed check leaves the mode
 * unchanged, so the user can correct the boxes and click again.
 */
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVReportList.h"
#include "QVUser.h"
#include "SecurityObjects.h"
#include "SharedStatement.h"
#include "UserFormRules.h"
#include "UserStatements.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

const QString kCR = QStringLiteral("\r");
const QString kCRLF = QStringLiteral("\r\n");

// Decides what follows a saved edit or a cancel: an administrator goes back to the list, while for
// anyone else the form is closed.
bool IsAdministrator()
{
    return QVMain::ActiveUser().CheckSecurity(rights::Administrator, QString());
}

RecordsetPtr Load(const QString& statement, qint32 lngEstimatedQueryTime)
{
    // g_strSQL is shared, so each call replaces the statement of the one before; the time estimate
    // is a by-value copy, so nothing the load might write to it reaches the caller.
    g_strSQL = statement;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
}

// The answer of the uniqueness check: its first row's two flags.
struct CheckAnswer {
    // False means there was no row to read; the two flags below are then just defaults and don't
    // say that the name or ID is free.
    bool answered = false;
    bool userIDExists = false;
    bool userExists = false;
};

CheckAnswer ReadCheck(const RecordsetPtr& rs)
{
    CheckAnswer answer;
    // A null recordset and an empty one are treated alike; the add path answers this with a throw,
    // the edit path with a message.
    if (!rs || rs->RecordCount() == 0)
        return answer;
    const QVDataAccess& data = QVMain::DataAccess();
    rs->MoveFirst();
    answer.answered = true;
    answer.userIDExists = data.DBOLong(rs->Fields(QStringLiteral("UserIDExists"))) == 1;
    answer.userExists = data.DBOLong(rs->Fields(QStringLiteral("UserExists"))) == 1;
    return answer;
}

} // namespace

// Gathers the boxes into one value for the form rules and both write statements. The confirmation
// password, the mobile carrier and the user and contact keys aren't part of it, so callers that
// need them pass them separately.
UserFields frmQVAdmin::PanelFields() const
{
    UserFields u;
    u.UserName = txtUserName->text();
    u.Password = txtPassword->text();
    u.FirstName = txtFirstName->text();
    u.LastName = txtLastName->text();
    u.Position = txtTitle->text();
    u.Phone = txtPhone->text();
    u.Fax = txtFax->text();
    u.Cell = txtCell->text();
    u.Ext = txtExtension->text();
    u.EmailAddress = txtEmailAddress->text();
    u.Pager = txtPager->text();
    u.HomePhone = txtHomePhone->text();
    u.HomeAddress = txtHomeAddress->text();
    u.HomeFax = txtHomeFax->text();
    u.HomeEmail = txtHomeEmail->text();
    u.HomeCity = txtHomeCity->text();
    u.HomeState = txtHomeState->text();
    u.HomeZip = txtHomeZip->text();
    u.MSNName = txtMSNName->text();
    u.AIMName = txtAIMName->text();
    u.UserID = txtUserID->text();
    u.UserPIN = txtUserPIN->text();
    u.StaticComment = txtStaticComment->text();
    u.Enabled = chkUserEnabled->Value() != 0;
    u.ShowHomeInfo = chkShowHomeInfo->Value() != 0;
    return u;
}

// In add mode the answer is false even if a row is still highlighted, because that row isn't the
// user being typed in; with no selection it is false too.
bool frmQVAdmin::EditedUserIsGuest() const
{
    if (cmdNewUser->text() == QLatin1String("&Add"))
        return false;
    const int row = lsvUsers->SelectedRow();
    return row >= 0 && RowIsGuest(row);
}

void frmQVAdmin::VerifyFormData()
{
    // Starts as valid on each run, so a refusal from an earlier click can't block this one.
    blnFormDataValid = true;
    const UserFormRefusal refusal =
        CheckUserForm(PanelFields(), txtConfirmPassword->text(),
                      cmdNewUser->text() == QLatin1String("&Add"), chkShowGuests->isChecked());
    if (!refusal.Refused())
        return;
    dialogs::MsgBox(refusal.Message, dialogs::vbOKOnly | dialogs::vbCritical, refusal.Title);
    // The refusal names the box to correct, and findChild looks it up by object name; if no line
    // edit has that name, the message has still been shown and only the selection is skipped.
    if (auto* box = findChild<QLineEdit*>(refusal.Box))
        QVMain::Functions().SelectAllText(box, false);
    blnFormDataValid = false;
}

void frmQVAdmin::ClearUserBoxes()
{
    lblUserSys->clear();
    lblContactSys->clear();
    for (QLineEdit* box :
         {txtUserName, txtPassword, txtConfirmPassword, txtFirstName, txtLastName, txtEmailAddress,
          txtTitle, txtPhone, txtExtension, txtFax, txtCell, txtPager})
        box->clear();
    // A new user starts out enabled; the cancel path sets this back to 0 when no row is selected.
    chkUserEnabled->SetValue(1);
    for (QLineEdit* box :
         {txtUserID, txtUserPIN, txtMSNName, txtAIMName, txtHomeAddress, txtHomeCity, txtHomeState,
          txtHomeZip, txtHomePhone, txtHomeFax, txtHomeEmail, txtStaticComment})
        box->clear();
    chkShowHomeInfo->SetValue(0);
}

void frmQVAdmin::cmdNewUser_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdNewUser"));
    if (cmdNewUser->text() == QLatin1String("&New")) {
        frame.Step([&] {
            ClearUserBoxes();
            cmdNewUser->setText(QStringLiteral("&Add"));
            TabStatus(false, true);
            UserTabSelect(false);
            cmdEditUser->setText(QStringLiteral("&Edit"));
            // Editing is locked out while an add is open; a finished add, or a cancel back to the
            // list, turns it on again.
            cmdEditUser->setEnabled(false);
        });
        return;
    }
    if (cmdNewUser->text() != QLatin1String("&Add"))
        return;
    frame.Step([&] {
        VerifyFormData();
        if (!blnFormDataValid)
            return;
        if (txtPassword->text() != txtConfirmPassword->text()) {
            dialogs::MsgBox(QStringLiteral("Passwords must match!"),
                            dialogs::vbOKOnly | dialogs::vbCritical,
                            QStringLiteral("Invalid Password"));
            QVMain::Functions().SelectAllText(txtPassword, false);
            return;
        }
        // Answering No ticks the box again and the add goes on, so the question changes the value
        // to be saved rather than stopping the save.
        if (chkUserEnabled->Value() == 0 &&
            dialogs::MsgBox(QStringLiteral("Are you sure you want this user disabled?"),
                            dialogs::vbYesNo) == dialogs::vbNo)
            chkUserEnabled->SetValue(1);
        const CheckAnswer check =
            ReadCheck(Load(UserStatements::CheckNewUser(QVMain::ActiveContact().OrganizationSys,
                                                        txtUserName->text(), txtUserID->text(),
                                                        txtPassword->text()),
                           0));
        // Without a row, uniqueness is unknown, so the throw leaves the step before AddUser is
        // sent.
        if (!check.answered)
            throw QVError(UserStatements::kNoCurrentRecord,
                          QStringLiteral("Either BOF or EOF is True, or the current record has "
                                         "been deleted."));
        if (check.userIDExists) {
            dialogs::MsgBox(QStringLiteral("That UserID already exists.") + kCRLF + kCRLF +
                                QStringLiteral("Please enter a unique UserID or leave blank."),
                            dialogs::vbOKOnly | dialogs::vbCritical,
                            QStringLiteral("Invalid UserID"));
            QVMain::Functions().SelectAllText(txtUserID, false);
            return;
        }
        if (check.userExists) {
            dialogs::MsgBox(
                QStringLiteral("That User Name and Password combination already exists .") + kCR +
                    kCR + QStringLiteral("Please enter a unique User Name or a new Password."),
                dialogs::vbOKOnly | dialogs::vbInformation,
                QStringLiteral("Invalid User Name and Password Combination"));
            QVMain::Functions().SelectAllText(txtPassword, false);
            return;
        }
        const bool added = UserStatements::WriteSucceeded(Load(
            UserStatements::AddUser(PanelFields(), QVMain::ActiveOrganization().OrganizationSys,
                                    QVMain::ActiveContact().UserSys),
            20));
        // Returning here leaves the caption at "&Add" and the boxes filled, so the next click
        // tries the add again.
        if (!added) {
            modQVErrorManagement::TellRefusal(QStringLiteral("The user could not be added.") + kCR +
                                                  QStringLiteral("Please try again."),
                                              dialogs::vbOKOnly | dialogs::vbCritical,
                                              QStringLiteral("User Not Added"));
            return;
        }
        dialogs::MsgBox(QStringLiteral("User added successfully!"),
                        dialogs::vbOKOnly | dialogs::vbInformation,
                        QStringLiteral("Successfully Added User"));
        cmdNewUser->setText(QStringLiteral("&New"));
        cmdEditUser->setEnabled(true);
        cmdEditUser->setText(QStringLiteral("&Edit"));
        // Cancel is reused to leave add mode: for an administrator in the ordinary list it refills
        // or clears the boxes and restores the buttons.
        cmdCancelUser_Click();
        qint32 all = 0;
        // The rebuild refills the check lists and ticks the highlighted user's memberships.
        BuildUserTab(QString(), all);
        UserTabSelect(true);
    });
}

void frmQVAdmin::cmdEditUser_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdEditUser"));
    frame.Step([&] {
        // An open add blocks editing because the boxes then hold the new user's values, not those
        // of the selected row.
        if (lsvUsers->SelectedRow() < 0 || cmdNewUser->text() == QLatin1String("&Add")) {
            dialogs::MsgBox(QStringLiteral("Either no user is selected or a new user is still "
                                           "being added"),
                            dialogs::vbOKOnly | dialogs::vbCritical);
            return;
        }
        // The first click only opens the panel and changes the caption to "&Update"; the second
        // finds that caption and goes on to SaveUserEdit.
        if (cmdEditUser->text() == QLatin1String("&Edit")) {
            UserTabSelect(false);
            TabStatus(false, true);
            cmdNewUser->setText(QStringLiteral("&New"));
            cmdEditUser->setText(QStringLiteral("&Update"));
            return;
        }
        SaveUserEdit();
    });
}

void frmQVAdmin::SaveUserEdit()
{
    VerifyFormData();
    if (!blnFormDataValid)
        return;
    // The question comes up only when the box goes from enabled to disabled; it must be settled
    // before the check below, which takes the box's value into account.
    if (chkUserEnabled->Value() == 0 && blnUserEnabled &&
        dialogs::MsgBox(QStringLiteral("Are you sure you want to disable this user?"),
                        dialogs::vbYesNo) == dialogs::vbNo)
        chkUserEnabled->SetValue(1);
    if (txtPassword->text() != txtConfirmPassword->text()) {
        dialogs::MsgBox(QStringLiteral("Sorry, the Passwords must match."),
                        dialogs::vbOKOnly | dialogs::vbCritical,
                        QStringLiteral("Invalid Password"));
        QVMain::Functions().SelectAllText(txtPassword, false);
        return;
    }
    // The enabling argument is true only for a user being switched on: box 1 with blnUserEnabled
    // false gives true, while box 1 with blnUserEnabled true gives false. The key from lblUserSys
    // is sent too, which the check for a new user has no counterpart for.
    const CheckAnswer check =
        ReadCheck(Load(UserStatements::CheckUpdatedUser(
                           QVMain::ActiveContact().OrganizationSys, txtUserName->text(),
                           lblUserSys->text(), txtUserID->text(),
                           chkUserEnabled->Value() != 0 && !blnUserEnabled, txtPassword->text()),
                       0));
    if (!check.answered) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The call for qv_CheckUserExists failed and did not "
                           "return any data.  Please try again or contact Tarquel."),
            dialogs::vbOKOnly | dialogs::vbCritical);
        return;
    }
    if (check.userIDExists) {
        dialogs::MsgBox(QStringLiteral("That UserID already exists.") + kCRLF + kCRLF +
                            QStringLiteral("Please enter a unique UserID or leave blank."),
                        dialogs::vbOKOnly | dialogs::vbCritical);
        txtUserID->setCursorPosition(0);
        QVMain::Functions().SelectAllText(txtUserID, false);
        return;
    }
    if (check.userExists) {
        dialogs::MsgBox(QStringLiteral("That User Name and Password combination already exists .") +
                            kCR + kCR +
                            QStringLiteral("Please enter a unique User Name or a new Password."),
                        dialogs::vbOKOnly | dialogs::vbInformation,
                        QStringLiteral("Invalid User Name and Password Combination"));
        QVMain::Functions().SelectAllText(txtPassword, false);
        return;
    }
    // No chosen entry is sent as -1; otherwise the number is the entry's stored data, not its
    // position in the list.
    const qint32 carrier =
        cboMobileCarrier->currentIndex() < 0 ? -1 : cboMobileCarrier->currentData().toInt();
    const bool updated = UserStatements::WriteSucceeded(Load(
        UserStatements::UpdateUser(PanelFields(), lblUserSys->text(), lblContactSys->text(),
                                   QVMain::ActiveOrganization().OrganizationSys,
                                   QVMain::ActiveContact().UserSys, EditedUserIsGuest(), carrier),
        20));
    if (!updated) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The user's information could not be updated.") + kCR +
                QStringLiteral("Please try again."),
            dialogs::vbOKOnly | dialogs::vbCritical, QStringLiteral("User Not Updated"));
        return;
    }
    dialogs::MsgBox(QStringLiteral("User Information updated successfully!"),
                    dialogs::vbOKOnly | dialogs::vbInformation,
                    QStringLiteral("Successfull Update!"));
    cmdNewUser->setText(QStringLiteral("&New"));
    cmdEditUser->setText(QStringLiteral("&Edit"));
    txtSearch->clear();
    blnEditSpecificUser = false;
    if (!IsAdministrator()) {
        cmdClose_Click();
        return;
    }
    // Both flags are cleared before LoadUserTab, so the reload runs with neither set.
    blnOpenedForCustomers = false;
    blnOpenedForResources = false;
    LoadUserTab();
    TabStatus(true, true);
    if (lsvUsers->SelectedRow() >= 0)
        FillUserBoxes(lsvUsers->SelectedRow());
}

void frmQVAdmin::cmdCancelUser_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdCancelUser"));
    frame.Step([&] {
        if (!IsAdministrator()) {
            blnEditSpecificUser = false;
            cmdClose_Click();
            return;
        }
        // Here the tab is rebuilt as well as shown again, and blnEditSpecificUser is still set
        // while BuildUserTab runs; it is cleared afterwards.
        if (blnEditSpecificUser) {
            UserTabSelect(true);
            TabStatus(true, true);
            qint32 all = 0;
            BuildUserTab(QString(), all);
            blnEditSpecificUser = false;
            return;
        }
        const int row = lsvUsers->SelectedRow();
        // Refilling from the row discards whatever was typed; with no row there is nothing to
        // restore, so the panel is emptied instead.
        if (row >= 0) {
            FillUserBoxes(row);
        } else {
            ClearUserBoxes();
            chkUserEnabled->SetValue(0);
            // ClearUserBoxes leaves the carrier box alone, so its choice and typed text are reset
            // here.
            cboMobileCarrier->setCurrentIndex(-1);
            cboMobileCarrier->setEditText(QString());
        }
        TabStatus(true, true);
        UserTabSelect(true);
        // Back at the list, Edit serves again (an add left it disabled).
        cmdEditUser->setText(QStringLiteral("&Edit"));
        cmdEditUser->setEnabled(true);
        cmdNewUser->setText(QStringLiteral("&New"));
    });
}
