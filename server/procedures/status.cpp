#include "status.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "contacts.h"

namespace qvserver::procedures
{
namespace
{

constexpr qint32 kOrganizationWide = 10000016;
constexpr qint32 kGroupWide = 10000017;
// The largest time-zone bias a client can have, in minutes.
constexpr qint32 kMaxBias = 24 * 60;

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
    if (contactSys == context.ContactSys() || context.HasRight(kOrganizationWide) ||
        (context.HasRight(kGroupWide) && SharesGroup(context, contactSys)))
        return;
    throw Refusal(QStringLiteral("user %1 may not change the status of contact %2")
                      .arg(context.UserSys())
                      .arg(contactSys));
}

// A location or account key: NULL for none (NULL, 0 or less); refused when it is not the
// organisation's.
QVariant OwnedOrNull(ProcedureContext& context, const Arguments& arguments, const QString& name)
{
    if (arguments.IsNull(name) || arguments.Int(name) < 1)
        return {};
    const qint32 key = arguments.Int(name);
    if (name == u"LocationSys") {
        context.RequireInOrganization(OwnedKey::Location, key);
    } else {
        Sql account(context.Db(), QStringLiteral("SELECT 1 FROM accounts WHERE account_sys = :key "
                                                 "AND organization_sys = :org"));
        account.Bind(QStringLiteral("key"), key)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
        if (!account.Next())
            throw Refusal(QStringLiteral("account %1 is not of organisation %2")
                              .arg(key)
                              .arg(context.OrganizationSys()));
    }
    return key;
}

rowset::Recordset Set(ProcedureContext& context, const Arguments& arguments)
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
    context.RequireInOrganization(OwnedKey::Contact, contactSys);
    RequireMayChange(context, contactSys);
    const qint32 statusSys = arguments.Int(QStringLiteral("StatusSys"));
    context.RequireInOrganization(OwnedKey::Status, statusSys);
    const QVariant location = OwnedOrNull(context, arguments, QStringLiteral("LocationSys"));
    const QVariant account = OwnedOrNull(context, arguments, QStringLiteral("AccountSys"));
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

// A wall-clock time of the server's zone as the wall-clock time of a client whose bias
// (universal time = local time + bias) is given in minutes.
QVariant InClientZone(ProcedureContext& context, const QVariant& text, const QVariant& bias)
{
    const QDateTime server = WallClockTime(text);
    if (!server.isValid() || bias.isNull())
        return WallClock(text);
    const QDateTime client = QDateTime(server.date(), server.time(), context.settings().timeZone)
                                 .toUTC()
                                 .addSecs(-qint64(bias.toInt()) * 60);
    return QDateTime(client.date(), client.time());
}

rowset::Recordset Get(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 contactSys = arguments.Int(QStringLiteral("ContactSys"));
    const QVariant bias = arguments.Value(QStringLiteral("ClientTimeZoneOffset"));
    if (!bias.isNull() && qAbs(bias.toInt()) > kMaxBias)
        throw Refusal(QStringLiteral("time-zone offset %1 out of range").arg(bias.toInt()));
    AnswerRow row;
    AddContactColumns(context, contactSys, row);

    Sql status(context.Db(),
               QStringLiteral("SELECT s.status_sys, s.status_type_sys, s.status, s.color_code, "
                              "s.column_locked, s.default_return_time, "
                              "s.default_return_time_duration, s.default_return_time_customizable, "
                              "cs.counter, s.counter_customizable, s.require_comment, cs.comment, "
                              "cs.static_comment, cs.date_returning, cs.organization_location_sys, "
                              "cs.account_sys, cs.date_updated, u.user_id "
                              "FROM contacts c "
                              "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys "
                              "LEFT JOIN statuses s ON s.status_sys = cs.status_sys "
                              "LEFT JOIN users u ON u.contact_sys = c.contact_sys "
                              "WHERE c.contact_sys = :contact"));
    status.Bind(QStringLiteral("contact"), contactSys).Exec();
    status.Next();
    const QStringList definition = {
        QStringLiteral("StatusSys"),
        QStringLiteral("StatusTypeSys"),
        QStringLiteral("Status"),
        QStringLiteral("ColorCode"),
        QStringLiteral("ColumnLocked"),
        QStringLiteral("DefaultReturnTime"),
        QStringLiteral("DefaultReturnTimeDuration"),
        QStringLiteral("DefaultReturnTimeCustomizable"),
        // Whether the current return time runs the countdown, as the change set it.
        QStringLiteral("Counter"),
        QStringLiteral("CounterCustomizable"),
        QStringLiteral("RequireComment"),
    };
    for (int i = 0; i < definition.size(); ++i)
        row.Add(definition[i], status.Value(i));
    row.Add(QStringLiteral("Comment"), status.Value(11));
    row.Add(QStringLiteral("OriginalComment"), status.Value(11));
    row.Add(QStringLiteral("StaticComment"), status.Value(12));
    row.Add(QStringLiteral("DateReturning"), InClientZone(context, status.Value(13), bias));
    row.Add(QStringLiteral("LocationSys"), status.Value(14));
    row.Add(QStringLiteral("AccountSys"), status.Value(15));
    row.Add(QStringLiteral("DateUpdated"), WallClock(status.Value(16)));
    row.Add(QStringLiteral("UserID"), status.Value(17));
    return row.Rowset();
}

} // namespace

Procedure SetStatus()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")),
        Parameter::Int(QStringLiteral("StatusSys")),
        Parameter::DateTime(QStringLiteral("ReturningDate")).Nullable(),
        Parameter::Text(QStringLiteral("Comment"), 1000).Nullable(),
        Parameter::Int(QStringLiteral("UserSys")),
        Parameter::Flag(QStringLiteral("NotificationsWatch")),
        Parameter::Int(QStringLiteral("SessionSys")).Nullable(),
        Parameter::Int(QStringLiteral("LocationSys")).Nullable(),
        Parameter::Int(QStringLiteral("AccountSys")).Nullable(),
        Parameter::Flag(QStringLiteral("Counter")),
    };
    procedure.storage = Storage::Transaction;
    procedure.handler = Set;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

Procedure GetContactStatus()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("ContactSys")),
        Parameter::Int(QStringLiteral("ClientTimeZoneOffset")).Nullable().Optional(),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = Get;
    procedure.refusalColumns = {QStringLiteral("StatusSys")};
    return procedure;
}

} // namespace qvserver::procedures
