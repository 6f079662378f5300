/*
 * Searches the log of guest visits, changes a user's ID and signs a guest out. The search reads
 * the log and turns its rows into the client's columns and times. The two writes first establish
 * that the target is a guest, though an administrator may change other users' IDs as well, and
 * throw Refusal before changing anything if it is not. Both writes are declared with transaction
 * storage and a refusal row of zeros, which must match the columns their handlers return.
 */
#include "guests.h"

#include "Arguments.h"
#include "ContactColumns.h"
#include "CurrentStatus.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "ServerLog.h"
#include "Sql.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

// What the client shows as "no time".
const QDateTime kNoTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);

// An open visit has NULL in date_time_out, so its row carries kNoTime instead of a null value.
QVariant TimeOrNone(const QVariant& text)
{
    const QVariant time = WallClock(text);
    return time.isNull() ? QVariant(kNoTime) : time;
}

// The text between the "%" the client puts around it.
QString PatternText(QString pattern)
{
    // " %% ann% " becomes "%% ann%", then " ann%", then " ann", then "ann"; the second trim is
    // needed for blanks that stood inside the signs. A text of nothing but "%" ends up empty, and
    // a "%" in the middle, as in "a%b", stays.
    pattern = pattern.trimmed();
    while (pattern.startsWith(u'%'))
        pattern.remove(0, 1);
    while (pattern.endsWith(u'%'))
        pattern.chop(1);
    return pattern.trimmed();
}

rowset::Recordset ExecSearchGuests(ProcedureContext& context, const Arguments& arguments)
{
    // The filter is one of two fixed texts, so the caller's number itself does not enter the SQL.
    // Values other than 2 and 3 leave it empty and list open and closed visits alike.
    QString filter;
    switch (arguments.Int(QStringLiteral("Filter"))) {
    case 2:
        filter = QStringLiteral(" AND g.date_time_out IS NULL");
        break;
    case 3:
        filter = QStringLiteral(" AND g.date_time_out IS NOT NULL");
        break;
    default:
        break;
    }
    // The left joins keep a visit in the list when the guest has no user row or no status, or when
    // no contact was recorded as the person visited. In that last case the joined name is NULL and
    // COALESCE falls back to the to_see_name text in the log.
    Sql query(
        context.Db(),
        QStringLiteral("SELECT g.guest_log_sys AS \"GuestLogSys\", "
                       "TRIM(c.first_name || ' ' || c.last_name) AS \"ContactName\", "
                       "g.company_name AS \"CompanyName\", "
                       "COALESCE(TRIM(v.first_name || ' ' || v.last_name), g.to_see_name) "
                       "AS \"ToSeeName\", g.date_time_in AS \"DateTimeIn\", "
                       "g.date_time_out AS \"DateTimeOut\", s.status AS \"CurrentStatusName\", "
                       "u.user_sys AS \"UserSys\", c.contact_sys AS \"ContactSys\", "
                       "u.user_id AS \"UserID\" "
                       "FROM guest_log g JOIN contacts c ON c.contact_sys = g.contact_sys "
                       "LEFT JOIN users u ON u.contact_sys = c.contact_sys "
                       "LEFT JOIN contacts v ON v.contact_sys = g.to_see_contact_sys "
                       "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys "
                       "LEFT JOIN statuses s ON s.status_sys = cs.status_sys "
                       "WHERE g.organization_sys = :org AND g.date_time_in >= :first "
                       "AND g.date_time_in < :after "
                       "AND lower(c.first_name || ' ' || c.last_name) LIKE lower(:pattern) "
                       "ESCAPE '\\'") +
            filter + QStringLiteral(" ORDER BY g.date_time_in DESC, g.guest_log_sys DESC"));
    // The upper bound is exclusive and lies 60 seconds after LastDay. With LastDay 17:30:00, a
    // visit at 17:30:45 is found and one at 17:31:00 is not.
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("first"), arguments.DateTime(QStringLiteral("FirstDay")))
        .Bind(QStringLiteral("after"), arguments.DateTime(QStringLiteral("LastDay")).addSecs(60))
        .Bind(QStringLiteral("pattern"),
              ContainsPattern(PatternText(arguments.Text(QStringLiteral("Pattern")))))
        .Exec();
    // This is the order of the answer, which differs from the select list, so the values are
    // fetched by name. An entry must match an alias in the query: QSqlRecord gives an invalid
    // value for a name it does not know.
    static const QStringList columns = {
        QStringLiteral("ContactName"), QStringLiteral("CompanyName"),
        QStringLiteral("ToSeeName"),   QStringLiteral("DateTimeIn"),
        QStringLiteral("DateTimeOut"), QStringLiteral("CurrentStatusName"),
        QStringLiteral("UserSys"),     QStringLiteral("ContactSys"),
        QStringLiteral("UserID"),      QStringLiteral("GuestLogSys")};
    rowset::Recordset rows(columns);
    while (query.Next()) {
        const QSqlRecord record = query.Query().record();
        QVector<QVariant> values;
        for (const QString& column : columns) {
            const QVariant value = record.value(column);
            // The prefix picks out DateTimeIn and DateTimeOut. A new column whose name starts with
            // "DateTime" would be converted as well.
            values << (column.startsWith(u"DateTime") ? TimeOrNone(value) : value);
        }
        rows.AddRow(values);
    }
    return rows;
}

// Looks at the user key alone, without the organisation; UpdateUserID declares that key as an
// owned user.
bool IsGuest(ProcedureContext& context, qint32 userSys)
{
    Sql guest(context.Db(), QStringLiteral("SELECT guest FROM users WHERE user_sys = :user"));
    return guest.Bind(QStringLiteral("user"), userSys).Scalar().toInt() == 1;
}

rowset::Recordset ExecUpdateUserID(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    // The right is checked first, so the guest lookup runs just for callers who are not
    // administrators.
    if (!context.HasRight(rights::Administrator) && !IsGuest(context, userSys))
        throw Refusal(QStringLiteral("user %1 is no guest").arg(userSys));
    const QStringList columns = {QStringLiteral("UserCount"), QStringLiteral("UserUpdated")};
    // Reset takes precedence: a UserID sent along with it is ignored. The answer is UserUpdated 1
    // even if the ID was already NULL.
    if (arguments.Flag(QStringLiteral("ResetID"))) {
        Sql(context.Db(), QStringLiteral("UPDATE users SET user_id = NULL WHERE user_sys = :user"))
            .Bind(QStringLiteral("user"), userSys)
            .Exec();
        return OneRow(columns, {0, 1});
    }
    // A blank ID changes nothing and answers 0, 0. Clearing an ID takes ResetID.
    const QString id = arguments.Text(QStringLiteral("UserID")).trimmed();
    if (id.isEmpty())
        return OneRow(columns, {0, 0});
    // The user itself is left out of the count, so saving an unchanged ID again is not taken for a
    // clash.
    const int holders =
        Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = :org "
                                         "AND user_id = :id AND user_sys <> :user"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("id"), id)
            .Bind(QStringLiteral("user"), userSys)
            .Scalar()
            .toInt();
    // With one other holder the row is UserCount 1, UserUpdated 0, which a client can tell from
    // the 0, 0 of a blank ID.
    if (holders > 0)
        return OneRow(columns, {holders, 0});
    Sql(context.Db(), QStringLiteral("UPDATE users SET user_id = :id WHERE user_sys = :user"))
        .Bind(QStringLiteral("id"), id)
        .Bind(QStringLiteral("user"), userSys)
        .Exec();
    return OneRow(columns, {0, 1});
}

// The guest's contact: the one given, else the given user's.
qint32 GuestContact(ProcedureContext& context, const Arguments& arguments)
{
    // The user key counts only when the contact key is below 1. Contact 12 with user 7 looks for
    // contact 12 alone; contact 0 with user 7 finds user 7's contact. In both cases the user row
    // must be a guest of the session's organisation.
    Sql guest(context.Db(),
              QStringLiteral("SELECT contact_sys FROM users WHERE guest = 1 "
                             "AND organization_sys = :org AND (contact_sys = :contact "
                             "OR (:contact < 1 AND user_sys = :user))"));
    const QVariant contact =
        guest.Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
            .Bind(QStringLiteral("user"), arguments.Int(QStringLiteral("UserSys")))
            .Scalar();
    // No guest matched, so this throws before ExecGuestLogin has written anything.
    if (contact.isNull())
        throw Refusal(QStringLiteral("contact %1 (user %2) is no guest")
                          .arg(arguments.Int(QStringLiteral("ContactSys")))
                          .arg(arguments.Int(QStringLiteral("UserSys"))));
    return contact.toInt();
}

rowset::Recordset ExecGuestLogin(ProcedureContext& context, const Arguments& arguments)
{
    const QString action = arguments.Text(QStringLiteral("Action")).trimmed();
    // "out" and "Out" are accepted too; another action is refused before a guest is looked up.
    if (action.compare(QStringLiteral("OUT"), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("guest action %1 unknown").arg(LogText(action)));
    const qint32 contactSys = GuestContact(context, arguments);
    // Taken once, so the visit's sign-out and the Out status carry the same time.
    const QString now = context.ServerNowText();
    // The IS NULL condition keeps the times of visits already closed. A guest without an open
    // visit changes no log row, yet still gets the Out status and Result 1.
    Sql(context.Db(), QStringLiteral("UPDATE guest_log SET date_time_out = :now "
                                     "WHERE contact_sys = :contact AND date_time_out IS NULL"))
        .Bind(QStringLiteral("now"), now)
        .Bind(QStringLiteral("contact"), contactSys)
        .Exec();
    WriteOutStatus(context, contactSys, now);
    return OneRow({QStringLiteral("Result")}, {1});
}

} // namespace

// Both times are required, while the pattern may be missing and the filter then defaults to 0,
// which lists visits whether signed out or not.
Procedure SearchGuests()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("Pattern"), 1000).Nullable().Optional(),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::DateTime(QStringLiteral("FirstDay")),
        Parameter::DateTime(QStringLiteral("LastDay")),
        Parameter::Int(QStringLiteral("Filter")).Nullable().Optional(0)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecSearchGuests;
    procedure.refusalColumns = {QStringLiteral("GuestLogSys"), QStringLiteral("ContactName")};
    return procedure;
}

// The transaction keeps the count of other holders and the update that depends on it in one unit
// of work. The refusal row 0, 0 has the same values as the answer to a blank ID.
Procedure UpdateUserID()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
                            Parameter::Text(QStringLiteral("UserID"), 30).Nullable().Optional(),
                            Parameter::Flag(QStringLiteral("ResetID")).Optional(0)};
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecUpdateUserID;
    procedure.refusalColumns = {QStringLiteral("UserCount"), QStringLiteral("UserUpdated")};
    procedure.refusalRow = {0, 0};
    return procedure;
}

// Either key may be "none", as GuestContact needs just one of them to find the guest.
// OrganizationSys is declared but not read by the handler, which uses the session's organisation.
Procedure GuestLogin()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("Action"), 10),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("UserSys")).OwnedOrNone(OwnedKey::User),
        Parameter::Int(QStringLiteral("ContactSys")).OwnedOrNone(OwnedKey::Contact)};
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecGuestLogin;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
