/*
 * Reads, saves and deletes company calendars and switches their members on and off. Handlers that
 * take a calendar key go through RequireVisible, or through RequireChangeable, which builds on it,
 * before they touch that calendar; the statements that follow use the key alone and depend on
 * this. The saving of a header also checks the name against other calendars, and creates a
 * calendar when no existing key is given. Each procedure is put together by Define, where the
 * presence of a refusal row marks it as one that writes.
 */
#include "Arguments.h"
#include "CalendarKeys.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"
#include "calendar.h"
#include "futurestatus.h"

namespace qvserver::procedures
{
namespace
{

// A company calendar of the caller's organisation that the caller may use: their own or a
// global one.
struct Calendar {
    // Filled by RequireVisible, so a key taken from here has passed the check, unlike the raw
    // argument.
    qint32 calendarHeaderSys = 0;
    // The stored state, not the one asked for in a save. RequireChangeable decides by it whether
    // the administrator's right is needed.
    bool global = false;
};

// One query tests existence, organisation and ownership together, so a calendar that is missing
// and one that belongs to someone else get the same refusal. Administrators have no way round it:
// another user's own calendar is closed to them as well.
Calendar RequireVisible(ProcedureContext& context, qint32 calendarHeaderSys)
{
    Sql query(context.Db(), QStringLiteral("SELECT global_calendar FROM calendar_headers WHERE "
                                           "calendar_header_sys = :key AND organization_sys = "
                                           ":org AND (global_calendar = 1 OR owner_user_sys = "
                                           ":user)"));
    query.Bind(QStringLiteral("key"), calendarHeaderSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("user"), context.UserSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("calendar %1 is not one user %2 may use")
                          .arg(calendarHeaderSys)
                          .arg(context.UserSys()));
    return {calendarHeaderSys, query.Value(0).toInt() == 1};
}

// The text in what completes the message: "delete" for user 7 gives "user 7 may not delete: a
// global calendar".
void RequireAdministratorFor(ProcedureContext& context, const char* what)
{
    if (!context.HasRight(rights::Administrator))
        throw Refusal(QStringLiteral("user %1 may not %2: a global calendar")
                          .arg(context.UserSys())
                          .arg(QLatin1StringView(what)));
}

// A calendar the caller may change: their own, or a global one for an administrator.
Calendar RequireChangeable(ProcedureContext& context, qint32 calendarHeaderSys, const char* what)
{
    // Visibility is settled first, so a calendar that is not global and gets past this line is the
    // caller's own and needs no further right.
    const Calendar calendar = RequireVisible(context, calendarHeaderSys);
    if (calendar.global)
        RequireAdministratorFor(context, what);
    return calendar;
}

// The arguments are not read: the session's organisation and user decide what is listed, whatever
// UserSys the call names. Sorting by the case-folded key puts "alpha" before "Beta", which plain
// text order might not.
rowset::Recordset ExecGetCalendarHeaders(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT calendar_header_sys AS \"CalendarHeaderSys\", "
                             "calendar_name AS \"CalendarName\", "
                             "global_calendar AS \"GlobalCalendar\" FROM calendar_headers "
                             "WHERE organization_sys = :org AND (global_calendar = 1 OR "
                             "owner_user_sys = :user) "
                             "ORDER BY calendar_name_key, calendar_header_sys"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("user"), context.UserSys())
        .Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetCalendarDetails(ProcedureContext& context, const Arguments& arguments)
{
    // The member query has no condition on organisation or owner, so this check is what keeps
    // other calendars' members out.
    const Calendar calendar =
        RequireVisible(context, arguments.Int(QStringLiteral("CalendarHeaderSys")));
    Sql query(context.Db(), QStringLiteral("SELECT contact_sys AS \"ContactSys\" FROM "
                                           "calendar_details WHERE calendar_header_sys = :key "
                                           "ORDER BY contact_sys"));
    query.Bind(QStringLiteral("key"), calendar.calendarHeaderSys).Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetCalendarDisplay(ProcedureContext& context, const Arguments& arguments)
{
    const Calendar calendar =
        RequireVisible(context, arguments.Int(QStringLiteral("CalendarHeaderSys")));
    // The text from FutureStatusRows has to provide the aliases f and c, which the added
    // conditions and the order use. Both ends of the range count: with a range starting at 08:00,
    // a status that returns at exactly 08:00 is still shown.
    Sql query(context.Db(),
              FutureStatusRows() +
                  QStringLiteral(" JOIN calendar_details d ON d.contact_sys = f.contact_sys "
                                 "WHERE d.calendar_header_sys = :key AND "
                                 "f.company_calendar = 1 AND f.start_date <= :to AND "
                                 "f.date_returning >= :from "
                                 "ORDER BY f.start_date, c.last_name, c.first_name, "
                                 "f.future_status_sys"));
    query.Bind(QStringLiteral("key"), calendar.calendarHeaderSys)
        .Bind(QStringLiteral("from"),
              Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDate"))))
        .Bind(QStringLiteral("to"),
              Sql::DateTimeText(arguments.DateTime(QStringLiteral("EndDate"))))
        .Exec();
    return DatedRowsetOf(query, FutureStatusDateColumns());
}

// Three outcomes share these two columns: 0 with the key when done, 1 with key 0 when the name is
// taken, and -1 with 0 from the procedure's refusal row.
rowset::Recordset HeaderAnswer(int exists, qint32 calendarHeaderSys)
{
    return OneRow({QStringLiteral("CalHeaderExists"), QStringLiteral("CalendarHeaderSys")},
                  {exists, calendarHeaderSys});
}

// True when another calendar the name would be confused with already has it: one of the
// caller's own or a global one; for a global calendar, which everyone sees, any of the
// organisation's.
bool NameTaken(ProcedureContext& context, const QString& nameKey, bool global, qint32 self)
{
    // Leaving out self lets a calendar be saved under its present name; for a new one self is -1
    // and shuts nothing out. If user 7 saves "Team" as their own, another user's own "team" does
    // not count, but with :global at 1 the last condition holds for every row and it does.
    Sql query(context.Db(), QStringLiteral("SELECT 1 FROM calendar_headers WHERE "
                                           "organization_sys = :org AND calendar_name_key = "
                                           ":name AND calendar_header_sys <> :self AND "
                                           "(global_calendar = 1 OR owner_user_sys = :user OR "
                                           ":global = 1)"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("name"), nameKey)
        .Bind(QStringLiteral("self"), self)
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("global"), global ? 1 : 0)
        .Exec();
    return query.Next();
}

rowset::Recordset SaveHeader(ProcedureContext& context, const Arguments& arguments, qint32 key)
{
    // Trimmed before the test, so a name of spaces alone is refused as empty.
    const QString name = arguments.Text(QStringLiteral("CalendarName")).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("a calendar needs a name"));
    const bool global = arguments.Flag(QStringLiteral("GlobalCalendar"));
    // This test looks at the state asked for, and RequireChangeable below at the stored one.
    // Between them, the administrator's right is needed both to turn one's own calendar global and
    // to take a global one back.
    if (global)
        RequireAdministratorFor(context, "save");
    if (key > 0)
        RequireChangeable(context, key, "save");
    // The folded name is used for the comparison and stored beside the name as typed, so "Sales"
    // and "SALES" both become "sales" and clash. Both uses must fold in the same way.
    const QString nameKey = name.toCaseFolded();
    // A taken name is an ordinary answer and not a refusal, and nothing has been written by then.
    if (NameTaken(context, nameKey, global, key))
        return HeaderAnswer(1, 0);
    // A key above 0 updates, anything else creates. While a calendar stays global its owner is
    // left alone: if administrator 9 renames a global calendar owned by user 7, it remains with
    // user 7.
    if (key > 0) {
        // A calendar that stops being global becomes the saver's own.
        Sql(context.Db(),
            QStringLiteral("UPDATE calendar_headers SET calendar_name = :name, "
                           "calendar_name_key = :nameKey, global_calendar = :global, "
                           "owner_user_sys = CASE WHEN :global = 1 THEN owner_user_sys "
                           "ELSE :user END WHERE calendar_header_sys = :key"))
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("nameKey"), nameKey)
            .Bind(QStringLiteral("global"), global ? 1 : 0)
            .Bind(QStringLiteral("user"), context.UserSys())
            .Bind(QStringLiteral("key"), key)
            .Exec();
        return HeaderAnswer(0, key);
    }
    // RETURNING hands back the new key from the INSERT itself, so no second query has to find the
    // row. The creator is stored as owner for a global calendar too.
    const qint32 created =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO calendar_headers (organization_sys, owner_user_sys, "
                           "calendar_name, calendar_name_key, global_calendar) VALUES (:org, "
                           ":user, :name, :nameKey, :global) RETURNING calendar_header_sys"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("user"), context.UserSys())
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("nameKey"), nameKey)
            .Bind(QStringLiteral("global"), global ? 1 : 0)
            .Scalar()
            .toInt();
    return HeaderAnswer(0, created);
}

rowset::Recordset ExecInsertUpdateCalendarHeaders(ProcedureContext& context,
                                                  const Arguments& arguments)
{
    // Applies to both actions, before either is chosen. The steps after it take the user from the
    // session and not from the argument.
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    const qint32 key = arguments.Int(QStringLiteral("CalendarHeaderSys"));
    const qint32 action = arguments.Int(QStringLiteral("Action"));
    if (action == 1)
        return SaveHeader(context, arguments, key);
    if (action != 0)
        throw Refusal(QStringLiteral("calendar action %1 is neither 0 nor 1").arg(action));
    // Deleting needs the same rights as changing. The name and the global flag must be sent with
    // this action too, but are not read.
    const Calendar calendar = RequireChangeable(context, key, "delete");
    Sql(context.Db(),
        QStringLiteral("DELETE FROM calendar_headers WHERE calendar_header_sys = :key"))
        .Bind(QStringLiteral("key"), calendar.calendarHeaderSys)
        .Exec();
    return HeaderAnswer(0, calendar.calendarHeaderSys);
}

rowset::Recordset ExecInsertUpdateCalendarDetails(ProcedureContext& context,
                                                  const Arguments& arguments)
{
    // One check covers the whole list, since every key in it concerns the same calendar.
    const Calendar calendar = RequireChangeable(
        context, arguments.Int(QStringLiteral("CalendarHeaderSys")), "change the members of");
    // Each key flips one membership, so a key handed out twice would undo itself; the loop counts
    // on KeysOf giving each key once.
    for (const qint32 contactSys : KeysOf(arguments.Text(QStringLiteral("Contacts")), u'|')) {
        // A contact of another organisation is skipped without failing the call, and the rest of
        // the list still takes effect.
        if (!InOrganization(context.Db(), OwnedKey::Contact, contactSys, context.OrganizationSys()))
            continue;
        // The DELETE doubles as the test for membership. With 12 a member and 40 not, '12|40|'
        // removes 12 and adds 40, and sending the same list again puts both back as they were.
        Sql removed(context.Db(), QStringLiteral("DELETE FROM calendar_details WHERE "
                                                 "calendar_header_sys = :key AND contact_sys = "
                                                 ":contact"));
        removed.Bind(QStringLiteral("key"), calendar.calendarHeaderSys)
            .Bind(QStringLiteral("contact"), contactSys)
            .Exec();
        // A removed row means the contact was a member and is now out; going on to the INSERT
        // would add it straight back.
        if (removed.RowsAffected() > 0)
            continue;
        Sql(context.Db(), QStringLiteral("INSERT INTO calendar_details (calendar_header_sys, "
                                         "contact_sys, organization_sys) VALUES (:key, "
                                         ":contact, :org)"))
            .Bind(QStringLiteral("key"), calendar.calendarHeaderSys)
            .Bind(QStringLiteral("contact"), contactSys)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
    }
    // The answer is 1 even when every contact was passed over, so it does not tell how many
    // memberships changed.
    return OneRow({QStringLiteral("Result")}, {1});
}

// Company calendars change nothing the board shows.
Procedure Define(QVector<Parameter> parameters, Handler handler, QStringList refusalColumns,
                 QVector<QVariant> refusalRow = {})
{
    // Whether refusalRow is empty decides more than the refusal: without one the procedure runs in
    // autocommit, with one it runs in a transaction and has keepsBoard set. A new procedure that
    // writes must therefore pass a row, or its statements would not be held together.
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.handler = handler;
    // Has to stay ahead of the std::move of refusalRow below, after which the row can no longer be
    // tested.
    procedure.storage = refusalRow.isEmpty() ? Storage::Autocommit : Storage::Transaction;
    procedure.keepsBoard = !refusalRow.isEmpty();
    procedure.refusalColumns = std::move(refusalColumns);
    procedure.refusalRow = std::move(refusalRow);
    return procedure;
}

// Carries no ownership mark, so the parameter does not vouch for the calendar; the handlers do
// that through RequireVisible or RequireChangeable.
Parameter Header()
{
    return Parameter::Int(QStringLiteral("CalendarHeaderSys"));
}

} // namespace

Procedure GetCalendarHeaders()
{
    // UserSys may be null because the handler goes by the session's user.
    return Define({Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                   Parameter::Int(QStringLiteral("UserSys")).Nullable()},
                  ExecGetCalendarHeaders,
                  {QStringLiteral("CalendarHeaderSys"), QStringLiteral("CalendarName"),
                   QStringLiteral("GlobalCalendar")});
}

Procedure GetCalendarDetails()
{
    return Define({Header()}, ExecGetCalendarDetails, {QStringLiteral("ContactSys")});
}

Procedure GetCalendarDisplay()
{
    return Define({Header(), Parameter::DateTime(QStringLiteral("StartDate")),
                   Parameter::DateTime(QStringLiteral("EndDate"))},
                  ExecGetCalendarDisplay, {QStringLiteral("FutureStatusSys")});
}

Procedure InsertUpdateCalendarHeaders()
{
    // The -1 in the refusal row sets a refusal apart from 0 for done and 1 for a name already
    // taken.
    return Define(
        {Header(), Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
         Parameter::Int(QStringLiteral("UserSys")),
         Parameter::Text(QStringLiteral("CalendarName"), 35),
         Parameter::Flag(QStringLiteral("GlobalCalendar")),
         Parameter::Int(QStringLiteral("Action"))},
        ExecInsertUpdateCalendarHeaders,
        {QStringLiteral("CalHeaderExists"), QStringLiteral("CalendarHeaderSys")}, {-1, 0});
}

Procedure InsertUpdateCalendarDetails()
{
    // Result is 0 on a refusal, against the 1 of a finished call.
    return Define({Header(), Parameter::Text(QStringLiteral("Contacts"), 8000)},
                  ExecInsertUpdateCalendarDetails, {QStringLiteral("Result")}, {0});
}

} // namespace qvserver::procedures
