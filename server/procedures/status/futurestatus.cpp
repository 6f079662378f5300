/*
 * Builds the stored-procedure definitions that read and write the rows of future_statuses, each
 * pairing a parameter list with a handler. The handlers that set, update or remove a record check
 * the caller's right first, then the stored record, and only then write. Setting and updating end
 * by settling the record just written, so a span that is already over does not stay waiting. Times
 * travel as text from Sql::DateTimeText and are compared as text, both here and in SQL, so that
 * format has to sort in order of time. The handlers answering a rowset share one SELECT and one
 * list of date columns.
 */
#include "futurestatus.h"

#include "Arguments.h"
#include "CurrentStatus.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"

namespace qvserver::procedures
{

// The aliases are the column names of the rowset, and FutureStatusDateColumns must name its date
// columns exactly as they are spelled here. A record without a return status, location or account
// shows 0 instead of NULL. Both joins are inner, so a record whose status or contact row is gone
// does not appear. Callers add their own WHERE, using the aliases f, s and c.
QString FutureStatusRows()
{
    return QStringLiteral(
        "SELECT f.future_status_sys AS \"FutureStatusSys\", f.status_sys AS \"StatusSys\", "
        "s.status AS \"Status\", f.comment AS \"Comment\", f.start_date AS \"StartDate\", "
        "f.date_returning AS \"DateReturning\", f.contact_sys AS \"ContactSys\", "
        "f.company_calendar AS \"CompanyCalendar\", f.processed AS \"Processed\", "
        "f.event_sys AS \"EventSys\", f.outlook_entry_id AS \"OutlookEntryID\", "
        "f.date_updated AS \"DateUpdated\", f.auto_return_status AS \"AutoReturnStatus\", "
        "COALESCE(f.return_status_sys, 0) AS \"ReturnStatusSys\", "
        "COALESCE(f.organization_location_sys, 0) AS \"LocationSys\", "
        "COALESCE(f.account_sys, 0) AS \"AccountSys\", c.first_name AS \"FirstName\", "
        "c.last_name AS \"LastName\" "
        "FROM future_statuses f JOIN statuses s ON s.status_sys = f.status_sys "
        "JOIN contacts c ON c.contact_sys = f.contact_sys");
}

namespace
{

// The rule itself: a record still waiting whose return is not after now is marked processed, its
// automatic return too. `which` narrows it; the organisations of the records marked come back.
QString SettlePassed(const QString& which)
{
    // The text of which lands between the WHERE conditions and RETURNING, so it must be empty or
    // begin with " AND". The comparison includes now itself: a record returning at 12:00:00 is
    // marked when now is 12:00:00. Records with processed other than 0 are left alone, which makes
    // a second run harmless.
    return QStringLiteral("UPDATE future_statuses SET processed = 1, return_processed = 1 "
                          "WHERE processed = 0 AND date_returning <= :now") +
           which + QStringLiteral(" RETURNING organization_sys");
}

} // namespace

// Both forms bind the same three names, so only the condition differs between a record and an
// event. The organisation is part of the condition, so a key belonging to another organisation
// marks nothing. The organisations returned by the statement are not read here, since it can only
// be the caller's own.
void SettlePassedFutureStatuses(ProcedureContext& context, FutureStatusesOf of, qint32 key)
{
    Sql(context.Db(), SettlePassed(of == FutureStatusesOf::Record
                                       ? QStringLiteral(" AND future_status_sys = :key AND "
                                                        "organization_sys = :org")
                                       : QStringLiteral(" AND event_sys = :key AND "
                                                        "organization_sys = :org")))
        .Bind(QStringLiteral("key"), key)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Exec();
}

// With no narrowing condition the update covers all organisations at once. RETURNING gives one row
// per marked record, and the set folds them: three records of organisation 5 and one of 8 come
// back as 5 and 8. An empty set means that nothing had passed.
QSet<qint32> SettlePassedFutureStatuses(const QSqlDatabase& db, const QString& now)
{
    Sql settle(db, SettlePassed({}));
    settle.Bind(QStringLiteral("now"), now).Exec();
    QSet<qint32> organizations;
    while (settle.Next())
        organizations.insert(settle.Value(0).toInt());
    return organizations;
}

// Names the aliases from FutureStatusRows that hold dates, for DatedRowsetOf. The list is built on
// the first call and lives as long as the program, so the returned reference stays valid.
const QStringList& FutureStatusDateColumns()
{
    static const QStringList columns = {QStringLiteral("StartDate"),
                                        QStringLiteral("DateReturning"),
                                        QStringLiteral("DateUpdated")};
    return columns;
}

namespace
{

// Already contains a WHERE, so further conditions are appended with " AND", and every query built
// on it has to bind :contact.
const QString kFutureStatusColumns =
    FutureStatusRows() + QStringLiteral(" WHERE f.contact_sys = :contact");

// Gives an invalid QVariant for a NULL argument. Callers test that with isNull to drop a
// condition, or bind it to store NULL.
QVariant DateOrNull(const Arguments& arguments, const QString& name)
{
    if (arguments.IsNull(name))
        return {};
    return Sql::DateTimeText(arguments.DateTime(name));
}

// The mail-client id; NULL for none, whether sent as NULL or as ''.
QVariant EntryIdOrNull(const Arguments& arguments)
{
    const QString id = arguments.Text(QStringLiteral("OutlookEntryID"));
    return id.isEmpty() ? QVariant() : QVariant(id);
}

// A stored future status of the caller's organisation that the caller may change.
struct Existing {
    qint32 futureStatusSys = 0;
    qint32 contactSys = 0;
};

// Loads the record within the caller's organisation and refuses an unknown key in the same way as
// a foreign one. The right is checked against the contact stored in the record, not against one
// named in the arguments, so a caller cannot reach a record by naming a different contact. The
// returned key is the one to use in the write that follows.
Existing RequireChangeable(ProcedureContext& context, qint32 futureStatusSys)
{
    Sql query(context.Db(), QStringLiteral("SELECT contact_sys, processed FROM future_statuses "
                                           "WHERE future_status_sys = :key AND "
                                           "organization_sys = :org"));
    query.Bind(QStringLiteral("key"), futureStatusSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("future status %1 is not of organisation %2")
                          .arg(futureStatusSys)
                          .arg(context.OrganizationSys()));
    const Existing existing{futureStatusSys, query.Value(0).toInt()};
    const bool processed = query.Value(1).toInt() == 1;
    RequireMayChangeFutureStatus(context, existing.contactSys);
    // The lock concerns finished records only: a waiting one stays changeable while the switch is
    // on, and an administrator passes in either case. The organisation's switch is read last, only
    // when the first two tests have not already settled the matter.
    if (processed && !context.HasRight(rights::Administrator) &&
        OrganizationSwitch(context.Db(), context.OrganizationSys(),
                           QStringLiteral("DisableEditDeleteFutureStatus")))
        throw Refusal(
            QStringLiteral("future status %1 is processed and locked").arg(futureStatusSys));
    return existing;
}

// The times of a write, and whether they move the record's steps back into the future: a start
// still to come makes it wait again, and so does a return still to come for its return step.
struct Times {
    QString start;
    QString returning;
    int restart = 0;
    int rereturn = 0;
};

Times RequireTimes(ProcedureContext& context, const Arguments& arguments)
{
    Times times;
    times.start = Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDate")));
    times.returning = Sql::DateTimeText(arguments.DateTime(QStringLiteral("ReturningDate")));
    // Equal times pass, so a span of no length is accepted. Only a return before its start is
    // refused, for example 09:00 for a start at 10:00.
    if (times.returning < times.start)
        throw Refusal(
            QStringLiteral("return %1 before start %2").arg(times.returning, times.start));
    const QString now = context.ServerNowText();
    // Now is read once, so both flags are judged against the same moment. With now at 12:00, a
    // span from 11:00 to 13:00 gives restart 0 and rereturn 1, and one from 13:00 to 14:00 gives 1
    // and 1. Because the return is never before the start, restart 1 always comes with rereturn 1.
    times.restart = times.start > now ? 1 : 0;
    times.rereturn = times.returning > now ? 1 : 0;
    return times;
}

// A plain yes or no instead of a refusal, because ExecSetFutureStatus turns a key that does not
// match into a new record. The contact and the organisation must both fit.
bool IsContactsRecord(ProcedureContext& context, qint32 futureStatusSys, qint32 contactSys)
{
    Sql query(context.Db(), QStringLiteral("SELECT 1 FROM future_statuses WHERE "
                                           "future_status_sys = :key AND contact_sys = :contact "
                                           "AND organization_sys = :org"));
    query.Bind(QStringLiteral("key"), futureStatusSys)
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return query.Next();
}

// The checks shared by setting and updating: the named user, the session, and the right over the
// contact in the arguments. This does not cover the contact of a record that already exists, so
// RequireChangeable is still needed before one is overwritten.
void RequireWriter(ProcedureContext& context, const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    RequireOwnSession(context, arguments.Value(QStringLiteral("SessionSys")));
    RequireMayChangeFutureStatus(context, arguments.Int(QStringLiteral("ContactSys")));
}

// The text grows by one condition for each argument that is given, and the binds below repeat the
// same tests, so a placeholder is bound exactly when it is in the text. A new filter needs both
// halves.
rowset::Recordset ExecGetFutureStatuses(ProcedureContext& context, const Arguments& arguments)
{
    QString text = kFutureStatusColumns;
    const QVariant from = DateOrNull(arguments, QStringLiteral("StartDate"));
    const QVariant to = DateOrNull(arguments, QStringLiteral("EndDate"));
    const QVariant key = KeyOrNull(arguments, QStringLiteral("FutureStatusSys"));
    // Two spans overlap when each starts no later than the other ends. Both ends count: for a
    // range from 10:00 to 12:00, a record from 09:00 to 10:00 is included, and so is one starting
    // at 12:00.
    if (!to.isNull())
        text += QStringLiteral(" AND f.start_date <= :to");
    if (!from.isNull())
        text += QStringLiteral(" AND f.date_returning >= :from");
    // The key narrows the result further and does not replace the bounds, so a record outside a
    // given range is not found by its key. Pass NULL bounds to look it up by key alone.
    if (!key.isNull())
        text += QStringLiteral(" AND f.future_status_sys = :key");
    // The key breaks ties between equal starts, which keeps the order stable from call to call.
    text += QStringLiteral(" ORDER BY f.start_date, f.future_status_sys");
    Sql query(context.Db(), text);
    query.Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")));
    if (!to.isNull())
        query.Bind(QStringLiteral("to"), to);
    if (!from.isNull())
        query.Bind(QStringLiteral("from"), from);
    if (!key.isNull())
        query.Bind(QStringLiteral("key"), key);
    query.Exec();
    return DatedRowsetOf(query, FutureStatusDateColumns());
}

// Inserts or replaces one record, depending on whether the key names a record of this contact. The
// checks all come before the write, and the write returns the key in both cases, so settling and
// the answer need not know which one happened.
rowset::Recordset ExecSetFutureStatus(ProcedureContext& context, const Arguments& arguments)
{
    RequireWriter(context, arguments);
    const Times times = RequireTimes(context, arguments);
    // A key that names no record of this contact asks for a new one.
    QVariant key = KeyOrNull(arguments, QStringLiteral("FutureStatusSys"));
    if (!key.isNull() &&
        !IsContactsRecord(context, key.toInt(), arguments.Int(QStringLiteral("ContactSys"))))
        key = QVariant();
    // The lock on processed records and the right over the stored contact matter only when
    // replacing. A key dropped above skips this check, since no existing record will be touched.
    if (!key.isNull())
        RequireChangeable(context, key.toInt());
    // An organisation that has not switched automatic returns on gets the record stored with the
    // flag 0. The request is not refused for it.
    const bool autoReturn = arguments.Flag(QStringLiteral("AutoReturnStatus")) &&
                            OrganizationSwitch(context.Db(), context.OrganizationSys(),
                                               QStringLiteral("AllowAutoFutureStatusUpdate"));
    // Stays NULL for a write that is not part of a synchronisation run. Since it is stored in
    // sync_stamp, such a write also puts a formerly synchronised record out of reach of
    // ExecFutureStatusCleanup, which passes over NULL stamps.
    const QVariant stamp = DateOrNull(arguments, QStringLiteral("DateUpdated"));
    const QString now = context.ServerNowText();
    const QString columns = QStringLiteral(
        "contact_sys = :contact, status_sys = :status, start_date = :start, "
        "date_returning = :returning, comment = :comment, outlook_entry_id = :entry, "
        "company_calendar = :company, auto_return_status = :auto, return_status_sys = :back, "
        "organization_location_sys = :location, account_sys = :account, sync_stamp = :stamp, "
        "date_updated = :updated, updated_by_user_sys = :user");
    // Both statements share most placeholders, so one chain of binds serves them. The insert
    // leaves processed and return_processed to the defaults of the table. The update reopens them
    // only for times still to come: a processed record moved to tomorrow waits again, while one
    // whose start has passed but whose return is ahead keeps processed and reopens only its return
    // step.
    Sql write(context.Db(),
              key.isNull()
                  ? QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                                   "status_sys, start_date, date_returning, comment, "
                                   "outlook_entry_id, company_calendar, auto_return_status, "
                                   "return_status_sys, organization_location_sys, account_sys, "
                                   "sync_stamp, date_updated, updated_by_user_sys) VALUES "
                                   "(:contact, :org, :status, :start, :returning, :comment, "
                                   ":entry, :company, :auto, :back, :location, :account, :stamp, "
                                   ":updated, :user) RETURNING future_status_sys")
                  : QStringLiteral("UPDATE future_statuses SET ") + columns +
                        QStringLiteral(", processed = CASE WHEN :restart = 1 AND processed = 1 "
                                       "THEN 0 ELSE processed END, return_processed = CASE WHEN "
                                       ":rereturn = 1 THEN 0 ELSE return_processed END "
                                       "WHERE future_status_sys = :key "
                                       "RETURNING future_status_sys"));
    write.Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("status"), arguments.Int(QStringLiteral("StatusSys")))
        .Bind(QStringLiteral("start"), times.start)
        .Bind(QStringLiteral("returning"), times.returning)
        .Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")))
        .Bind(QStringLiteral("entry"), EntryIdOrNull(arguments))
        .Bind(QStringLiteral("company"), arguments.Flag(QStringLiteral("CompanyCalendar")) ? 1 : 0)
        .Bind(QStringLiteral("auto"), autoReturn ? 1 : 0)
        .Bind(QStringLiteral("back"), KeyOrNull(arguments, QStringLiteral("ReturnStatusSys")))
        .Bind(QStringLiteral("location"), KeyOrNull(arguments, QStringLiteral("LocationSys")))
        .Bind(QStringLiteral("account"), KeyOrNull(arguments, QStringLiteral("AccountSys")))
        .Bind(QStringLiteral("stamp"), stamp)
        .Bind(QStringLiteral("updated"), stamp.isNull() ? QVariant(now) : stamp)
        .Bind(QStringLiteral("user"), context.UserSys());
    // These placeholders occur in just one of the two statements. The organisation is written on
    // insert only, so replacing a record never moves it to another organisation.
    if (key.isNull()) {
        write.Bind(QStringLiteral("org"), context.OrganizationSys());
    } else {
        write.Bind(QStringLiteral("restart"), times.restart)
            .Bind(QStringLiteral("rereturn"), times.rereturn)
            .Bind(QStringLiteral("key"), key);
    }
    // Scalar runs the statement and reads the key from RETURNING, which is a new key for an insert
    // and the given one for an update.
    const qint32 written = write.Scalar().toInt();
    // Must follow the write, because it judges the stored times. A record entered today for
    // yesterday from 09:00 to 10:00 is marked processed at once instead of being made current
    // late.
    SettlePassedFutureStatuses(context, FutureStatusesOf::Record, written);
    return OneRow({QStringLiteral("FutureStatusSys")}, {written});
}

// Two contacts are checked: RequireWriter covers the one in the arguments and RequireChangeable
// the one stored in the record. Both are needed because the update sets contact_sys and may move
// the record from one to the other.
rowset::Recordset ExecUpdateFutureStatus(ProcedureContext& context, const Arguments& arguments)
{
    RequireWriter(context, arguments);
    const Times times = RequireTimes(context, arguments);
    const Existing existing =
        RequireChangeable(context, arguments.Int(QStringLiteral("FutureStatusSys")));
    // The automatic return, its status, the location and the account are not in the statement and
    // keep their stored values. Clearing sync_stamp takes the record out of the synchronisation's
    // hands, so a later cleanup does not delete what was edited here. The two CASE expressions
    // follow the same rule as in ExecSetFutureStatus.
    Sql(context.Db(),
        QStringLiteral("UPDATE future_statuses SET contact_sys = :contact, status_sys = :status, "
                       "start_date = :start, date_returning = :returning, comment = :comment, "
                       "company_calendar = :company, outlook_entry_id = :entry, "
                       "sync_stamp = NULL, date_updated = :now, updated_by_user_sys = :user, "
                       "processed = CASE WHEN :restart = 1 AND processed = 1 THEN 0 "
                       "ELSE processed END, return_processed = CASE WHEN :rereturn = 1 THEN 0 "
                       "ELSE return_processed END WHERE future_status_sys = :key"))
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("status"), arguments.Int(QStringLiteral("StatusSys")))
        .Bind(QStringLiteral("start"), times.start)
        .Bind(QStringLiteral("returning"), times.returning)
        .Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")))
        .Bind(QStringLiteral("company"), arguments.Flag(QStringLiteral("CompanyCalendar")) ? 1 : 0)
        .Bind(QStringLiteral("entry"), EntryIdOrNull(arguments))
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("restart"), times.restart)
        .Bind(QStringLiteral("rereturn"), times.rereturn)
        .Bind(QStringLiteral("key"), existing.futureStatusSys)
        .Exec();
    // An edit may move a waiting record wholly into the past. The CASE leaves its processed at 0,
    // so this call is what closes it.
    SettlePassedFutureStatuses(context, FutureStatusesOf::Record, existing.futureStatusSys);
    return OneRow({QStringLiteral("Result")}, {1});
}

// A NULL user skips the acting-user check, but the right over the record is still checked by
// RequireChangeable. A NULL key answers 0 without a refusal, whereas a key that is not found in
// the organisation is refused.
rowset::Recordset ExecFutureStatusRemove(ProcedureContext& context, const Arguments& arguments)
{
    if (!arguments.IsNull(QStringLiteral("UserSys")))
        RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    if (arguments.IsNull(QStringLiteral("FutureStatusSys")))
        return OneRow({QStringLiteral("Result")}, {0});
    const Existing existing =
        RequireChangeable(context, arguments.Int(QStringLiteral("FutureStatusSys")));
    // The key alone is enough here because RequireChangeable has already tied the record to the
    // caller's organisation and rights.
    Sql(context.Db(), QStringLiteral("DELETE FROM future_statuses WHERE future_status_sys = :key"))
        .Bind(QStringLiteral("key"), existing.futureStatusSys)
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

// If several records of the contact carry the same id, the one with the highest key is answered.
rowset::Recordset ExecCheckFutureStatus(ProcedureContext& context, const Arguments& arguments)
{
    // An empty id names no appointment: the condition then matches nothing.
    Sql query(context.Db(),
              kFutureStatusColumns + QStringLiteral(" AND f.outlook_entry_id = :entry AND "
                                                    "f.outlook_entry_id <> '' "
                                                    "ORDER BY f.future_status_sys DESC LIMIT 1"));
    query.Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("entry"), arguments.Text(QStringLiteral("OutlookEntryID")))
        .Exec();
    return DatedRowsetOf(query, FutureStatusDateColumns());
}

// Meant to run after a synchronisation has written its records with its own stamp. Records of an
// earlier run that the new one did not write again still carry the old stamp, and those are
// removed. Records without a stamp were not written by a run and stay, as do processed ones, so
// the lock on processed records needs no check here.
rowset::Recordset ExecFutureStatusCleanup(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    // The right is checked once for the contact, since the delete below touches no other contact's
    // records.
    RequireMayChangeFutureStatus(context, contactSys);
    // Only the days count, not the times of day. A start of 3 May 15:00 and an end of 5 May 09:00
    // cover 3 May 00:00 up to, but not including, 6 May 00:00.
    const QDate first = arguments.DateTime(QStringLiteral("StartDate")).date();
    const QDate last = arguments.DateTime(QStringLiteral("EndDate")).date();
    Sql(context.Db(),
        QStringLiteral("DELETE FROM future_statuses WHERE contact_sys = :contact AND "
                       "sync_stamp IS NOT NULL AND sync_stamp <> :stamp AND start_date >= :from "
                       "AND start_date < :to AND processed <> 1"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("stamp"), DateOrNull(arguments, QStringLiteral("DateUpdated")))
        .Bind(QStringLiteral("from"),
              Sql::DateTimeText(QDateTime(first, QTime(0, 0), QTimeZone::utc())))
        .Bind(QStringLiteral("to"),
              Sql::DateTimeText(QDateTime(last.addDays(1), QTime(0, 0), QTimeZone::utc())))
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

// Storage defaults to a transaction because the writers check, write and settle in separate
// statements. Readers pass Autocommit.
Procedure Define(QVector<Parameter> parameters, Handler handler, const QString& refusalColumn,
                 Storage storage = Storage::Transaction)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = storage;
    procedure.handler = handler;
    procedure.refusalColumns = {refusalColumn};
    // Procedures that answer Result get a refusal row of 0, the counterpart of the 1 their
    // handlers give on success. For the others only the column name is set.
    if (refusalColumn == u"Result")
        procedure.refusalRow = {0};
    return procedure;
}

// The parameters both writers take first, in the order of the status dialog's statement.
Parameter Contact()
{
    return Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact);
}
Parameter Status()
{
    return Parameter::Int(QStringLiteral("StatusSys")).Owned(OwnedKey::Status);
}
Parameter Comment()
{
    return Parameter::Text(QStringLiteral("Comment"), 1000).Nullable();
}
// For the writers, where an id may be missing. CheckFutureStatus declares its own required
// parameter, so an empty id reaches its query and finds nothing.
Parameter EntryId()
{
    return Parameter::Text(QStringLiteral("OutlookEntryID"), 1000).Nullable().EmptyIsNull();
}

} // namespace

Procedure GetFutureStatuses()
{
    return Define({Contact(), Parameter::DateTime(QStringLiteral("StartDate")).Nullable(),
                   Parameter::DateTime(QStringLiteral("EndDate")).Nullable(),
                   Parameter::Int(QStringLiteral("FutureStatusSys")).Nullable().Optional()},
                  ExecGetFutureStatuses, QStringLiteral("FutureStatusSys"), Storage::Autocommit);
}

// The key is not declared as owned, because one that matches no record of the contact is not an
// error here but asks for a new record. The last three parameters may be left out.
Procedure SetFutureStatus()
{
    return Define(
        {Contact(), Status(), Parameter::DateTime(QStringLiteral("StartDate")),
         Parameter::DateTime(QStringLiteral("ReturningDate")), Comment(),
         Parameter::Int(QStringLiteral("UserSys")),
         Parameter::Int(QStringLiteral("FutureStatusSys")).Nullable(), EntryId(),
         Parameter::Flag(QStringLiteral("CompanyCalendar")),
         Parameter::Flag(QStringLiteral("AutoReturnStatus")),
         Parameter::Int(QStringLiteral("ReturnStatusSys")).Nullable().OwnedOrNone(OwnedKey::Status),
         Parameter::Int(QStringLiteral("SessionSys")).Nullable(),
         Parameter::Int(QStringLiteral("LocationSys"))
             .Nullable()
             .Optional()
             .OwnedOrNone(OwnedKey::Location),
         Parameter::Int(QStringLiteral("AccountSys"))
             .Nullable()
             .Optional()
             .OwnedOrNone(OwnedKey::Account),
         Parameter::DateTime(QStringLiteral("DateUpdated")).Nullable().Optional()},
        ExecSetFutureStatus, QStringLiteral("FutureStatusSys"));
}

// The key is required, unlike in SetFutureStatus, and the calendar flag comes before the
// mail-client id, the reverse of the order there. Keep each order as it is for callers that pass
// values by position.
Procedure UpdateFutureStatus()
{
    return Define({Contact(), Status(), Parameter::DateTime(QStringLiteral("StartDate")),
                   Parameter::DateTime(QStringLiteral("ReturningDate")), Comment(),
                   Parameter::Int(QStringLiteral("UserSys")),
                   Parameter::Int(QStringLiteral("FutureStatusSys")),
                   Parameter::Flag(QStringLiteral("CompanyCalendar")), EntryId(),
                   Parameter::Int(QStringLiteral("SessionSys")).Nullable()},
                  ExecUpdateFutureStatus, QStringLiteral("Result"));
}

// No contact is passed: the handler takes it from the record, which is also where ownership by the
// organisation is checked.
Procedure FutureStatusRemove()
{
    return Define({Parameter::Int(QStringLiteral("FutureStatusSys")).Nullable().EmptyIsNull(),
                   Parameter::Int(QStringLiteral("UserSys")).Nullable().Optional()},
                  ExecFutureStatusRemove, QStringLiteral("Result"));
}

Procedure CheckFutureStatus()
{
    return Define({Contact(), Parameter::Text(QStringLiteral("OutlookEntryID"), 1000)},
                  ExecCheckFutureStatus, QStringLiteral("FutureStatusSys"), Storage::Autocommit);
}

Procedure FutureStatusCleanup()
{
    return Define({Contact(), Parameter::DateTime(QStringLiteral("StartDate")),
                   Parameter::DateTime(QStringLiteral("EndDate")),
                   Parameter::DateTime(QStringLiteral("DateUpdated"))},
                  ExecFutureStatusCleanup, QStringLiteral("Result"));
}

} // namespace qvserver::procedures
