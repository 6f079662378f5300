#include "Dialogs.h"
#include "MailSyncTrace.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVSpreadColumnCalendar.h"
#include "QVStatus.h"
#include "QVSyncWindowRequests.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "SharedStatement.h"
#include "SpreadGrid.h"
#include "SyncErrorFrame.h"
#include "modOutlookCalendar.h"
#include "modQVErrorManagement.h"
#include "modQVMainLists.h"

namespace modOutlookCalendar
{

namespace
{

// The key of the status at the 0-based position of a status cell; error 9 for none.
qint32 StatusAt(int position)
{
    return modQVMain::colAvailableStatuses().Item(position + 1)->StatusSys;
}

QString Digits(qint32 value)
{
    return QString::number(value);
}

// A date literal of a date-time text; error 13 when the text is no date.
QString DateLiteral(const QString& text)
{
    const QString literal = QVMain::DataAccess().DBInDate(text);
    if (literal.isEmpty() || literal == QLatin1String("''"))
        throw QVError(13, "Type mismatch");
    return literal;
}

// The end as written: an end at midnight returns at 23:59 of the day before.
QString ReturningDate(const QString& dateEnd)
{
    bool ok = false;
    QDateTime end = text::ParseRegionalDateTime(dateEnd, &ok);
    if (!ok)
        throw QVError(13, "Type mismatch");
    if (end.time().hour() == 0 && end.time().minute() == 0)
        end = end.addSecs(-60);
    return text::RegionalDateTimeText(end);
}

// Runs one step of the run under its error frame: an error first shows the run's position,
// unless all errors are suppressed, then goes to the central handler; its answer 1 runs the
// step again. Answers whether the step completed; the run ends when it did not.
template <class F> bool RunStep(int i, const std::shared_ptr<QVCalendarItem>& item, F&& body)
{
    const QString procedure = QStringLiteral("modOutlookCalendar:SyncCalendar");
    for (;;) {
        try {
            body();
            return true;
        } catch (const QVError& error) {
            if (blnCancelSync)
                return false;
            if (!QVMain::Settings().SuppressAllErrors)
                dialogs::MsgBox(QStringLiteral(" DEBUG INFO: \r\rCurrent Calendar Row Count: ") +
                                    Digits(lngCalendarItemCount()) +
                                    QStringLiteral("\r\rValue of the for loop: ") + Digits(i) +
                                    QStringLiteral("\r\rIS THE CALENDAR OBJECT NULL = ") +
                                    (item ? QStringLiteral("False") : QStringLiteral("True")),
                                dialogs::vbCritical);
            if (modQVErrorManagement::ManageError(procedure, error) != 1)
                return false;
        }
    }
}

} // namespace

QString& strStatusSelections()
{
    static QString selections;
    return selections;
}

void LoadStatusSelections()
{
    mailsync::Trace(QStringLiteral("modOutlookCalendar:LoadStatusSelections"));
    QString& selections = strStatusSelections();
    selections.clear();
    const QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    for (int i = 1; i <= statuses.Count(); ++i)
        selections += statuses.Item(i)->StatusText + u'\t';
}

bool Syncronize(const QVCalendarItem& item, const QDateTime& stamp)
{
    const QVSpreadColumnCalendar& Column = QVMain::SpreadColumnCalendar();
    const QString procedure = QStringLiteral("modOutlookCalendar:Syncronize");
    SpreadGrid* window = QVSyncWindowRequests::Current().Grid();
    if (blnCancelSync || !window)
        return false;
    SpreadGrid& grid = *window;
    const int row = grid.ActiveRow();
    const auto write = [&] {
        const qint32 lngFutureStatusSys = grid.Value(row, Column.FutureStatusSys);
        const int intStatus = grid.Value(row, Column.ShowStatusAs);
        const int intAutoReturn = grid.Value(row, Column.AutoStatusReturn);
        qint32 lngReturnStatusSys = 0;
        if (intAutoReturn == 1 && !grid.Text(row, Column.ReturnStatusOption).isEmpty())
            lngReturnStatusSys = StatusAt(grid.Value(row, Column.ReturnStatusOption));
        const qint32 lngStatusSys = StatusAt(intStatus);

        QVDataAccess& data = QVMain::DataAccess();
        const QVUser& user = QVMain::ActiveUser();
        const QStringList arguments = {
            QStringLiteral("@ContactSys = ") + Digits(user.ContactSys()),
            QStringLiteral("@StatusSys = ") + Digits(lngStatusSys),
            QStringLiteral("@StartDate = ") + DateLiteral(item.dateStart),
            QStringLiteral("@ReturningDate = ") + DateLiteral(ReturningDate(item.dateEnd)),
            QStringLiteral("@Comment = ") + data.DBIn(item.Subject),
            QStringLiteral("@UserSys = ") + Digits(user.UserSys()),
            QStringLiteral("@FutureStatusSys = ") + Digits(lngFutureStatusSys),
            QStringLiteral("@OutlookEntryID = ") + data.DBIn(item.EntryID),
            QStringLiteral("@CompanyCalendar = 1"),
            QStringLiteral("@AutoReturnStatus = ") + data.DBInNum(Digits(intAutoReturn)),
            QStringLiteral("@ReturnStatusSys = ") + data.DBInNum(Digits(lngReturnStatusSys)),
            QStringLiteral("@SessionSys = ") + Digits(user.SessionSys()),
            QStringLiteral("@DateUpdated = ") + DateLiteral(text::RegionalDateTimeText(stamp))};
        g_strSQL =
            QStringLiteral("EXECUTE qv_SetFutureStatus ") + arguments.join(QStringLiteral(", "));
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr answer =
            data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        if (!answer)
            throw QVError(QVError::ObjectNotSet, "Object variable or With block variable not set");
        const qint32 key =
            answer->Eof() ? 0 : data.DBOLong(answer->Fields(QStringLiteral("FutureStatusSys")));
        if (key == 0)
            throw QVError(3021, "The server answered without the key of a stored future status");
        if (blnCancelSync)
            return;
        grid.SetValue(row, Column.FutureStatusSys, key);
    };
    // A request that brought no answer goes to the handler too: the row's write did not
    // complete.
    return mailsync::SyncFrame(procedure, write, {});
}

void SyncCalendar()
{
    const QVSpreadColumnCalendar& Column = QVMain::SpreadColumnCalendar();
    const QString procedure = QStringLiteral("modOutlookCalendar:SyncCalendar");
    QVSyncWindowRequests& window = QVSyncWindowRequests::Current();
    SpreadGrid* grid = window.Grid();
    if (blnCancelSync || !grid)
        return;
    const QDateTime stamp = QDateTime::currentDateTime();
    const qint32 lngCount = lngCalendarItemCount();
    bool blnAllStored = true;
    std::shared_ptr<QVCalendarItem> item;
    int i = 0;
    for (i = 1; i <= lngCount && !blnCancelSync; ++i) {
        bool blnTicked = false;
        if (!RunStep(i, item, [&] {
                item.reset(); // kept null when the row has no item
                item = colCalendarItems().Item(i);
                grid->setCurrentCell(i - 1, std::max(grid->currentColumn(), 0));
                blnTicked = grid->Value(i, Column.Sync) == 1;
            }))
            return;
        if (blnTicked && !Syncronize(*item, stamp))
            blnAllStored = false;
    }
    if (blnCancelSync)
        return;
    if (!blnListingComplete() || !blnAllStored) {
        // The removal would take the future statuses of appointments not read or not written.
        mailsync::Trace(procedure + QStringLiteral(" - Cleanup skipped: the listing or a row's "
                                                   "write did not complete"));
    } else if (!RunStep(i, item, [&] {
                   g_strSQL =
                       QStringLiteral("EXEC qv_FutureStatusCleanup @ContactSys = ") +
                       Digits(QVMain::ActiveContact().ContactSys) +
                       QStringLiteral(", @StartDate = ") +
                       DateLiteral(text::RegionalDateTimeText(window.StartDate().startOfDay())) +
                       QStringLiteral(", @EndDate = ") +
                       DateLiteral(text::RegionalDateTimeText(window.EndDate().startOfDay())) +
                       QStringLiteral(", @DateUpdated = ") +
                       DateLiteral(text::RegionalDateTimeText(stamp));
                   qint32 lngEstimatedQueryTime = 0;
                   QVMain::DataAccess().ExecuteSQLFromWeb(g_strSQL, lngEstimatedQueryTime);
               })) {
        return;
    }
    if (blnCancelSync)
        return;
    const QVSettings& settings = QVMain::Settings();
    // No completion after a request that got no answer: the user has been told of it.
    if (settings.AutoSyncInProgress || modQVErrorManagement::FailureToldInThisAction())
        return;
    dialogs::MsgBox(settings.blnOutlookSync ? QStringLiteral("Outlook Synchronization Complete")
                    : settings.blnGroupWiseSync
                        ? QStringLiteral("GroupWise Synchronization Complete")
                        : QStringLiteral("Calendar Synchronization Complete"),
                    dialogs::vbInformation);
}

} // namespace modOutlookCalendar
