/*
 * Sets a contact's current status, writes its receptionist comment and reads its status row back.
 * The three public functions only build a Procedure record, which pairs a parameter list with one
 * of the handlers above them and the rowset to answer on refusal. The handlers take their
 * arguments by the names declared there, so a name has to be spelled alike in both places. Both
 * writing handlers check rights before touching the database and leave by throwing Refusal, and
 * the reading one hands a filter to UserStatusRows.
 */
#include "status.h"

#include "Arguments.h"
#include "CurrentStatus.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusRights.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

// Runs its three checks first and writes last, so a refused call has changed nothing. The user and
// session arguments serve only to be compared with the session's own; what goes into the change is
// taken from the context.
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
    // A null QVariant stands for no return time. A given one is turned into the database's text
    // form here, as the current time is below.
    change.returning =
        arguments.IsNull(QStringLiteral("ReturningDate"))
            ? QVariant()
            : QVariant(Sql::DateTimeText(arguments.DateTime(QStringLiteral("ReturningDate"))));
    change.locationSys = KeyOrNull(arguments, QStringLiteral("LocationSys"));
    change.accountSys = KeyOrNull(arguments, QStringLiteral("AccountSys"));
    change.counter = arguments.Flag(QStringLiteral("Counter"));
    change.userSys = context.UserSys();
    change.sessionSys = context.SessionSys();
    // The moment of the change is the server's clock, since the client sends no time for it.
    change.now = context.ServerNowText();
    WriteCurrentStatus(context.Db(), change);
    return OneRow({QStringLiteral("Result")}, {1});
}

// The receptionist comment of a contact that has a current status: by administrators and
// organisation-wide status managers, and by the contact itself where the organisation allows.
rowset::Recordset ExecInsertUpdateStaticComment(ProcedureContext& context,
                                                const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    // The tests run from left to right, so the organisation's switch is looked up only for a
    // caller who has neither right and is writing to the own contact.
    if (!context.HasRight(rights::Administrator) &&
        !context.HasRight(rights::OrganizationStatusAndCalendar) &&
        !(contactSys == context.ContactSys() &&
          OrganizationSwitch(context.Db(), context.OrganizationSys(),
                             QStringLiteral("AllowReceptionistCommentEdit"))))
        throw Refusal(QStringLiteral("user %1 may not change the receptionist comment of "
                                     "contact %2")
                          .arg(context.UserSys())
                          .arg(contactSys));
    // An UPDATE alone, without an insert: the comment lives in the current status row. A contact
    // without such a row gives 0 affected rows and is refused below instead of being answered with
    // Result 1.
    Sql update(context.Db(), QStringLiteral("UPDATE contact_statuses SET static_comment = :comment "
                                            "WHERE contact_sys = :contact"));
    update.Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")))
        .Bind(QStringLiteral("contact"), contactSys)
        .Exec();
    if (update.RowsAffected() != 1)
        throw Refusal(QStringLiteral("contact %1 has no current status").arg(contactSys));
    return OneRow({QStringLiteral("Result")}, {1});
}

// Narrows the shared status query to one contact. The organisation is part of the filter too, so a
// contact of another one yields no row even when its key exists.
rowset::Recordset ExecGetContactStatus(ProcedureContext& context, const Arguments& arguments)
{
    UserStatusScope scope;
    scope.where = QStringLiteral("c.contact_sys = :contact AND c.organization_sys = :org");
    scope.values = {{QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys"))},
                    {QStringLiteral("org"), context.OrganizationSys()}};
    scope.bias = ClientBias(arguments.Value(QStringLiteral("ClientTimeZoneOffset")));
    // The bias moves the return time into the client's zone; this keeps the time of the update in
    // the server's, so the two times in one row may be in different zones.
    scope.updatedInClientZone = false;
    return UserStatusRows(context, scope);
}

} // namespace

// A refusal answers the same single Result column as success, with 0 in place of the handler's 1,
// so a client can read both alike.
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
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecSetStatus;
    // Holds a parameter's name, not a key: it has to match the ContactSys entry in the list above.
    procedure.boardRowOf = QStringLiteral("ContactSys");
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

// Comment is not nullable here, unlike in SetStatus, and is limited to 100 instead of 1000. An
// empty text is written as it stands and so replaces the earlier comment.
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
    procedure.boardRowOf = QStringLiteral("ContactSys");
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

// Only reads, hence Autocommit and no board row. ClientTimeZoneOffset may be null or left out,
// which is why the handler passes on its raw value instead of asking for an Int.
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
