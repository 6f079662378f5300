/*
 * Lists the users of the session's organisation, tests whether a user ID or name is taken, and
 * enables or disables a user. Each of the three public functions declares the parameters, storage
 * mode and refusal shape of one procedure and points it to its handler here. Each also attaches an
 * account form from customerusers, whose predicate picks out the calls meant for the other
 * handler. The parameter lists therefore cover both kinds of call, and some values are read by
 * only one of them.
 */
#include "users.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "UserAdmin.h"
#include "UserStatuses.h"
#include "customerusers.h"

namespace qvserver::procedures
{
namespace
{

// Used for refusals, while an answer takes its names from the aliases in ExecGetUserList. Both
// have the same names in the same order, so a column added to the query belongs here too.
const QStringList kUserListColumns = {QStringLiteral("LastName"),
                                      QStringLiteral("FirstName"),
                                      QStringLiteral("UserName"),
                                      QStringLiteral("CurrentValue"),
                                      QStringLiteral("Phone"),
                                      QStringLiteral("Ext"),
                                      QStringLiteral("Fax"),
                                      QStringLiteral("Cell"),
                                      QStringLiteral("EmailAddress"),
                                      QStringLiteral("Position"),
                                      QStringLiteral("ContactSys"),
                                      QStringLiteral("Pager"),
                                      QStringLiteral("UserID"),
                                      QStringLiteral("UserPIN"),
                                      QStringLiteral("MSNAccountName"),
                                      QStringLiteral("AIMAccountName"),
                                      QStringLiteral("HomeAddress"),
                                      QStringLiteral("HomeCity"),
                                      QStringLiteral("HomeState"),
                                      QStringLiteral("HomeZip"),
                                      QStringLiteral("HomePhone"),
                                      QStringLiteral("HomeFax"),
                                      QStringLiteral("HomeEMail"),
                                      QStringLiteral("StaticComment"),
                                      QStringLiteral("ShowHomeInfo"),
                                      QStringLiteral("MobileCarrierSys"),
                                      QStringLiteral("UserSys"),
                                      QStringLiteral("Guest")};

rowset::Recordset ExecGetUserList(ProcedureContext& context, const Arguments& arguments)
{
    QString where = QStringLiteral("u.organization_sys = :org");
    // The organisation is the session's own and not the OrgSys of the call.
    QVariantHash values = {{QStringLiteral("org"), context.OrganizationSys()}};
    qint32 contact = arguments.Int(QStringLiteral("ContactSys"));
    // Without the administrator's right, the contact sent is replaced by the session's own, so
    // such a user lists only himself whatever he asks for.
    if (!context.HasRight(rights::Administrator))
        contact = context.ContactSys();
    // For an administrator, the default of -1 adds no condition and the whole organisation is
    // listed. A contact of 40 narrows the list to that contact.
    if (contact > 0) {
        where += QStringLiteral(" AND c.contact_sys = :contact");
        values.insert(QStringLiteral("contact"), contact);
    }
    const QString name = arguments.Text(QStringLiteral("SearchName")).trimmed();
    // One search text covers first name, last name and user name, and a hit in any of them is
    // enough. The placeholder appears three times but has a single entry in the hash. The brackets
    // matter: without them the OR would escape the conditions before it.
    if (!name.isEmpty()) {
        where += QStringLiteral(" AND (lower(c.first_name) LIKE lower(:name) ESCAPE '\\' "
                                "OR lower(c.last_name) LIKE lower(:name) ESCAPE '\\' "
                                "OR lower(u.user_name) LIKE lower(:name) ESCAPE '\\')");
        values.insert(QStringLiteral("name"), ContainsPattern(name));
    }
    if (arguments.Flag(QStringLiteral("CurrentValue")))
        where += QStringLiteral(" AND u.current_value = 1");
    // With the defaults of the procedure, CurrentValue 1 and blnGuest 0, the list holds active
    // users who are not guests. Setting blnGuest adds the guests to the others; it does not list
    // guests alone.
    if (!arguments.Flag(QStringLiteral("blnGuest")))
        where += QStringLiteral(" AND u.guest = 0");
    // The LEFT JOIN keeps users whose contact has no status row, and COALESCE turns their missing
    // comment into an empty text. An inner join would drop them from the list. The last sort key,
    // user_sys, fixes the order among equal names.
    Sql query(
        context.Db(),
        QStringLiteral(
            "SELECT c.last_name AS \"LastName\", c.first_name AS \"FirstName\", "
            "u.user_name AS \"UserName\", u.current_value AS \"CurrentValue\", "
            "c.phone AS \"Phone\", c.ext AS \"Ext\", c.fax AS \"Fax\", c.cell AS \"Cell\", "
            "c.email_address AS \"EmailAddress\", c.job_title AS \"Position\", "
            "c.contact_sys AS \"ContactSys\", c.pager AS \"Pager\", u.user_id AS \"UserID\", "
            "u.user_pin AS \"UserPIN\", u.msn_account_name AS \"MSNAccountName\", "
            "u.aim_account_name AS \"AIMAccountName\", c.home_address AS \"HomeAddress\", "
            "c.home_city AS \"HomeCity\", c.home_state AS \"HomeState\", "
            "c.home_zip AS \"HomeZip\", c.home_phone AS \"HomePhone\", "
            "c.home_fax AS \"HomeFax\", c.home_email AS \"HomeEMail\", "
            "COALESCE(cs.static_comment, '') AS \"StaticComment\", "
            "c.show_home_info AS \"ShowHomeInfo\", u.mobile_carrier_sys AS \"MobileCarrierSys\", "
            "u.user_sys AS \"UserSys\", u.guest AS \"Guest\" "
            "FROM users u JOIN contacts c ON c.contact_sys = u.contact_sys "
            "LEFT JOIN contact_statuses cs ON cs.contact_sys = c.contact_sys WHERE ") +
            where +
            QStringLiteral(" ORDER BY lower(c.last_name), lower(c.first_name), u.user_sys"));
    // Each optional value was added together with its condition, so the hash holds only names that
    // occur in the final text.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.Bind(it.key(), it.value());
    query.Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecCheckUserExists(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    // Without the administrator's right, a session may test names only for its own user. The test
    // comes before both lookups, so a refused caller learns nothing about which names exist.
    if (!context.HasRight(rights::Administrator) && userSys != context.UserSys())
        throw Refusal(QStringLiteral("user %1 may not check the names of user %2")
                          .arg(context.UserSys())
                          .arg(userSys));
    const QString userID = arguments.Text(QStringLiteral("UserID")).trimmed();
    // The user himself is passed along to both lookups. An empty ID is handed on as it is, whereas
    // an empty user name is settled as free on the next lines without a lookup.
    const bool idTaken = UserIDTaken(context, userID, userSys);
    const QString userName = arguments.Text(QStringLiteral("UserName")).trimmed();
    const bool nameTaken = !userName.isEmpty() && UserNameTaken(context, userName, userSys);
    return OneRow({QStringLiteral("UserIDExists"), QStringLiteral("UserExists")},
                  {idTaken ? 1 : 0, nameTaken ? 1 : 0});
}

rowset::Recordset ExecUsersRemove(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    const QString action = arguments.Text(QStringLiteral("Action")).trimmed();
    const bool enable = action.compare(QLatin1StringView("Enable"), Qt::CaseInsensitive) == 0;
    // An empty action means Disable here: "" leaves enable false and passes, " enable " is trimmed
    // and matches without regard to case, and "Drop" is refused. The account form's handler
    // refuses the empty action instead.
    if (!enable && !action.isEmpty() &&
        action.compare(QLatin1StringView("Disable"), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("user action %1 unknown").arg(action.left(20)));
    // The contact is checked against the user before anything else is decided about him.
    RequireContactOfUser(context, userSys, arguments.Int(QStringLiteral("ContactSys")));
    if (!enable && userSys == context.UserSys())
        throw Refusal(QStringLiteral("user %1 may not disable himself").arg(userSys));
    // Must stay before the update, so that a session lacking one of the user's rights can neither
    // disable nor enable him.
    RequireHoldsRightsOf(context, userSys);
    Sql(context.Db(), QStringLiteral("UPDATE users SET current_value = :value WHERE user_sys = :u"))
        .Bind(QStringLiteral("value"), enable ? 1 : 0)
        .Bind(QStringLiteral("u"), userSys)
        .Exec();
    // Follows the update and runs only for Disable; enabling a user leaves sessions alone.
    if (!enable)
        EndSessionsOf(context, userSys);
    return OneRow({QStringLiteral("Result"), QStringLiteral("Success")}, {1, 1});
}

} // namespace

// Accepts two forms of call through one positional list. ListForm decides between them: when it is
// null, ExecGetUserList answers, and otherwise the account form's ExecUserList does.
Procedure GetUserList()
{
    Procedure procedure;
    // The order is part of the call, so Unused6 must keep its place although neither handler reads
    // it. UserName and the two administrator filters are read only by the account form's handler,
    // and blnGuest only by the one here.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrgSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("ContactSys"))
            .OwnedOrNone(OwnedKey::Contact)
            .Nullable()
            .Optional(-1),
        Parameter::Text(QStringLiteral("SearchName"), 200).Nullable().Optional(),
        Parameter::Flag(QStringLiteral("CurrentValue")).Nullable().Optional(1),
        Parameter::Flag(QStringLiteral("blnGuest")).Nullable().Optional(0),
        // The account editor's form: positional, ten values.
        Parameter::Text(QStringLiteral("Unused6"), 10).Nullable().Optional(),
        Parameter::Text(QStringLiteral("UserName"), 100).Nullable().Optional(),
        Parameter::Int(QStringLiteral("ListForm")).Nullable().Optional(),
        Parameter::Flag(QStringLiteral("AdministratorsOnly")).Nullable().Optional(0),
        Parameter::Flag(QStringLiteral("MasterAdministratorsOnly")).Nullable().Optional(0)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetUserList;
    procedure.accountForm = kUserListOfAccount;
    procedure.refusalColumns = kUserListColumns;
    return procedure;
}

// UserSys may arrive as an empty text, which is taken as null, for a check that concerns no
// existing user. NewUser and Password are accepted because callers send them, but neither handler
// reads them.
Procedure CheckUserExists()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("OrganizationSys"))
                                .Owned(OwnedKey::Organization)
                                .Nullable()
                                .Optional(),
                            Parameter::Text(QStringLiteral("UserName"), 100),
                            Parameter::Int(QStringLiteral("UserSys"))
                                .OwnedOrNone(OwnedKey::User)
                                .EmptyIsNull()
                                .Optional(),
                            Parameter::Text(QStringLiteral("UserID"), 30).Nullable().Optional(),
                            Parameter::Flag(QStringLiteral("NewUser")).Nullable().Optional(),
                            Parameter::Text(QStringLiteral("Password"), 200).Nullable().Optional()};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecCheckUserExists;
    // Takes over when the organisation named is not the session's own.
    procedure.accountForm = kCheckUserExistsOfAccount;
    procedure.refusalColumns = {QStringLiteral("UserIDExists"), QStringLiteral("UserExists")};
    return procedure;
}

Procedure UsersRemove()
{
    Procedure procedure;
    // The handler here reads only UserSys, ContactSys and Action. OrganizationSys still matters,
    // since IsUsersRemoveOfAccount tests it and ContactSys for null. EmptyIsNull lets empty texts
    // in those places count as null there too.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
        Parameter::Int(QStringLiteral("ContactSys"))
            .OwnedOrNone(OwnedKey::Contact)
            .Nullable()
            .EmptyIsNull()
            .Optional(),
        Parameter::Int(QStringLiteral("OrganizationSys"))
            .Owned(OwnedKey::Organization)
            .Nullable()
            .EmptyIsNull()
            .Optional(),
        // Who acts is the session's user, whatever is sent.
        Parameter::Int(QStringLiteral("ActingUserSys")).EmptyIsNull().Optional(),
        Parameter::Text(QStringLiteral("Action"), 10).Nullable().Optional()};
    // A write, so it runs in a transaction, unlike the two reads above, which use Autocommit.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecUsersRemove;
    procedure.accountForm = kUsersRemoveOfAccount;
    procedure.refusalColumns = {QStringLiteral("Result"), QStringLiteral("Success")};
    // One 0 for each refusal column, where a successful answer has 1 and 1.
    procedure.refusalRow = {0, 0};
    return procedure;
}

} // namespace qvserver::procedures
