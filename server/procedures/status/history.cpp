/*
 * Reads and edits the entries of status_history for one contact at a time. The two readers require
 * the right to review the contact's history, and the editing procedure requires the right to edit
 * it. An entry is never deleted from the table here: removal clears current_value, and the readers
 * differ in whether they filter on that. The functions at the end bind each handler to its
 * parameter list, where ownership of contacts, statuses, accounts and locations is declared.
 */
#include "history.h"

#include "Arguments.h"
#include "CurrentStatus.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "StatusRights.h"

namespace qvserver::procedures
{
namespace
{

// The numbers are what callers send as the Action argument, so they must not be renumbered. Any
// other value is refused by ExecUpdateStatusHistory.
enum Action { Add = 1, Change = 2, Delete = 3 };

// Finds the last entry strictly before the given moment: with entries at 08:00 and 09:00, asking
// for 09:00 gives the one from 08:00. Of two entries with the same time the higher key wins.
// Without CurrentOnly, entries whose current_value has been cleared can be the answer too. No
// earlier entry gives an empty rowset.
rowset::Recordset ExecGetPreviousStatus(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    RequireMayReviewHistory(context, contactSys);
    Sql query(context.Db(),
              QStringLiteral("SELECT h.status_history_sys AS \"StatusHistorySys\", "
                             "h.status_sys AS \"StatusSys\", s.status AS \"Status\", "
                             "h.paid AS \"Paid\", h.time_stamp AS \"TimeStamp\" "
                             "FROM status_history h JOIN statuses s ON s.status_sys = h.status_sys "
                             "WHERE h.contact_sys = :contact AND h.time_stamp < :at ") +
                  (arguments.Flag(QStringLiteral("CurrentOnly"))
                       ? QStringLiteral("AND h.current_value = 1 ")
                       : QString()) +
                  QStringLiteral("ORDER BY h.time_stamp DESC, h.status_history_sys DESC LIMIT 1"));
    query.Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("at"), Sql::DateTimeText(arguments.DateTime(QStringLiteral("At"))))
        .Exec();
    return DatedRowsetOf(query, {QStringLiteral("TimeStamp")});
}

// Lists the contact's entries in a span, oldest first. Entries with a cleared current_value are
// included, and the CurrentValue column lets the reader tell them apart. The name of whoever made
// the change comes through left joins, so an entry without a known user still appears, with an
// empty name.
rowset::Recordset ExecGetReportTimeAndAttendance(ProcedureContext& context,
                                                 const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    RequireMayReviewHistory(context, contactSys);
    // The end is given to the minute and counts through its last second.
    const QDateTime end = arguments.DateTime(QStringLiteral("EndDateTime"));
    // Drops the seconds and adds one minute, giving a bound that is itself excluded. An end of
    // 17:30 or 17:30:45 becomes 17:31:00, so an entry at 17:30:59 still counts and one at 17:31:00
    // does not.
    const QDateTime endMinute = end.addSecs(-end.time().second()).addSecs(60);
    Sql query(context.Db(),
              QStringLiteral("SELECT h.status_history_sys AS \"StatusHistorySys\", "
                             "h.contact_sys AS \"ContactSys\", h.status_sys AS \"StatusSys\", "
                             "s.status_type_sys AS \"StatusTypeSys\", s.status AS \"Status\", "
                             "h.paid AS \"Paid\", h.modified AS \"Modified\", "
                             "h.current_value AS \"CurrentValue\", h.time_stamp AS \"timeStamp\", "
                             "h.date_returning AS \"DateReturning\", h.comment AS \"Comment\", "
                             "COALESCE(h.account_sys, 0) AS \"AccountSys\", "
                             "COALESCE(h.organization_location_sys, 0) AS \"LocationSys\", "
                             "TRIM(COALESCE(c.first_name, '') || ' ' || COALESCE(c.last_name, '')) "
                             "AS \"ChangedByName\" "
                             "FROM status_history h JOIN statuses s ON s.status_sys = h.status_sys "
                             "LEFT JOIN users u ON u.user_sys = h.changed_by_user_sys "
                             "LEFT JOIN contacts c ON c.contact_sys = u.contact_sys "
                             "WHERE h.contact_sys = :contact AND h.time_stamp >= :from "
                             "AND h.time_stamp < :to ORDER BY h.time_stamp, h.status_history_sys"));
    query.Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("from"),
              Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDateTime"))))
        .Bind(QStringLiteral("to"), Sql::DateTimeText(endMinute))
        .Exec();
    // These must be the aliases from the SELECT, including the small first letter of timeStamp,
    // which differs from the alias in ExecGetPreviousStatus.
    return DatedRowsetOf(query, {QStringLiteral("timeStamp"), QStringLiteral("DateReturning")});
}

// The contact of an entry of the caller's organisation.
qint32 EntryContact(ProcedureContext& context, qint32 statusHistorySys)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT contact_sys FROM status_history WHERE "
                             "status_history_sys = :key AND organization_sys = :org"));
    // Scalar yields NULL when no row matches, so an unknown key and a key of another organisation
    // end in the same refusal.
    const QVariant contact = query.Bind(QStringLiteral("key"), statusHistorySys)
                                 .Bind(QStringLiteral("org"), context.OrganizationSys())
                                 .Scalar();
    if (contact.isNull())
        throw Refusal(QStringLiteral("status history entry %1 is not of organisation %2")
                          .arg(statusHistorySys)
                          .arg(context.OrganizationSys()));
    return contact.toInt();
}

// The parameters are declared nullable because a removal does without them. Adding and changing
// call this before using the values, and the first one missing is named in the refusal.
void RequireEntryValues(const Arguments& arguments)
{
    for (const QString& name :
         {QStringLiteral("ContactSys"), QStringLiteral("StatusSys"), QStringLiteral("ActionTime")})
        if (arguments.IsNull(name))
            throw Refusal(QStringLiteral("@%1 is needed to add or change an entry").arg(name));
}

// Adds, changes or removes one entry. Removal is handled first because it needs only the entry's
// key, while the other two need a contact, a status and a time. Whichever path is taken, the right
// to edit is checked against the contact the entry belongs to or will belong to.
rowset::Recordset ExecUpdateStatusHistory(ProcedureContext& context, const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    const int action = arguments.Int(QStringLiteral("Action"));
    const qint32 key = arguments.Int(QStringLiteral("StatusHistorySys"));
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    if (action == Delete) {
        // The contact is taken from the stored entry, as the argument may be NULL or name someone
        // else. The lookup also refuses an entry outside the caller's organisation.
        RequireMayEditHistory(context, EntryContact(context, key));
        // The row is kept with current_value 0, along with the user and session that removed it,
        // so the change can still be traced. GetPreviousStatus passes over it by default.
        Sql(context.Db(), QStringLiteral("UPDATE status_history SET current_value = 0, "
                                         "changed_by_user_sys = :user, session_sys = :session "
                                         "WHERE status_history_sys = :key"))
            .Bind(QStringLiteral("user"), context.UserSys())
            .Bind(QStringLiteral("session"), context.SessionSys())
            .Bind(QStringLiteral("key"), key)
            .Exec();
        return OneRow({QStringLiteral("Result")}, {1});
    }
    if (action != Add && action != Change)
        throw Refusal(QStringLiteral("unknown action %1").arg(action));
    RequireEntryValues(arguments);
    // The right below is checked for the contact in the arguments. Without this match it could be
    // granted for one contact while the entry of another was changed. It also means that a change
    // cannot move an entry to a different contact.
    if (action == Change && EntryContact(context, key) != contactSys)
        throw Refusal(QStringLiteral("status history entry %1 is not of contact %2")
                          .arg(key)
                          .arg(contactSys));
    RequireMayEditHistory(context, contactSys);
    // The insert selects from statuses, so the organisation and the paid flag come from the status
    // itself and not from the caller, and a status that does not exist would insert nothing. The
    // update looks up paid again, since the new status may differ from the old one in that. Both
    // set modified to 1, which marks the entry as edited by hand.
    const QString text =
        action == Add
            ? QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, "
                             "status_sys, time_stamp, comment, organization_location_sys, "
                             "account_sys, paid, modified, changed_by_user_sys, session_sys) "
                             "SELECT :contact, s.organization_sys, s.status_sys, :time, :comment, "
                             ":location, :account, s.paid, 1, :user, :session "
                             "FROM statuses s WHERE s.status_sys = :status")
            : QStringLiteral("UPDATE status_history SET status_sys = :status, time_stamp = :time, "
                             "comment = :comment, organization_location_sys = :location, "
                             "account_sys = :account, paid = (SELECT s.paid FROM statuses s "
                             "WHERE s.status_sys = :paidStatus), modified = 1, "
                             "changed_by_user_sys = :user, session_sys = :session "
                             "WHERE status_history_sys = :key");
    Sql write(context.Db(), text);
    write.Bind(QStringLiteral("status"), arguments.Int(QStringLiteral("StatusSys")))
        .Bind(QStringLiteral("time"),
              Sql::DateTimeText(arguments.DateTime(QStringLiteral("ActionTime"))))
        .Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")))
        .Bind(QStringLiteral("location"), KeyOrNull(arguments, QStringLiteral("LocationSys")))
        .Bind(QStringLiteral("account"), KeyOrNull(arguments, QStringLiteral("AccountSys")))
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("session"), context.SessionSys());
    // Each statement has placeholders of its own. An addition ignores the StatusHistorySys it was
    // sent. For a change, paidStatus carries the same key as status, so the paid flag always
    // follows the status being written.
    if (action == Add)
        write.Bind(QStringLiteral("contact"), contactSys);
    else
        write.Bind(QStringLiteral("paidStatus"), arguments.Int(QStringLiteral("StatusSys")))
            .Bind(QStringLiteral("key"), key);
    write.Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

} // namespace

// CurrentOnly is 1 when left out, so a caller has to send 0 to have removed entries considered. A
// refusal is answered under the single column Paid.
Procedure GetPreviousStatus()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::DateTime(QStringLiteral("At")),
        Parameter::Flag(QStringLiteral("CurrentOnly")).Optional(1),
    };
    procedure.handler = ExecGetPreviousStatus;
    procedure.refusalColumns = {QStringLiteral("Paid")};
    return procedure;
}

// The handler reads only the contact and the two times. The organisation serves as a check through
// its declared ownership.
Procedure GetReportTimeAndAttendance()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::DateTime(QStringLiteral("StartDateTime")),
        Parameter::DateTime(QStringLiteral("EndDateTime")),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        // A guest's history is read as anyone's: the contact decides.
        Parameter::Flag(QStringLiteral("Guest")).Optional(0),
    };
    procedure.handler = ExecGetReportTimeAndAttendance;
    procedure.refusalColumns = {QStringLiteral("StatusHistorySys")};
    return procedure;
}

// StatusHistorySys has to be sent even for an addition, where its value is not used. The comment
// is limited to 255 characters here, against 1000 for a future status. The transaction holds the
// checks and the write together, and a refusal answers Result 0.
Procedure UpdateStatusHistory()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("Action")),
        Parameter::Int(QStringLiteral("StatusHistorySys")),
        Parameter::Int(QStringLiteral("ContactSys")).Nullable().Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("StatusSys")).Nullable().Owned(OwnedKey::Status),
        Parameter::DateTime(QStringLiteral("ActionTime")).Nullable(),
        Parameter::Text(QStringLiteral("Comment"), 255).Nullable(),
        Parameter::Int(QStringLiteral("UserSys")),
        Parameter::Int(QStringLiteral("AccountSys"))
            .Nullable()
            .Optional()
            .OwnedOrNone(OwnedKey::Account),
        Parameter::Int(QStringLiteral("LocationSys"))
            .Nullable()
            .Optional()
            .OwnedOrNone(OwnedKey::Location),
    };
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecUpdateStatusHistory;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
