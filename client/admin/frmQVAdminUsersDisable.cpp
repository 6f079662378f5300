/*
 * Switches the user highlighted in the admin list between enabled and disabled, with the button's
 * caption choosing the direction. Enabling first queries for a clash of user ID or of user name
 * and password, while disabling goes straight to the confirmation. The write is followed by a
 * rebuild of the user tab and, if a row is then selected, a refill of the detail boxes. Each
 * statement passes through the shared g_strSQL, so it is built just before the load that sends it.
 */
#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVReportList.h"
#include "SharedStatement.h"
#include "UserStatements.h"
#include "frmQVAdmin.h"
#include "modQVErrorManagement.h"

#include <QLineEdit>
#include <QPushButton>

namespace
{

// Positions of list sub-items; they must agree with the order in which the list's rows are filled,
// or the wrong text goes into the statements.
constexpr int kUserNameSubItem = 2;
constexpr int kContactSysSubItem = 11;
constexpr int kUserIDSubItem = 13;

} // namespace

void frmQVAdmin::cmdDisableUser_Click()
{
    ErrorFrame frame(QStringLiteral("frmQVAdmin:cmdDisableUser"));
    frame.Step([&] {
        const int row = lsvUsers->SelectedRow();
        if (row < 0) {
            dialogs::MsgBox(QStringLiteral("Must select an item to continue"), dialogs::vbOKOnly);
            return;
        }
        QVDataAccess& data = QVMain::DataAccess();
        // The user key comes from the row's tag, while the contact key is sub-item text that
        // DBOLong turns into a number.
        const qint32 userSys = data.DBOLong(lsvUsers->Tag(row));
        const qint32 contactSys =
            data.DBOLong(QVariant(lsvUsers->SubItem(row, kContactSysSubItem)));
        const QString userName = lsvUsers->SubItem(row, kUserNameSubItem);
        // The caption alone decides the direction: exactly "&Enable", ampersand included, means
        // enable, and anything else means disable.
        const bool enable = cmdDisableUser->text() == QLatin1String("&Enable");
        qint32 lngEstimatedQueryTime = 0;
        if (enable) {
            g_strSQL = UserStatements::CheckEnabledUser(
                QVMain::ActiveOrganization().OrganizationSys, userName, userSys,
                lsvUsers->SubItem(row, kUserIDSubItem));
            const RecordsetPtr rs =
                data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
            // An answer without a row can't show that the ID is free, so the throw ends the step
            // before the question and the write.
            if (!rs || rs->RecordCount() == 0)
                throw QVError(UserStatements::kNoCurrentRecord,
                              QStringLiteral("Either BOF or EOF is True, or the current record "
                                             "has been deleted."));
            rs->MoveFirst();
            if (data.DBOLong(rs->Fields(QStringLiteral("UserIDExists"))) == 1) {
                dialogs::MsgBox(QStringLiteral("That User ID already exists.\r\n\r\nPlease enter "
                                               "a unique UserID or leave blank."),
                                dialogs::vbOKOnly | dialogs::vbCritical,
                                QStringLiteral("Invalid UserID"));
                return;
            }
            if (data.DBOLong(rs->Fields(QStringLiteral("UserExists"))) == 1) {
                dialogs::MsgBox(QStringLiteral("That User Name and Password combination already "
                                               "exists .\r\rPlease edit the user and enter a "
                                               "unique User Name or a new Password before "
                                               "enabling."),
                                dialogs::vbOKOnly | dialogs::vbInformation,
                                QStringLiteral("Invalid User Name and Password Combination"));
                return;
            }
        }
        const QString verb = enable ? QStringLiteral("enable") : QStringLiteral("disable");
        if (dialogs::MsgBox(QStringLiteral("Are you sure you want to ") + verb + QLatin1Char(' ') +
                                userName + QLatin1Char('?'),
                            dialogs::vbYesNo,
                            enable ? QStringLiteral("Confirm Enable")
                                   : QStringLiteral("Confirm Disable")) != dialogs::vbYes)
            return;
        g_strSQL = UserStatements::ChangeEnabled(userSys, contactSys,
                                                 QVMain::ActiveContact().OrganizationSys,
                                                 QVMain::ActiveContact().UserSys, enable);
        lngEstimatedQueryTime = 0;
        const bool changed = UserStatements::WriteSucceeded(
            data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false));
        // The verb takes a "d", giving "enabled." or "disabled."; a refusal doesn't return, so the
        // rebuild below runs after success and failure alike.
        if (!changed)
            modQVErrorManagement::TellRefusal(QStringLiteral("The user could not be ") + verb +
                                                  QStringLiteral("d.") +
                                                  QStringLiteral("\rPlease try again."),
                                              dialogs::vbOKOnly | dialogs::vbCritical);
        txtSearch->clear();
        qint32 all = 0;
        // The rebuild refills the check lists and ticks the highlighted user's memberships.
        BuildUserTab(QString(), all);
        // The selection is read again because the row taken before the rebuild may no longer be
        // the highlighted one.
        if (lsvUsers->SelectedRow() >= 0)
            FillUserBoxes(lsvUsers->SelectedRow());
    });
}
