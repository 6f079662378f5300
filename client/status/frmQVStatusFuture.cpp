// Future statuses of the status window: storing one (with the mail-client push) and the four
// check boxes that switch between a current and a future status.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "StatusTimes.h"
#include "ctDEdit.h"
#include "frmQVStatus.h"
#include "modOutlookCalendar.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>

// Sends a planned status to the server as one statement and keeps the window's controls in step
// with its check boxes. The save gathers the choices on screen, runs the optional mail-client push
// first because the statement carries the id it returns, and gives back true only when the server
// accepted the statement. The click handlers decide what that save finds: leaving the future mode
// also drops the automatic return, and ticking the automatic return switches the future mode on.
// Two of them set flags that record a change to the return time or the counter.
bool frmQVStatus::UpdateFutureStatus(int index)
{
    ErrorFrame frame(QStringLiteral("frmQVStatus:UpdateFutureStatus"));
    const QVSettings& settings = QVMain::Settings();
    const QVDataAccess& da = QVMain::DataAccess();
    const QVUser& user = QVMain::ActiveUser();
    bool accepted = false;
    frame.Step([&] {
        const qint32 location = ChosenLocationSys();
        const qint32 account = ChosenAccountSys();
        const QString comment = DecoratedComment();
        const qint32 returnStatusSys = cboAutoReturnStatus->currentIndex() != -1
                                           ? cboAutoReturnStatus->currentData().toInt()
                                           : 0;
        // The calendar's route moves the times to the server's zone itself; the other route
        // leaves that to the date literal.
        QDateTime start = StartMoment();
        QDateTime returning = ReturnMoment();
        // The offsets are in minutes and the shift is added in seconds. With a client offset of 60
        // and a server offset of 0, the shift is 3600 seconds, so 09:00 becomes 10:00. The same
        // flag goes to DBInDate below, so the two conversions must change together.
        if (blnOpenedByCalendar) {
            const qint32 shift = settings.ClientTimeZoneOffset - settings.ServerTimeZoneOffset;
            start = start.addSecs(qint64(shift) * 60);
            returning = returning.addSecs(qint64(shift) * 60);
        }
        // The list counts from 1 and the index from 0, so index 2 reads Item(3). The caller has to
        // pass the index of an existing status.
        const QVStatus& status = *modQVMain::colAvailableStatuses().Item(index + 1);
        QVMain::SelectedStatus() = status;
        // Applied after the shift and before the push, so the mail client and the server get the
        // same return time.
        returning = statustimes::EndOfDayRule(returning);

        QString id;
        // Without the tick the id stays empty, and the statement then carries NULL for it.
        if (chkSyncToMailClient->Value() == 1) {
            QString entryID = strOutlookEntryID;
            const QString startText = text::RegionalDateTimeText(start);
            const QString returnText = text::RegionalDateTimeText(returning);
            id = settings.blnGroupWiseSync
                     ? modOutlookCalendar::SyncToGroupWise(startText, returnText, status.StatusText,
                                                           comment, entryID, false)
                     : modOutlookCalendar::SyncToOutlook(startText, returnText, status.StatusText,
                                                         comment, entryID, false);
        }

        const auto date = [&](const QDateTime& t) {
            return da.DBInDate(statustimes::DateMinuteText(t), false, false, false,
                               blnOpenedByCalendar);
        };
        // A FutureStatusSys of 0 means that no stored entry is being changed and is sent as NULL,
        // while any other value names that entry.
        const QStringList arguments = {
            QStringLiteral("@ContactSys = ") +
                QString::number(SelectedStatusRow()->Contact().ContactSys),
            QStringLiteral("@StatusSys = ") + QString::number(status.StatusSys),
            QStringLiteral("@StartDate = ") + date(start),
            QStringLiteral("@ReturningDate = ") + date(returning),
            QStringLiteral("@Comment = ") + da.DBIn(comment, false, false),
            QStringLiteral("@UserSys = ") + da.DBInNum(QString::number(user.UserSys()), false),
            QStringLiteral("@FutureStatusSys = ") +
                (FutureStatusSys != 0 ? QString::number(FutureStatusSys) : QStringLiteral("NULL")),
            QStringLiteral("@OutlookEntryID = ") +
                (id.isEmpty() ? QStringLiteral("NULL") : da.DBIn(id, false, false)),
            QStringLiteral("@CompanyCalendar = ") + QString::number(chkCompanyCalendar->Value()),
            QStringLiteral("@AutoReturnStatus = ") + QString::number(chkAutoReturnStatus->Value()),
            QStringLiteral("@ReturnStatusSys = ") +
                da.DBInNum(QString::number(returnStatusSys), false),
            QStringLiteral("@SessionSys = ") + QString::number(user.SessionSys()),
            QStringLiteral("@LocationSys = ") + da.DBInNum(QString::number(location), false),
            QStringLiteral("@AccountSys = ") + da.DBInNum(QString::number(account), false),
        };
        g_strSQL =
            QStringLiteral("EXEC qv_SetFutureStatus ") + arguments.join(QStringLiteral(", "));
        accepted = SendChangeStatement(g_strSQL);
    });
    // A failed step and a refusal both leave accepted false. Asking the frame first keeps the
    // refusal box for statements that the server really answered with no.
    if (frame.Ended())
        return false;
    if (!accepted) {
        modQVErrorManagement::TellRefusal(
            QStringLiteral("The Quorvane Server did not accept this future status."),
            dialogs::vbCritical, QStringLiteral("Future Status Not Saved"));
        return false;
    }
    // Cleared only after success, so a retry after a refusal still names the same entry and the
    // next save starts a new one.
    FutureStatusSys = 0;
    return true;
}

void frmQVStatus::chkFutureStatus_Click()
{
    // A future status is entered with a known return, so the date and time are unlocked and the
    // unknown box is cleared as well as hidden. Hiding alone would leave its tick in force.
    if (chkFutureStatus->Value() == 1) {
        lblOneClick->hide();
        fmeOneClick->hide();
        lblStarting->show();
        fmeFutureStatus->show();
        chkCompanyCalendar->SetValue(1);
        returnDate->setEnabled(true);
        returnTime->setEnabled(true);
        chkUnknownDateTime->SetValue(0);
        chkUnknownDateTime->hide();
        chkCounter->hide();
        return;
    }
    lblOneClick->show();
    fmeOneClick->show();
    lblStarting->hide();
    fmeFutureStatus->hide();
    chkCompanyCalendar->SetValue(0);
    chkUnknownDateTime->show();
    // The automatic return is offered only together with a future status, so its tick and its
    // choice go when that mode ends.
    chkAutoReturnStatus->SetValue(0);
    cboAutoReturnStatus->setCurrentIndex(-1);
    chkCounter->setVisible(QVMain::Settings().EnableStatusCounter);
    EnableStatusControls(true);
}

void frmQVStatus::chkAutoReturnStatus_Click()
{
    if (chkAutoReturnStatus->Value() == 1) {
        cboAutoReturnStatus->setEnabled(true);
        // Ticking the automatic return pulls the window into the future mode. The test avoids
        // setting a box that is already ticked.
        if (chkFutureStatus->Value() != 1)
            chkFutureStatus->SetValue(1);
        // Proposes the status configured as the "in" status, which the user can still change.
        QVMain::Functions().cboSetStatus(cboAutoReturnStatus, QVMain::Settings().InStatusSys,
                                         false);
        return;
    }
    cboAutoReturnStatus->setEnabled(false);
    // With no selection, UpdateFutureStatus sends 0 as the return status.
    cboAutoReturnStatus->setCurrentIndex(-1);
}

void frmQVStatus::chkUnknownDateTime_Click()
{
    // While the window sets its own controls, a click is not the user's and must not mark the
    // return time as changed.
    if (blnSettingControls)
        return;
    // An unknown return clears the counter's tick.
    if (chkUnknownDateTime->Value() == 1)
        chkCounter->SetValue(0);
    EnableStatusControls(false);
    blnReturnTimeChanged = true;
}

void frmQVStatus::chkCounter_Click()
{
    blnCounterChanged = true;
}
