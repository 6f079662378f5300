#include "signin.h"

#include "Arguments.h"
#include "ContactColumns.h"
#include "OrganizationSettings.h"
#include "PasswordHash.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "ServerLog.h"
#include "Sql.h"
#include "TimeZoneBias.h"

#include <QDateTime>
#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

const QString& DummyHash()
{
    // Checked when the user name is unknown, so that the answer takes as long as for a known one.
    static const QString hash = HashPassword(QString::fromLatin1(RandomBytes(12).toHex()));
    return hash;
}

QString FirstStatusOfType(int statusType)
{
    return QStringLiteral("(SELECT s.status_sys FROM statuses s "
                          "WHERE s.organization_sys = o.organization_sys "
                          "AND s.status_type_sys = %1 AND s.current_value = 1 "
                          "ORDER BY s.sort_order, s.status_sys LIMIT 1)")
        .arg(statusType);
}

rowset::Recordset Answer(ProcedureContext& context, const Session& session)
{
    // The contact's own columns, as the signed-in user reads them.
    ProcedureContext signedIn(context.services(), context.ClientAddress(), session);
    AnswerRow row;
    AddContactColumns(signedIn, session.contactSys, row);
    row.Add(QStringLiteral("SessionSys"), session.sessionSys);

    Sql query(context.Db(),
              QStringLiteral("SELECT u.user_id AS \"UserID\", u.user_pin AS \"UserPIN\", "
                             "o.org_name AS \"OrgName\", o.org_description AS \"OrgDescription\", "
                             "o.address AS \"Address\", "
                             "%1 AS \"InStatusSys\", %2 AS \"OutStatusSys\", "
                             "%3 AS \"UnavailableStatusSys\", "
                             "c.organization_location_sys AS \"OrganizationLocationSys\", "
                             "l.location_name AS \"LocationName\" "
                             "FROM users u "
                             "JOIN organizations o ON o.organization_sys = u.organization_sys "
                             "JOIN contacts c ON c.contact_sys = u.contact_sys "
                             "LEFT JOIN organization_locations l "
                             "ON l.organization_location_sys = c.organization_location_sys "
                             "WHERE u.user_sys = :user")
                  .arg(FirstStatusOfType(1), FirstStatusOfType(2), FirstStatusOfType(3)));
    query.Bind(QStringLiteral("user"), session.userSys).Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("user %1 vanished while signing in").arg(session.userSys));
    row.AddFrom(query.Query().record(),
                {QStringLiteral("UserID"), QStringLiteral("UserPIN"), QStringLiteral("OrgName"),
                 QStringLiteral("OrgDescription"), QStringLiteral("Address"),
                 QStringLiteral("InStatusSys"), QStringLiteral("OutStatusSys"),
                 QStringLiteral("UnavailableStatusSys"), QStringLiteral("OrganizationLocationSys"),
                 QStringLiteral("LocationName")});
    query.Query().finish();
    // The platform's bias: minutes to add to the server's local time to get universal time.
    row.Add(QStringLiteral("ServerTimeZoneOffset"),
            tz::Bias(context.settings().timeZone, QDateTime::currentDateTimeUtc()));
    row.Add(QStringLiteral("Intranet"), context.settings().intranet ? 1 : 0);
    // The hosted provider's organisation, which picks the client's console menus; the access
    // to the console's procedures stays the server's own decision.
    if (!context.settings().intranet && context.settings().vendorOrganizationSys > 0) {
        row.Add(QStringLiteral("VendorOrganizationSys"), context.settings().vendorOrganizationSys);
        // The provider's support mailbox and mail signature, as configured (empty: none).
        row.Add(QStringLiteral("VendorSupportAddress"), context.settings().vendorSupportAddress);
        row.Add(QStringLiteral("VendorSignature"), context.settings().vendorSignature);
    }
    AddOrganizationSettingsColumns(context.Db(), session.organizationSys, row);
    return row.Rowset();
}

// Whether the user of the name opened a session from the address lately: his sign-in does not
// wait for the name's failures from elsewhere.
bool SignedInFrom(ProcedureContext& context, const QString& userName, const QString& address)
{
    const qint64 since = QDateTime::currentSecsSinceEpoch() - SignInBackoff::kKnownForMs / 1000;
    return !Sql(context.Db(), QStringLiteral("SELECT 1 FROM sessions s JOIN users u ON "
                                             "u.user_sys = s.user_sys WHERE u.user_name_key = "
                                             ":key AND s.client_address = :address AND "
                                             "s.opened_at >= :since LIMIT 1"))
                .Bind(QStringLiteral("key"), userName.toCaseFolded())
                .Bind(QStringLiteral("address"), address)
                .Bind(QStringLiteral("since"), since)
                .Scalar()
                .isNull();
}

rowset::Recordset ExecLoginCheck(ProcedureContext& context, const Arguments& arguments)
{
    const QString userName = arguments.Text(QStringLiteral("UserName")).trimmed();
    if (arguments.Flag(QStringLiteral("WindowsAuthentication")))
        throw Refusal(
            QStringLiteral("name-only sign-in is not enabled (user name '%1')").arg(userName));
    // Refused at once, without a password check, the same for every name.
    SignInBackoff& backoff = context.services().signInBackoff;
    if (backoff.MustWait(userName, context.ClientAddress(),
                         [&] { return SignedInFrom(context, userName, context.ClientAddress()); }))
        throw Refusal(QStringLiteral("sign-in for user name '%1' waits after repeated failures")
                          .arg(userName));

    // A disabled user, or a user of a disabled organisation, is checked against his hash all the
    // same: only the right password learns that the account is disabled.
    Sql user(
        context.Db(),
        QStringLiteral("SELECT u.user_sys AS \"UserSys\", u.password_hash AS \"PasswordHash\", "
                       "CASE WHEN u.current_value = 1 AND o.current_value = 1 THEN 1 ELSE 0 "
                       "END AS \"Enabled\" FROM users u "
                       "JOIN organizations o ON o.organization_sys = u.organization_sys "
                       "WHERE u.user_name_key = :key"));
    user.Bind(QStringLiteral("key"), userName.toCaseFolded()).Exec();
    const bool known = user.Next();
    const QSqlRecord found = user.Query().record();
    const qint32 userSys = known ? found.value(QStringLiteral("UserSys")).toInt() : 0;
    const bool enabled = known && found.value(QStringLiteral("Enabled")).toInt() == 1;
    const QString hash =
        known ? found.value(QStringLiteral("PasswordHash")).toString() : DummyHash();
    // No read snapshot is held across the slow hash check: SQLite would refuse the session's
    // insert after another connection's write ("database is locked").
    user.Query().finish();
    const bool matches = VerifyPassword(arguments.Text(QStringLiteral("Password")), hash) && known;
    if (!matches || !enabled) {
        backoff.Failed(userName, context.ClientAddress());
        if (!matches)
            throw Refusal(QStringLiteral("sign-in refused for user name '%1'").arg(userName));
        // The refusal's columns and the reason; no session.
        qCWarning(serverLog).noquote()
            << "refused LoginCheck from" << context.ClientAddress() << "-"
            << LogText(QStringLiteral("user name '%1' is disabled").arg(userName));
        return rowset::Recordset({QStringLiteral("UserSys"), QStringLiteral("UserDisabled")});
    }
    backoff.Succeeded(userName, context.ClientAddress());

    // A client that signs in again gives up the session it held.
    if (context.HasSession())
        context.sessions().Close(context.Db(), context.SessionSys());
    const SessionStore::Opened opened =
        context.sessions().Open(context.Db(), userSys, context.ClientAddress());
    context.SetSessionCookie(opened.token);
    return Answer(context, opened.session);
}

} // namespace

Procedure LoginCheck()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("UserName"), 100),
        Parameter::Text(QStringLiteral("Password"), 200),
        Parameter::Flag(QStringLiteral("WindowsAuthentication")).Optional(0),
    };
    // Each write stands alone, so the slow hash check holds no write lock.
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecLoginCheck;
    procedure.hashesPassword = true;
    procedure.refusalColumns = {QStringLiteral("UserSys")};
    return procedure;
}

} // namespace qvserver::procedures
