#include "status.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

bool SharesGroup(ProcedureContext& context, qint32 contactSys)
{
    Sql shared(context.Db(),
               QStringLiteral("SELECT 1 FROM group_members mine JOIN group_members theirs "
                              "ON theirs.group_sys = mine.group_sys "
                              "WHERE mine.contact_sys = :me AND theirs.contact_sys = :contact"));
    shared.Bind(QStringLiteral("me"), context.ContactSys())
        .Bind(QStringLiteral("contact"), contactSys)
        .Exec();
    return shared.Next();
}

// The caller's own contact, or one its rights reach.
void RequireMayChange(ProcedureContext& context, qint32 contactSys)
{
    if (contactSys == context.ContactSys() ||
        context.HasRight(rights::OrganizationStatusAndCalendar) ||
        (context.HasRight(rights::GroupStatusChanges) && SharesGroup(context, contactSys)))
        return;
    throw Refusal(QStringLiteral("user %1 may not change the status of contact %2")
                      .arg(context.UserSys())
                      .arg(contactSys));
}

// A location or account key, NULL for none (NULL, 0 or less); the dispatcher has refused one of
// another organisation.
QVariant KeyOrNull(const Arguments& arguments, const QString& name)
{
    if (arguments.IsNull(name) || arguments.Int(name) < 1)
        return {};
    return arguments.Int(name);
}

rowset::Recordset ExecSetStatus(ProcedureContext& context, const Arguments& arguments)
{
    if (arguments.Int(QStringLiteral("UserSys")) != context.UserSys())
        throw Refusal(QStringLiteral("@UserSys %1 is not the session's user %2")
                          .arg(arguments.Int(QStringLiteral("UserSys")))
                          .arg(context.UserSys()));
    if (!arguments.IsNull(QStringLiteral("SessionSys")) &&
        arguments.Int(QStringLiteral("SessionSys")) != context.SessionSys())
        throw Refusal(QStringLiteral("@SessionSys %1 is not the caller's session")
                          .arg(arguments.Int(QStringLiteral("SessionSys"))));
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    RequireMayChange(context, contactSys);
    const qint32 statusSys = arguments.Int(QStringLiteral("StatusSys"));
    const QVariant location = KeyOrNull(arguments, QStringLiteral("LocationSys"));
    const QVariant account = KeyOrNull(arguments, QStringLiteral("AccountSys"));
    const QVariant returning =
        arguments.IsNull(QStringLiteral("ReturningDate"))
            ? QVariant()
            : QVariant(Sql::DateTimeText(arguments.DateTime(QStringLiteral("ReturningDate"))));
    const QString comment = arguments.Text(QStringLiteral("Comment"));
    const int counter = arguments.Flag(QStringLiteral("Counter")) ? 1 : 0;
    const QString now = context.ServerNowText();

    Sql(context.Db(),
        QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, status_sys, "
                       "comment, date_returning, organization_location_sys, account_sys, counter, "
                       "date_updated, updated_by_user_sys) VALUES (:contact, :org, :status, "
                       ":comment, :returning, :location, :account, :counter, :now, :user) "
                       "ON CONFLICT (contact_sys) DO UPDATE SET status_sys = excluded.status_sys, "
                       "comment = excluded.comment, date_returning = excluded.date_returning, "
                       "organization_location_sys = excluded.organization_location_sys, "
                       "account_sys = excluded.account_sys, counter = excluded.counter, "
                       "date_updated = excluded.date_updated, "
                       "updated_by_user_sys = excluded.updated_by_user_sys"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("status"), statusSys)
        .Bind(QStringLiteral("comment"), comment)
        .Bind(QStringLiteral("returning"), returning)
        .Bind(QStringLiteral("location"), location)
        .Bind(QStringLiteral("account"), account)
        .Bind(QStringLiteral("counter"), counter)
        .Bind(QStringLiteral("now"), now)
        .Bind(QStringLiteral("user"), context.UserSys())
        .Exec();
    Sql(context.Db(),
        QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                       "time_stamp, comment, date_returning, organization_location_sys, "
                       "account_sys, counter, paid, changed_by_user_sys, session_sys) "
                       "SELECT :contact, s.organization_sys, s.status_sys, :now, :comment, "
                       ":returning, :location, :account, :counter, s.paid, :user, :session "
                       "FROM statuses s WHERE s.status_sys = :status"))
        .Bind(QStringLiteral("contact"), contactSys)
        .Bind(QStringLiteral("now"), now)
        .Bind(QStringLiteral("comment"), comment)
        .Bind(QStringLiteral("returning"), returning)
        .Bind(QStringLiteral("location"), location)
        .Bind(QStringLiteral("account"), account)
        .Bind(QStringLiteral("counter"), counter)
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("session"), context.SessionSys())
        .Bind(QStringLiteral("status"), statusSys)
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

rowset::Recordset ExecGetContactStatus(ProcedureContext& context, const Arguments& arguments)
{
    UserStatusScope scope;
    scope.where = QStringLiteral("c.contact_sys = :contact AND c.organization_sys = :org");
    scope.values = {{QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys"))},
                    {QStringLiteral("org"), context.OrganizationSys()}};
    scope.bias = ClientBias(arguments.Value(QStringLiteral("ClientTimeZoneOffset")));
    scope.updatedInClientZone = false;
    return UserStatusRows(context, scope);
}

} // namespace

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
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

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
