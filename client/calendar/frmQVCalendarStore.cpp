/*
 * Writes changed and new items of the day view to the server and keeps their mail-client copies in
 * step. UpdateAppointment is the entry: it sends resource events to one procedure, hands items
 * with the key "0" to AddAppointment, and updates the other future statuses through StoreUpdate.
 * In each case the server comes first, and a mail-client copy is made just for what it has stored;
 * an id changed by the copy is then written back with a second StoreUpdate. The item's tag
 * supplies the keys and carries the mail-client id between changes.
 */
#include "CalendarItemTag.h"
#include "Dialogs.h"
#include "QVCalendarRequests.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RegionalDateTime.h"
#include "ResourceConflict.h"
#include "SharedStatement.h"
#include "ctDays.h"
#include "ctYear.h"
#include "frmQVCalendar.h"
#include "modQVErrorManagement.h"

namespace
{

// The start and end of a changed item on the window's current day: the quoted server-time
// literals sent, and the client-time values the mail client and the year selector take.
struct ItemTimes {
    QString start;
    QString end;
    QDateTime clientStart;
    QDateTime clientEnd;
};

// Turns a minute of the day into text: 570 gives 09:30. An end at minute 1440 would read 24:00,
// which is no time of that day, so it becomes 23:59. The comparison as text works because the hour
// is padded to two digits.
QString HourMinute(int minute, bool blnEnd)
{
    const QString hour = QStringLiteral("%1").arg(minute / 60, 2, 10, QLatin1Char('0'));
    if (blnEnd && hour >= QLatin1String("24"))
        return QStringLiteral("23:59");
    return hour + QLatin1Char(':') + QStringLiteral("%1").arg(minute % 60, 2, 10, QLatin1Char('0'));
}

ItemTimes TimesOn(QDate day, int intStartMinute, int intEndMinute)
{
    const QString dayText = text::RegionalDateTimeText(QDateTime(day, QTime(0, 0)));
    const QString start = dayText + QLatin1Char(' ') + HourMinute(intStartMinute, false);
    const QString end = dayText + QLatin1Char(' ') + HourMinute(intEndMinute, true);
    const QVFunctions& functions = QVMain::Functions();
    const QVDataAccess& data = QVMain::DataAccess();
    // Each time is kept in two forms made from the same text: shifted by InverseDateOffset and
    // quoted for the statement, and parsed unshifted for the mail client and the year selector.
    // Mixing them up would move items by the time offset.
    ItemTimes times;
    times.start = data.DBInDate(functions.InverseDateOffset(start), false, false, false, true);
    times.end = data.DBInDate(functions.InverseDateOffset(end), false, false, false, true);
    times.clientStart = text::ParseRegionalDateTime(start);
    times.clientEnd = text::ParseRegionalDateTime(end);
    return times;
}

// Answers the entry id the copy has after the call. Callers compare it with the id they passed and
// store it when it differs.
QString MailClientCopy(const ItemTimes& times, const QString& strStatus, const QString& strComment,
                       const QString& strEntryID)
{
    QVCalendarRequests& requests = QVCalendarRequests::Current();
    if (QVMain::Settings().blnGroupWiseSync)
        return requests.SyncToGroupWise(times.clientStart, times.clientEnd, strStatus, strComment,
                                        strEntryID, false);
    return requests.SyncToOutlook(times.clientStart, times.clientEnd, strStatus, strComment,
                                  strEntryID, false);
}

// A tag without a contact key counts as not the user's own.
bool OwnContact(const CalendarItemTag& tag)
{
    return tag.ContactSys && *tag.ContactSys == QVMain::ActiveContact().ContactSys;
}

// An own item that already has a copy keeps it up to date even with synchronizing switched off;
// the setting matters just for an item without an id, which would get a new copy.
bool MailClientRule(const CalendarItemTag& tag, const QString& strEntryID)
{
    return OwnContact(tag) && (!strEntryID.isEmpty() || QVMain::Settings().SyncToMailClient);
}

// A missing key becomes 0, so callers test the keys a statement cannot do without before they
// build it.
QString Key(const std::optional<qint32>& value)
{
    return QString::number(value.value_or(0));
}

// The first row's value of the column, 0 without an answer, a row or the column.
qint32 AnswerKey(const RecordsetPtr& rsAnswer, const QString& column)
{
    if (!rsAnswer || rsAnswer->Eof() || rsAnswer->ColumnIndex(column) < 0)
        return 0;
    return QVMain::DataAccess().DBOLong(rsAnswer->Fields(column));
}

// A change the server refused: the resources it conflicts with, or that it was not stored.
void ShowRefusal(const RecordsetPtr& rsAnswer)
{
    // rsAnswer is null when the server gave no answer, so ConflictingResources must accept null.
    const QStringList taken = ConflictingResources(rsAnswer);
    if (!taken.isEmpty()) {
        ShowResourceConflict(taken);
        return;
    }
    modQVErrorManagement::TellRefusal(
        QStringLiteral("Your change to this calendar item was not saved.\rThe "
                       "calendar shows the item as it is stored."),
        dialogs::vbExclamation, QStringLiteral("Change Not Saved"));
}

// Stores the future status's times, comment and mail-client id under its key with
// qv_UpdateFutureStatus; answers whether the server did, and its refusal otherwise.
bool StoreUpdate(const CalendarItemTag& tag, const ItemTimes& times, const QString& strComment,
                 qint32 lngFutureStatusSys, const QString& strEntryID, RecordsetPtr& rsRefusal)
{
    QVDataAccess& data = QVMain::DataAccess();
    const QVUser& user = QVMain::ActiveUser();
    // A tag without a company calendar passes an empty text to DBInNum, not the 0 that Key would
    // make of it.
    g_strSQL = QStringLiteral("EXEC qv_UpdateFutureStatus @ContactSys = ") + Key(tag.ContactSys) +
               QStringLiteral(", @StatusSys = ") + Key(tag.StatusSys) +
               QStringLiteral(", @StartDate = ") + times.start +
               QStringLiteral(", @ReturningDate = ") + times.end + QStringLiteral(", @Comment = ") +
               data.DBIn(strComment) + QStringLiteral(", @UserSys = ") +
               QString::number(user.UserSys()) + QStringLiteral(", @FutureStatusSys = ") +
               QString::number(lngFutureStatusSys) + QStringLiteral(", @CompanyCalendar = ") +
               data.DBInNum(tag.CompanyCalendar ? Key(tag.CompanyCalendar) : QString()) +
               QStringLiteral(", @OutlookEntryID = ") + data.DBIn(strEntryID) +
               QStringLiteral(", @SessionSys = ") + QString::number(user.SessionSys());
    qint32 lngEstimatedQueryTime = 0;
    const RecordsetPtr rsAnswer = data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
    // Just a Result of 1 counts as stored. No answer, no row or no such column reads as 0 and is
    // therefore treated as a refusal.
    if (AnswerKey(rsAnswer, QStringLiteral("Result")) == 1)
        return true;
    rsRefusal = rsAnswer;
    return false;
}

// The change is stored; only the id of its mail-client copy is not. The item keeps the id, so
// its next change stores it with the rest.
void ShowIdNotRecorded()
{
    dialogs::MsgBox(QStringLiteral("Your change to this calendar item was saved.\rOnly the id of "
                                   "its copy in your mail client was not recorded; it is sent "
                                   "again with the item's next change."),
                    dialogs::vbExclamation, QStringLiteral("Mail-Client Id Not Recorded"));
}

} // namespace

void frmQVCalendar::UpdateAppointment(int& nIndex, int intStartMinute, int intEndMinute,
                                      bool blnNoRefresh)
{
    RunWithErrorFrame(QStringLiteral("frmQVCalendar:UpdateAppointment"), [&] {
        CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(nIndex));
        if (CurrentCalendarType == 1) {
            // An event without a key has no row to update, so the item editor is opened for it and
            // nothing is written here.
            if (tag.EventSys.value_or(0) <= 0) {
                qint32 lngEventSys = 0;
                OpenItemEditor(blnNoRefresh, nIndex, lngEventSys, false);
                return;
            }
            // While the event name is shown, the item's first text holds the name and the
            // description waits in strSavedDescription. Both are put back before the statement
            // reads them. The name has to be copied to the second text first, or the description
            // would overwrite it.
            if (blnEventNameShown) {
                ctDays->SetItemText2(nIndex, ctDays->ItemText(nIndex));
                ctDays->SetItemText(nIndex, strSavedDescription);
                strSavedDescription.clear();
                blnEventNameShown = false;
            }
        }
        // The key "0" marks an item the server does not hold yet. AddAppointment answers the new
        // key, or 0 when nothing was stored, so a failed item keeps "0" and is tried as new at its
        // next change.
        if (CurrentCalendarType == 0 && ctDays->ItemKey(nIndex) == QLatin1String("0")) {
            ctDays->SetItemKey(
                nIndex, QString::number(AddAppointment(nIndex, intStartMinute, intEndMinute)));
            blnItemChanged = false;
            return;
        }
        const ItemTimes times = TimesOn(QDate(intCurrentYear, intCurrentMonth, intCurrentDay),
                                        intStartMinute, intEndMinute);
        QVDataAccess& data = QVMain::DataAccess();
        const QVUser& user = QVMain::ActiveUser();
        qint32 lngEstimatedQueryTime = 0;
        // The answer of each write is read: a refused change is shown as refused, and the day
        // reloaded so that the item stands where the server keeps it.
        RecordsetPtr rsRefusal;
        bool blnStored = false;
        if (CurrentCalendarType == 1) {
            g_strSQL = QStringLiteral("EXEC qv_InsertUpdateEvents 4, ") + Key(tag.EventSys) +
                       QStringLiteral(", ") +
                       QString::number(QVMain::ActiveOrganization().OrganizationSys) +
                       QStringLiteral(", ") + data.DBIn(ctDays->ItemText2(nIndex)) +
                       QStringLiteral(", ") + data.DBIn(ctDays->ItemText(nIndex)) +
                       QStringLiteral(", ") + times.start + QStringLiteral(", ") + times.end +
                       QStringLiteral(", ") + QString::number(user.UserSys());
            const RecordsetPtr rsAnswer = data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime);
            // The answer carries the event's key when the change was stored; 0 means refused, and
            // the answer is then kept to name the conflicting resources.
            blnStored = AnswerKey(rsAnswer, QStringLiteral("EventSys")) > 0;
            if (!blnStored)
                rsRefusal = rsAnswer;
        } else {
            const std::optional<qint32> key = CheckedKey(ctDays->ItemKey(nIndex));
            // Keys go out as numbers only; an item whose tag lost them is not stored.
            if (!key || !tag.ContactSys || !tag.StatusSys)
                return;
            QString comment = ctDays->ItemText(nIndex);
            if (!tag.Prefix.isEmpty())
                comment.remove(tag.Prefix);
            // Drops the one blank left between prefix and comment: with the prefix "Out:", the
            // text "Out: Dentist" becomes " Dentist" and then "Dentist". Further blanks stay part
            // of the comment.
            if (comment.startsWith(QLatin1Char(' ')))
                comment.remove(0, 1);
            // The mail client gets its copy only once the server has stored the change; an id
            // the copy changed is stored after it.
            QString entryId = StripMsgIDTags(tag.MsgId);
            blnStored = StoreUpdate(tag, times, comment, *key, entryId, rsRefusal);
            bool blnIdRecorded = true;
            if (blnStored && MailClientRule(tag, entryId)) {
                // The second write is made just when the copy came back with another id. Its
                // failure leaves blnStored alone, because the change itself is already on the
                // server; the user is told about the id instead.
                const QString sentId = entryId;
                entryId = MailClientCopy(times, ctDays->ItemText2(nIndex), comment, entryId);
                if (entryId != sentId)
                    blnIdRecorded = StoreUpdate(tag, times, comment, *key, entryId, rsRefusal);
            }
            if (blnStored && MailClientRule(tag, entryId)) {
                // The tag takes the id even when the second write failed; that is how the next
                // change comes to send it again.
                tag.WithMsgId = true;
                tag.MsgId = entryId;
                ctDays->SetItemTag(nIndex, tag.Text());
            }
            if (!blnIdRecorded)
                ShowIdNotRecorded();
        }
        if (!blnStored) {
            // The change marks are dropped before the message appears, so code that runs while it
            // is open does not find the refused change still pending.
            intChangedItem = -1;
            blnItemChanged = false;
            ShowRefusal(rsRefusal);
            // The other triggers load a day or leave the window themselves.
            if (blnNoRefresh)
                blnReloadDayView = true;
            else
                RefreshDayView();
            return;
        }
        intChangedItem = -1;
        blnItemChanged = false;
    });
}

qint32 frmQVCalendar::AddAppointment(int& nIndex, int intStartMinute, int intEndMinute)
{
    // Stays 0 until the server's answer has been read, so each early return below tells the caller
    // that nothing was stored.
    qint32 lngFutureStatusSys = 0;
    RunWithErrorFrame(QStringLiteral("frmQVCalendar:AddAppointment"), [&] {
        const ItemTimes times = TimesOn(QDate(intCurrentYear, intCurrentMonth, intCurrentDay),
                                        intStartMinute, intEndMinute);
        CalendarItemTag tag = CalendarItemTag::Parse(ctDays->ItemTag(nIndex));
        // Key would send a missing contact or status as 0, so an item without them is not sent.
        if (!tag.ContactSys || !tag.StatusSys)
            return;
        const QString comment = ctDays->ItemText(nIndex);
        // The id survives just for the user's own item; one belonging to another contact is stored
        // without it.
        QString entryId = StripMsgIDTags(tag.MsgId);
        if (!MailClientRule(tag, entryId))
            entryId.clear();
        QVDataAccess& data = QVMain::DataAccess();
        const QVUser& user = QVMain::ActiveUser();
        // The future status key goes out as NULL because the item has none yet; the answer's first
        // row brings it.
        g_strSQL =
            QStringLiteral("EXEC qv_SetFutureStatus @ContactSys = ") + Key(tag.ContactSys) +
            QStringLiteral(", @StatusSys = ") + Key(tag.StatusSys) +
            QStringLiteral(", @StartDate = ") + times.start +
            QStringLiteral(", @ReturningDate = ") + times.end + QStringLiteral(", @Comment = ") +
            data.DBIn(comment) + QStringLiteral(", @UserSys = ") + QString::number(user.UserSys()) +
            QStringLiteral(", @FutureStatusSys = NULL, @OutlookEntryID = ") + data.DBIn(entryId) +
            QStringLiteral(", @CompanyCalendar = ") +
            data.DBInNum(tag.CompanyCalendar ? Key(tag.CompanyCalendar) : QString()) +
            QStringLiteral(", @AutoReturnStatus = 0, @ReturnStatusSys = NULL, @SessionSys = ") +
            QString::number(user.SessionSys());
        qint32 lngEstimatedQueryTime = 0;
        const RecordsetPtr rsAnswer =
            data.LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
        // Not stored: the item keeps the key "0" and its next change stores it as new; the mail
        // client gets no copy of what the server does not hold.
        if (!rsAnswer)
            return;
        if (rsAnswer->Eof()) {
            dialogs::MsgBox(QStringLiteral("Your new calendar item was not saved.\rChange it "
                                           "again to save it."),
                            dialogs::vbExclamation, QStringLiteral("Change Not Saved"));
            return;
        }
        lngFutureStatusSys = data.DBOLong(rsAnswer->Fields(QStringLiteral("FutureStatusSys")));
        // Marks the start day on the year selector at once, without a reload. The client time is
        // used so that the mark falls on the day the user sees.
        ctYear->SetDayStyle(times.clientStart.date().month(), times.clientStart.date().day(), 2);
        if (MailClientRule(tag, entryId)) {
            const QString sentId = entryId;
            entryId = MailClientCopy(times, ctDays->ItemText2(nIndex), comment, entryId);
            RecordsetPtr rsRefusal;
            // The id is written under the key just received. The refusal's details are not shown,
            // since the item itself is stored.
            if (entryId != sentId &&
                !StoreUpdate(tag, times, comment, lngFutureStatusSys, entryId, rsRefusal))
                ShowIdNotRecorded();
        }
        if (OwnContact(tag) && QVMain::Settings().SyncToMailClient) {
            tag.WithMsgId = true;
            tag.MsgId = entryId;
            ctDays->SetItemTag(nIndex, tag.Text());
        }
        // The marker shows which mail client the id belongs to; a blank id gets none. The leading
        // :: is needed to name the class, as plain ctDays is the window's member here.
        if (!entryId.trimmed().isEmpty())
            ctDays->SetItemMarker(nIndex, QVMain::Settings().blnGroupWiseSync
                                              ? ::ctDays::GroupWiseMarker
                                              : ::ctDays::OutlookMarker);
    });
    return lngFutureStatusSys;
}
