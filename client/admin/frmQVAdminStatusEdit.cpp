/*
 * Handles the buttons of the status page: starting a new status, editing and saving one, deleting
 * one, and choosing its two colours. Two buttons have double roles, since cmdStatusEdit first
 * unlocks the controls and then saves, and cmdStatusDelete cancels while its caption says so.
 * Saving and deleting each build a statement in g_strSQL, send it through firstRow and judge the
 * first row of the answer. blnNewStatus separates adding from updating, and the two "chosen" flags
 * tell a picked colour from the background a box shows without one.
 */
#include "Dialogs.h"
#include "QVCheckBox.h"
#include "QVColorBox.h"
#include "QVColorPicker.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "SharedStatement.h"
#include "StatusDefinition.h"
#include "Twips.h"
#include "ctList.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The colour a box without a chosen colour shows: the window background.
qint32 noColorShown(const QWidget* box)
{
    // Naming the Active group keeps the colour the same while the box is disabled or its window is
    // in the background.
    return ValueFromColor(box->palette().color(QPalette::Active, QPalette::Window));
}

// Sends the statement and returns the answer placed on its first row. No recordset at all is
// thrown as an error, so callers never get null, but they still have to test Eof for an answer
// without rows.
RecordsetPtr firstRow(QString& statement)
{
    qint32 estimate = 0;
    const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(statement, estimate);
    if (!rs)
        throw QVError(QVError::ObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    rs->MoveFirst();
    return rs;
}

} // namespace

// Empties the controls for a new status and unlocks them. With blnNewStatus set, the next click on
// cmdStatusEdit saves at once whatever its caption says, and sends 0 as the key.
void frmQVAdmin::cmdStatusNew_Click()
{
    blnNewStatus = true;
    txtStatusName->clear();
    // Picks the first type, or -1 for no selection when the list is empty; saving then refuses.
    cboStatusType->setCurrentIndex(cboStatusType->count() > 0 ? 0 : -1);
    txtStatusColor->SetBackColor(noColorShown(txtStatusColor));
    // The box shows a colour either way, so only this flag records that none has been picked yet.
    blnStatusColorChosen = false;
    chkTimePaid->SetValue(0);
    chkRequireComment->SetValue(0);
    txtStatusReturnHours->clear();
    txtStatusReturnMinutes->clear();
    chkStatusReturnUnknown->SetValue(0);
    // Starting out customizable lets a status without a default return time pass the check made on
    // saving.
    chkStatusReturnCustomizable->SetValue(1);
    chkStatusCounter->SetValue(0);
    chkStatusCounterCustomizable->SetValue(1);
    txtStatusCounterColor->SetBackColor(noColorShown(txtStatusCounterColor));
    blnCounterColorChosen = false;
    StatusEnableControls(true);
    cboStatusType->setEnabled(true);
    cmdStatusDelete->setEnabled(true);
    txtStatusName->setFocus();
}

// The first click on an existing status only unlocks the controls and returns. With the caption at
// "&Save", or for a new status, the click goes on to check the entries, save them and reload the
// list. Each refusal returns before anything is sent and leads the user to the control concerned.
void frmQVAdmin::cmdStatusEdit_Click()
{
    if (cmdStatusEdit->text() != QLatin1String("&Save") && !blnNewStatus) {
        StatusEnableControls(true);
        txtStatusName->setSelection(0, int(txtStatusName->text().size()));
        txtStatusName->setFocus();
        return;
    }
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdStatusEdit"), [this] {
        const auto refuse = [](const QString& title, const QString& text) {
            dialogs::MsgBox(text, dialogs::vbCritical, title);
        };
        if (txtStatusName->text().trimmed().isEmpty()) {
            refuse(QStringLiteral("No Status Name Specified"),
                   QStringLiteral("You must enter a status name."));
            QVMain::Functions().SelectAllText(txtStatusName);
            return;
        }
        // With nothing selected currentData() is an invalid variant and toInt() gives 0, so an
        // empty list is refused here too.
        if (cboStatusType->currentData().toInt() <= 0) {
            refuse(QStringLiteral("No Status Type Specified"),
                   QStringLiteral("You must select a valid status type."));
            cboStatusType->setFocus();
            return;
        }
        if (!blnStatusColorChosen) {
            refuse(QStringLiteral("No Status Color Specified"),
                   QStringLiteral("You must select a status color."));
            cmdStatusColor->setFocus();
            return;
        }
        // Refused only if all four hold: no hours, no minutes, unknown unchecked and customizable
        // unchecked. Hours of "0" count as filled in and pass.
        if (txtStatusReturnHours->text().trimmed().isEmpty() &&
            txtStatusReturnMinutes->text().trimmed().isEmpty() &&
            chkStatusReturnUnknown->Value() == 0 && chkStatusReturnCustomizable->Value() == 0) {
            refuse(QStringLiteral("No Return Time Specified"),
                   QStringLiteral("You must set a Default Return Time if User Customizable is "
                                  "unchecked.\r\rIf you do not want to set a Default Return "
                                  "Time, check User Customizable."));
            QVMain::Functions().SelectAllText(txtStatusReturnHours);
            return;
        }

        const QVFunctions& functions = QVMain::Functions();
        admin::StatusEntry entry;
        // 0 marks a status that has no key yet; an update takes the key stored with the selected
        // row.
        entry.StatusSys = blnNewStatus ? 0 : ctStatusList->RowNumber(ctStatusList->SelectedRow());
        entry.Status = txtStatusName->text();
        entry.StatusTypeSys = cboStatusType->currentData().toInt();
        entry.OrganizationSys = QVMain::ActiveContact().OrganizationSys;
        entry.Paid = chkTimePaid->Value() == 1;
        entry.ColorCode = functions.SaveColorValue(txtStatusColor->BackColor());
        entry.HoursText = txtStatusReturnHours->text();
        entry.MinutesText = txtStatusReturnMinutes->text();
        entry.Unknown = chkStatusReturnUnknown->Value() == 1;
        entry.DefaultReturnTimeCustomizable = chkStatusReturnCustomizable->Value() == 1;
        entry.Counter = chkStatusCounter->Value() == 1;
        entry.CounterCustomizable = chkStatusCounterCustomizable->Value() == 1;
        // A counter colour never chosen goes as the server's "none" code.
        entry.CounterColorCode = blnCounterColorChosen
                                     ? functions.SaveColorValue(txtStatusCounterColor->BackColor())
                                     : QStringLiteral("000080");
        entry.RequireComment = chkRequireComment->Value() == 1;
        g_strSQL = admin::StatusSaveStatement(QVMain::DataAccess(), entry);
        const RecordsetPtr rs = firstRow(g_strSQL);
        // An answer without rows cannot tell whether the save worked, so it is raised as an error
        // instead of being taken for success.
        if (rs->Eof())
            throw QVError(3021, QStringLiteral("Either BOF or EOF is True, or the current record "
                                               "has been deleted."));
        // The server reports a name already in use in its answer to the save itself. The controls
        // stay unlocked with the name selected, ready to be typed over.
        if (QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("StatusExists"))) == 1) {
            refuse(QStringLiteral("Status Name Already Exists"),
                   QStringLiteral("Sorry, that status name already exists.\rPlease enter a new "
                                  "status name."));
            txtStatusName->setSelection(0, int(txtStatusName->text().size()));
            txtStatusName->setFocus();
            return;
        }
        const QString name = QLatin1Char('"') + txtStatusName->text().trimmed() + QLatin1Char('"');
        if (blnNewStatus)
            dialogs::MsgBox(QStringLiteral("The status ") + name +
                                QStringLiteral(" has been added successfully.\r\rYou must "
                                               "restart Quorvane to see the changes take effect."),
                            dialogs::vbInformation, QStringLiteral("Add Status"));
        else
            dialogs::MsgBox(QStringLiteral("The status ") + name +
                                QStringLiteral(" has been updated successfully.\r\rYou must "
                                               "restart Quorvane to see the changes take effect."),
                            dialogs::vbInformation, QStringLiteral("Status Update"));
        // Locking the controls ends the edit; the list is then built again so that it includes the
        // change.
        StatusEnableControls(false);
        BuildStatusManagement();
    });
}

// While the caption is "C&ancel" the click drops the edit: the controls are locked and the page is
// built again, with no question asked and nothing sent. Otherwise it deletes the selected status
// after a confirmation.
void frmQVAdmin::cmdStatusDelete_Click()
{
    if (cmdStatusDelete->text() == QLatin1String("C&ancel")) {
        StatusEnableControls(false);
        BuildStatusManagement();
        return;
    }
    RunWithErrorFrame(QStringLiteral("frmQVAdmin:cmdStatusDelete"), [this] {
        const int row = ctStatusList->SelectedRow();
        // A negative row means no selection, and must be caught before the row's value and key are
        // read.
        if (row < 0) {
            dialogs::MsgBox(QStringLiteral("You must select a status to delete."),
                            dialogs::vbCritical);
            return;
        }
        // The name comes from the list row, the same row whose key is sent, and not from the text
        // box.
        const QString name = QLatin1Char('"') +
                             ctStatusList->RowValue(row).value<StatusDefinition>().Status +
                             QLatin1Char('"');
        const QString prompt =
            QStringLiteral("Are you sure you want to permanately delete the status:\r") + name +
            QStringLiteral("?\r\rThis action cannot be undone!\r\rThis status will no longer be "
                           "available.\r(You must restart Quorvane to see the changes take "
                           "effect.)");
        if (dialogs::MsgBox(prompt, dialogs::vbYesNo | dialogs::vbQuestion,
                            QStringLiteral("Confirm Deletion")) != dialogs::vbYes)
            return;
        g_strSQL = admin::StatusDeleteStatement(QVMain::DataAccess(), ctStatusList->RowNumber(row));
        const RecordsetPtr rs = firstRow(g_strSQL);
        // Only a row with Success equal to 1 counts as deleted. An empty answer fails the Eof test
        // first, so its field is not read, and is reported as a problem.
        if (!rs->Eof() && QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("Success"))) == 1)
            dialogs::MsgBox(QStringLiteral("The status ") + name +
                                QStringLiteral(" has been deleted successfully.\r\rYou must "
                                               "restart Quorvane to see the changes take effect."),
                            dialogs::vbInformation, QStringLiteral("Delete Status"));
        else
            dialogs::MsgBox(QStringLiteral("A problem occurred. Please try again."),
                            dialogs::vbCritical, QStringLiteral("Deletion Error"));
        // Runs after success and failure alike, so the list matches the server in both cases.
        BuildStatusManagement();
    });
}

// Both colour buttons share one picker. blnCounterColor is set before it opens, as the picker's
// answer does not say which box it is for.
void frmQVAdmin::cmdStatusColor_Click()
{
    blnCounterColor = false;
    ShowColorPicker();
}

void frmQVAdmin::cmdStatusCounterColor_Click()
{
    blnCounterColor = true;
    ShowColorPicker();
}

// Loads the organization's colours, then places the picker at a fixed spot and width but with its
// own height. Raising it puts it above the controls it overlaps.
void frmQVAdmin::ShowColorPicker()
{
    ctlColorPicker->LoadColorPicker(QVMain::ActiveOrganization().OrganizationSys);
    ctlColorPicker->setGeometry(TwipsToPixels(3075), TwipsToPixels(100), TwipsToPixels(5000),
                                ctlColorPicker->height());
    ctlColorPicker->setVisible(true);
    ctlColorPicker->raise();
    ctlColorPicker->setFocus();
}

// Gives the picked colour to the box noted in blnCounterColor and sets that box's flag. Without
// the flag, saving would refuse the status colour, or send the "none" code for the counter colour.
void frmQVAdmin::ctlColorPicker_SelectionColor(qint32 lngColorSys)
{
    if (blnCounterColor) {
        txtStatusCounterColor->SetBackColor(lngColorSys);
        blnCounterColorChosen = true;
    } else {
        txtStatusColor->SetBackColor(lngColorSys);
        blnStatusColorChosen = true;
    }
    ctlColorPicker->setVisible(false);
}

// Only hides the picker; both colours and their flags stay as they were.
void frmQVAdmin::ctlColorPicker_SelectionCancel()
{
    ctlColorPicker->setVisible(false);
}
