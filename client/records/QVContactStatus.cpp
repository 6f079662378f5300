// The status operations of a contact: reading its current status and setting a new one.

#include "Dialogs.h"
#include "ErrorFrame.h"
#include "QVCollection.h"
#include "QVContact.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVRecordEvents.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "StatementAnswer.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

namespace
{

bool IsDate(const QString& strText)
{
    bool ok = false;
    text::ParseRegionalDateTime(strText, &ok);
    return ok;
}

QString NumberOrNull(bool blnSend, qint32 lngValue)
{
    return blnSend ? QString::number(lngValue) : QStringLiteral("NULL");
}

// The definition's default return time and counter flag, for a status that has a definition.
void ApplyStatusDefaults(qint32 lngStatusSys, QString& strDateTimeReturning, bool& blnUseCounter)
{
    const QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    for (int i = 1; i <= statuses.Count(); ++i) {
        const QVStatus& status = *statuses.Item(i);
        if (status.StatusSys != lngStatusSys)
            continue;
        if (status.DefaultReturnTime == 1)
            strDateTimeReturning =
                status.DefaultReturnTimeDuration >= 1
                    ? text::RegionalDateTimeText(
                          QDateTime::currentDateTime().addSecs(status.DefaultReturnTimeDuration))
                    : QString();
        blnUseCounter =
            status.Counter == 1 && !strDateTimeReturning.isEmpty() && IsDate(strDateTimeReturning);
        return;
    }
}

QString SetStatusStatement(qint32 lngContactSys, qint32 lngStatusSys,
                           const QString& strDateTimeReturning, const QString& strComment,
                           qint32 lngLocationSys, qint32 lngAccountSys, bool blnUseCounter)
{
    const QVDataAccess& da = QVMain::DataAccess();
    const QVSettings& settings = QVMain::Settings();
    const QVUser& user = QVMain::ActiveUser();
    const bool location = settings.ShowLocationInStatusComment || settings.ShowLocationWithStatus;
    const bool account =
        settings.ShowCustomerLocationInStatusComment || settings.ShowCustomerLocationWithStatus;
    const QString returning = !strDateTimeReturning.isEmpty() && IsDate(strDateTimeReturning)
                                  ? da.DBInDate(strDateTimeReturning, false, false, false, false)
                                  : QStringLiteral("NULL");
    const QString comment =
        !strComment.isEmpty() ? da.DBIn(strComment, false, false) : QStringLiteral("NULL");
    const QStringList arguments = {
        QStringLiteral("@ContactSys = ") + QString::number(lngContactSys),
        QStringLiteral("@StatusSys = ") + QString::number(lngStatusSys),
        QStringLiteral("@ReturningDate = ") + returning,
        QStringLiteral("@Comment = ") + comment,
        QStringLiteral("@UserSys = ") + QString::number(user.UserSys()),
        QStringLiteral("@NotificationsWatch = ") +
            QString::number(settings.NotificationsDisabled == 0 ? 1 : 0),
        QStringLiteral("@SessionSys = ") + da.DBInNum(QString::number(user.SessionSys()), false),
        QStringLiteral("@LocationSys = ") +
            NumberOrNull(location && lngLocationSys >= 1, lngLocationSys),
        QStringLiteral("@AccountSys = ") +
            NumberOrNull(account && lngAccountSys >= 1, lngAccountSys),
        QStringLiteral("@Counter = ") + QString::number(blnUseCounter ? 1 : 0),
    };
    return QStringLiteral("EXEC qv_SetStatus ") + arguments.join(QStringLiteral(", "));
}

} // namespace

std::shared_ptr<QVStatus> QVContact::GetContactStatus(qint32 lngContactSys)
{
    ErrorFrame frame(QStringLiteral("QVContact:GetContactStatus"));
    RecordsetPtr rsData;
    frame.Step([&] {
        g_strSQL = QStringLiteral("EXEC qv_GetContactStatus ") + QString::number(lngContactSys) +
                   QLatin1Char(',') +
                   QVMain::DataAccess().DBInNum(
                       QString::number(QVMain::Settings().ClientTimeZoneOffset), false);
        qint32 lngEstimatedQueryTime = 0;
        rsData = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    });
    if (frame.Ended())
        return nullptr;
    auto status = std::make_shared<QVStatus>();
    status->FillObjectWithRecordSet(rsData);
    return status;
}

bool QVContact::UpdateContactStatus(qint32 lngContactSys, qint32 lngStatusSys,
                                    QString& strDateTimeReturning, const QString& strComment,
                                    qint32 lngLocationSys, qint32 lngAccountSys,
                                    bool blnSkipReturnAndCounterVerify, bool& blnUseCounter)
{
    ErrorFrame frame(QStringLiteral("QVContact:UpdateContactStatus"));
    ContactSys = lngContactSys;
    frame.Step([&] {
        if (!blnSkipReturnAndCounterVerify && lngStatusSys != QVMain::Settings().InStatusSys)
            ApplyStatusDefaults(lngStatusSys, strDateTimeReturning, blnUseCounter);
    });
    bool accepted = false;
    frame.Step([&] {
        g_strSQL = SetStatusStatement(lngContactSys, lngStatusSys, strDateTimeReturning, strComment,
                                      lngLocationSys, lngAccountSys, blnUseCounter);
        accepted = SendChangeStatement(g_strSQL);
    });
    const bool sent = !frame.Ended();
    std::shared_ptr<QVStatus> definition;
    frame.Step([&] {
        definition = modQVMain::colAvailableStatuses().Item(QString::number(lngStatusSys));
    });
    const QVUser& user = QVMain::ActiveUser();
    // Only a change the server stored becomes the user's shown status.
    const bool own = accepted && ContactSys == user.ContactSys();
    frame.Step([&] {
        if (!user.ValidUser() || !own)
            return;
        QVMain::ActiveStatus().CopyStatusObject(*definition);
        QVMain::ActiveStatusRow().Comment = strComment;
        QVRecordEvents::Current().OwnStatusShown(definition->StatusText);
    });
    // The tray tip names the active status, so the menu is rebuilt once that is up to date;
    // it is rebuilt whenever the statement went out, even for a status without a definition
    // and for one the server refused (the tip then keeps the status it had).
    if (sent)
        ErrorFrame(QStringLiteral("QVContact:UpdateContactStatus")).Step([] {
            QVRecordEvents::Current().StatusSent();
        });
    if (frame.Ended() || !own)
        return accepted;
    try {
        QVRecordEvents::Current().OwnStatusChanged(lngStatusSys, strDateTimeReturning,
                                                   blnUseCounter);
    } catch (const std::exception&) {
        // The countdown is a display only: its failures are ignored.
    }
    return accepted;
}

void QVContact::ReportStatusNotChanged()
{
    // The sign-in window has said why, or the user has been told the request failed.
    if (QVMain::DataAccess().blnSessionEnded || modQVErrorManagement::FailureToldInThisAction())
        return;
    const bool notSent =
        QVMain::DataAccess().LastStatementLost || QVGatewayEvents::Current().Reconnecting();
    const QString text = notSent ? QStringLiteral("The status change was not sent: the Quorvane "
                                                  "Server cannot be reached.")
                                 : QStringLiteral("The Quorvane Server did not accept the status "
                                                  "change.");
    dialogs::MsgBox(text, dialogs::vbOKOnly + dialogs::vbExclamation,
                    QStringLiteral("Status Not Changed"));
}
