/*
 * Holds the handlers that set a contact's current status, set its receptionist comment and read
 * its status back, with the functions that declare their parameters, storage mode and refusal
 * answer. A call's arguments are checked against those declarations, then the handler applies the
 * rights rules and throws Refusal when one fails. The two writers check rights before they touch a
 * table and run in a transaction. Status changes go through WriteCurrentStatus, while the
 * receptionist comment is a column of the same contact_statuses row, updated directly.
 */
#include "status.h"

#include "Arguments.h"
#include "CurrentStatus.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"
#include "contacts.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// The largest time-zone bias a client can have, in minutes.
constexpr qint32 kMaxBias = 24 * 60;

// The three checks come before any write: the user named must be the session's own, the session
// named must be the caller's, and the caller must have the right to change this contact. Each
// throws on failure, so the lines after them can rely on all three.
rowset::Recordset ExecSetStatus(ProcedureContext& context, const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    RequireOwnSession(context, arguments.Value(QStringLiteral("SessionSys")));
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    RequireMayChangeStatus(context, contactSys);
    StatusChange change;
    change.contactSys = contactSys;
    change.organizationSys = context.OrganizationSys();
    change.statusSys = arguments.Int(QStringLiteral("StatusSys"));
    change.comment = arguments.Text(QStringLiteral("Comment"));
    // The date is stored as text in the format of the other date columns. A missing one stays a
    // null QVariant, which binds as NULL and so clears the return time of the status before.
    change.returning =
        arguments.IsNull(QStringLiteral("ReturningDate"))
            ? QVariant()
            : QVariant(Sql::DateTimeText(arguments.DateTime(QStringLiteral("ReturningDate"))));
    change.locationSys = KeyOrNull(arguments, QStringLiteral("LocationSys"));
    change.accountSys = KeyOrNull(arguments, QStringLiteral("AccountSys"));
    change.counter = arguments.Flag(QStringLiteral("Counter"));
    // User and session come from the context and not from the arguments. RequireOwnSession lets a
    // null SessionSys pass, and the history row still names the caller's session.
    change.userSys = context.UserSys();
    change.sessionSys = context.SessionSys();
    change.now = context.ServerNowText();
    // Writes the current row and the history row with the same time; the transaction that keeps
    // them together is the one SetStatus asks for.
    WriteCurrentStatus(context.Db(), change);
    return OneRow({QStringLiteral("Result")}, {1});
}

// The receptionist comment of a contact that has a current status: by administrators and
// organisation-wide status managers, and by the contact itself where the organisation allows.
rowset::Recordset ExecInsertUpdateStaticComment(ProcedureContext& context,
                                                const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    // The conditions run from cheap to costly: the organisation's switch is read from the database
    // only when the caller has neither right and the contact is its own.
    if (!context.HasRight(rights::Administrator) &&
        !context.HasRight(rights::OrganizationStatusAndCalendar) &&
        !(contactSys == context.ContactSys() &&
          OrganizationSwitch(context.Db(), context.OrganizationSys(),
                             QStringLiteral("AllowReceptionistCommentEdit"))))
        throw Refusal(QStringLiteral("user %1 may not change the receptionist comment of "
                                     "contact %2")
                          .arg(context.UserSys())
                          .arg(contactSys));
    // Only static_comment changes, so the status, its times and its history stay as they are. In
    // turn WriteCurrentStatus leaves static_comment out of its update, so this comment outlives
    // later status changes.
    Sql update(context.Db(), QStringLiteral("UPDATE contact_statuses SET static_comment = :comment "
                                            "WHERE contact_sys = :contact"));
    update.Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")))
        .Bind(QStringLiteral("contact"), contactSys)
        .Exec();
    // No row is inserted here: a contact without a current status matches nothing, RowsAffected is
    // 0, and the call is refused.
    if (update.RowsAffected() != 1)
        throw Refusal(QStringLiteral("contact %1 has no current status").arg(contactSys));
    return OneRow({QStringLiteral("Result")}, {1});
}

// A wall-clock time of the server's zone as the wall-clock time of a client whose bias
// (universal time = local time + bias) is given in minutes.
QVariant InClientZone(ProcedureContext& context, const QVariant& text, const QVariant& bias)
{
    const QDateTime server = WallClockTime(text);
    // Without a valid date there is nothing to shift, and without a bias the client's zone is
    // unknown, so the server's wall clock is answered unchanged.
    if (!server.isValid() || bias.isNull())
        return WallClock(text);
    // The reading is first placed in the server's zone, which takes daylight saving at that date
    // into account, and then moved by the bias. With a server one hour ahead of universal time and
    // a bias of 300, 15:00 becomes 14:00 universal time and then 09:00 for the client.
    const QDateTime client = QDateTime(server.date(), server.time(), context.settings().timeZone)
                                 .toUTC()
                                 .addSecs(-qint64(bias.toInt()) * 60);
    // The UTC mark only carries the client's clock reading. It does not make the value a universal
    // time, so it must not be converted to another zone again.
    return QDateTime(client.date(), client.time(), Qt::UTC);
}

// The answer is built up in one AnswerRow: the contact's columns first, then those of its status
// in the order they are added here.
rowset::Recordset ExecGetContactStatus(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    const QVariant bias = arguments.Value(QStringLiteral("ClientTimeZoneOffset"));
    // Both ends are allowed: 1440 and -1440 pass, 1441 is refused. A null bias skips the check and
    // leaves the return time in the server's zone.
    if (!bias.isNull() && (bias.toInt() < -kMaxBias || bias.toInt() > kMaxBias))
        throw Refusal(QStringLiteral("time-zone offset %1 out of range").arg(bias.toInt()));
    AnswerRow row;
    AddContactColumns(context, contactSys, row);

    // The left joins keep the contact's row when it has no current status or no user; the columns
    // of the absent side are then NULL. Inner joins would lose the contact altogether.
    Sql status(
        context.Db(),
        QStringLiteral("SELECT s.status_sys AS \"StatusSys\", "
                       "s.status_type_sys AS \"StatusTypeSys\", s.status AS \"Status\", "
                       "s.color_code AS \"ColorCode\", s.column_locked AS \"ColumnLocked\", "
                       "s.default_return_time AS \"DefaultReturnTime\", "
                       "s.default_return_time_duration AS \"DefaultReturnTimeDuration\", "
                       "s.default_return_time_customizable "
                       "AS \"DefaultReturnTimeCustomizable\", cs.counter AS \"Counter\", "
                       "s.counter_customizable AS \"CounterCustomizable\", "
                       "s.require_comment AS \"RequireComment\", cs.comment AS \"Comment\", "
                       "cs.static_comment AS \"StaticComment\", "
                       "cs.date_returning AS \"DateReturning\", "
                       "cs.organization_location_sys AS \"LocationSys\", "
                       "cs.account_sys AS \"AccountSys\", cs.date_updated AS \"DateUpdated\", "
                       "u.user_id AS \"UserID\" "
                       "FROM contacts c "
                       "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys "
                       "LEFT JOIN statuses s ON s.status_sys = cs.status_sys "
                       "LEFT JOIN users u ON u.contact_sys = c.contact_sys "
                       "WHERE c.contact_sys = :contact"));
    status.Bind(QStringLiteral("contact"), contactSys).Exec();
    status.Next();
    // Taken after Next, because a record holds field values only while the query stands on a row.
    const QSqlRecord current = status.Query().record();
    // Counter: whether the current return time runs the countdown, as the change set it.
    row.AddFrom(current, {QStringLiteral("StatusSys"), QStringLiteral("StatusTypeSys"),
                          QStringLiteral("Status"), QStringLiteral("ColorCode"),
                          QStringLiteral("ColumnLocked"), QStringLiteral("DefaultReturnTime"),
                          QStringLiteral("DefaultReturnTimeDuration"),
                          QStringLiteral("DefaultReturnTimeCustomizable"),
                          QStringLiteral("Counter"), QStringLiteral("CounterCustomizable"),
                          QStringLiteral("RequireComment"), QStringLiteral("Comment")});
    // The stored comment goes out under two names with the same value.
    row.Add(QStringLiteral("OriginalComment"), current.value(QStringLiteral("Comment")));
    row.AddFrom(current, {QStringLiteral("StaticComment")});
    row.Add(QStringLiteral("DateReturning"),
            InClientZone(context, current.value(QStringLiteral("DateReturning")), bias));
    row.AddFrom(current, {QStringLiteral("LocationSys"), QStringLiteral("AccountSys")});
    row.Add(QStringLiteral("DateUpdated"), WallClock(current.value(QStringLiteral("DateUpdated"))));
    row.AddFrom(current, {QStringLiteral("UserID")});
    return row.Rowset();
}

} // namespace

// The ownership marks make the dispatcher refuse keys of another organisation before the handler
// runs, so the handler checks only the caller's rights. A refusal answers Result 0 where a success
// answers 1.
Procedure SetStatus()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("StatusSys")).Owned(OwnedKey::Status),
        Parameter::DateTime(QStringLiteral("ReturningDate")).Nullable(),
        Parameter::Text(QStringLiteral("Comment"), 1000).Nullable(),
        // The session's own user and session: the handler refuses any other.
        Parameter::Int(QStringLiteral("UserSys")),
        Parameter::Flag(QStringLiteral("NotificationsWatch")),
        Parameter::Int(QStringLiteral("SessionSys")).Nullable(),
        Parameter::Int(QStringLiteral("LocationSys")).Nullable().OwnedOrNone(OwnedKey::Location),
        Parameter::Int(QStringLiteral("AccountSys")).Nullable().OwnedOrNone(OwnedKey::Account),
        Parameter::Flag(QStringLiteral("Counter")),
    };
    // WriteCurrentStatus writes two tables and leaves the transaction to its caller. Under
    // Autocommit, a failure of the second insert would leave a current status without its history
    // row.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecSetStatus;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

// Unlike in SetStatus, UserSys need not be the caller, since an administrator may edit another
// contact's comment; the handler takes its decision from ContactSys and the context.
Procedure InsertUpdateStaticComment()
{
    Procedure procedure;
    procedure.parameters = {
        // The contact's own user, as the client sends it; the contact decides.
        Parameter::Int(QStringLiteral("UserSys")).OwnedOrNone(OwnedKey::User),
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Text(QStringLiteral("Comment"), 100),
    };
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateStaticComment;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

// The handler only reads, so it needs no transaction. A refusal has the StatusSys column but,
// unlike the two writers, is given no row of values.
Procedure GetContactStatus()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
        Parameter::Int(QStringLiteral("ClientTimeZoneOffset")).Nullable().Optional(),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetContactStatus;
    procedure.refusalColumns = {QStringLiteral("StatusSys")};
    return procedure;
}

} // namespace qvserver::procedures
