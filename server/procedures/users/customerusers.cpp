/*
 * Answers calls on the users of an organisation named in the call or looked up from the user: it
 * lists them, switches them on or off, changes their security groups, tests names and sets
 * passwords. The handlers check the session before they touch a row and throw a Refusal when a
 * rule fails. User changes take their checks from ManagedUser, which relies on OrganizationOfUser,
 * while the list and the name test check the organisation directly. Each AccountForm constant
 * pairs a predicate that recognises a call by its arguments with the handler for it, and other
 * procedures attach these constants. SetUserPassword is a complete Procedure of its own.
 */
#include "customerusers.h"

#include "Arguments.h"
#include "PasswordHash.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "UserAdmin.h"
#include "UserStatuses.h"

#include <QMap>

namespace qvserver::procedures
{
namespace
{

// The names line up with the values {1, 1} given to OneRow, so a column added here needs a value
// in each of those calls.
const QStringList kResult = {QStringLiteral("Result"), QStringLiteral("Success")};

// The user of the call, once the session may change him: in the own organisation under the
// user administration's rules.
qint32 ManagedUser(ProcedureContext& context, const Arguments& arguments)
{
    // The value is returned only after the checks below, so a caller that takes the user from here
    // cannot skip them.
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    // The organisation comes from the user's own row, not from the call. A user that does not
    // exist is refused here, before any right is looked at.
    const qint32 organizationSys = OrganizationOfUser(context, userSys);
    RequireMayManageUsersOf(context, organizationSys);
    // The comparison with the user's own rights applies only inside the session's organisation.
    // For a user of another organisation the check above decides alone.
    if (IsOwnOrganization(context, organizationSys))
        RequireHoldsRightsOf(context, userSys);
    return userSys;
}

// Grows the WHERE text and the hash of bound values side by side, so that each optional filter
// brings its own placeholder and value. Group memberships are read first into a map and matched to
// the users by user_sys while the rows are built.
rowset::Recordset ExecUserList(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 organizationSys = arguments.Int(QStringLiteral("OrgSys"));
    RequireMayManageUsersOf(context, organizationSys);
    QString where = QStringLiteral("u.organization_sys = :org AND u.guest = 0");
    // The admin and master values are bound even when neither filter is on, because both
    // placeholders also stand in the select list.
    QVariantHash values = {{QStringLiteral("org"), organizationSys},
                           {QStringLiteral("admin"), rights::Administrator},
                           {QStringLiteral("master"), rights::MasterAdministrator}};
    const QString name = arguments.Text(QStringLiteral("SearchName")).trimmed();
    // The third comparison lets a search cross the gap between the names: "ann le" finds Ann Lee,
    // though neither column contains that text alone. A search of blanks is empty after trimming
    // and adds no condition. In the SQL the escape character is a single backslash.
    if (!name.isEmpty()) {
        where += QStringLiteral(" AND (lower(c.first_name) LIKE lower(:name) ESCAPE '\\' "
                                "OR lower(c.last_name) LIKE lower(:name) ESCAPE '\\' "
                                "OR lower(c.first_name || ' ' || c.last_name) LIKE lower(:name) "
                                "ESCAPE '\\')");
        values.insert(QStringLiteral("name"), ContainsPattern(name));
    }
    const QString userName = arguments.Text(QStringLiteral("UserName")).trimmed();
    // This filter is joined with AND, so a call that gives both a name and a user name finds only
    // users matching both.
    if (!userName.isEmpty()) {
        where += QStringLiteral(" AND lower(u.user_name) LIKE lower(:user) ESCAPE '\\'");
        values.insert(QStringLiteral("user"), ContainsPattern(userName));
    }
    if (arguments.Flag(QStringLiteral("CurrentValue")))
        where += QStringLiteral(" AND u.current_value = 1");
    // A template for one test, used up to four times: twice as a column and twice as a filter. The
    // %1 is replaced by a placeholder name, so the right itself is still bound as a value. EXISTS
    // gives one answer per user even when several of his groups carry the right.
    const QString holds = QStringLiteral(
        "EXISTS (SELECT 1 FROM user_security_groups ug JOIN security_group_objects so "
        "ON so.security_group_sys = ug.security_group_sys "
        "WHERE ug.user_sys = u.user_sys AND so.security_object_sys = %1)");
    if (arguments.Flag(QStringLiteral("AdministratorsOnly")))
        where += QStringLiteral(" AND ") + holds.arg(QStringLiteral(":admin"));
    if (arguments.Flag(QStringLiteral("MasterAdministratorsOnly")))
        where += QStringLiteral(" AND ") + holds.arg(QStringLiteral(":master"));

    // One query fetches the memberships of the whole organisation, whatever filters are set, which
    // saves a query for each listed user. Its ORDER BY makes the numbers of each user ascend.
    QMap<qint32, QStringList> groups;
    Sql memberships(context.Db(),
                    QStringLiteral("SELECT ug.user_sys, ug.security_group_sys FROM "
                                   "user_security_groups ug JOIN users u ON u.user_sys = "
                                   "ug.user_sys WHERE u.organization_sys = :org "
                                   "ORDER BY ug.user_sys, ug.security_group_sys"));
    memberships.Bind(QStringLiteral("org"), organizationSys).Exec();
    while (memberships.Next())
        groups[memberships.Value(0).toInt()] << memberships.Value(1).toString();
    // The result is released before the next statement runs on the same connection.
    memberships.Query().finish();

    // The columns are read by position below: 2 and 3 are the two rights tests, 8 the hash, 9 the
    // user and 10 the active flag. Inserting a column shifts them all. The user_sys at the end of
    // the ORDER BY keeps users with equal names in a fixed order.
    Sql query(context.Db(),
              QStringLiteral("SELECT c.last_name, c.first_name, ") +
                  holds.arg(QStringLiteral(":admin")) + QStringLiteral(", ") +
                  holds.arg(QStringLiteral(":master")) +
                  QStringLiteral(", c.email_address, c.phone, c.ext, u.user_name, "
                                 "u.password_hash, u.user_sys, u.current_value "
                                 "FROM users u JOIN contacts c ON c.contact_sys = u.contact_sys "
                                 "WHERE ") +
                  where +
                  QStringLiteral(" ORDER BY lower(c.last_name), lower(c.first_name), u.user_sys"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.Bind(it.key(), it.value());
    query.Exec();
    rowset::Recordset rows({QStringLiteral("LastName"), QStringLiteral("FirstName"),
                            QStringLiteral("Administrator"), QStringLiteral("MasterAdmin"),
                            QStringLiteral("EMailAddress"), QStringLiteral("Phone"),
                            QStringLiteral("Ext"), QStringLiteral("UserName"),
                            QStringLiteral("Password"), QStringLiteral("SecurityGroupList"),
                            QStringLiteral("UserSys"), QStringLiteral("CurrentValue")});
    while (query.Next()) {
        const qint32 userSys = query.Value(9).toInt();
        // The hash is only tested for being empty and goes no further; the row gets the mask or an
        // empty text instead.
        const bool hasPassword = !query.Value(8).toString().isEmpty();
        // A user in groups 3 and 7 gets "3, 7". A user without groups is missing from the map, and
        // value() then yields an empty list and so an empty text.
        rows.AddRow(
            {query.Value(0).toString(), query.Value(1).toString(), query.Value(2).toBool() ? 1 : 0,
             query.Value(3).toBool() ? 1 : 0, query.Value(4).toString(), query.Value(5).toString(),
             query.Value(6).toString(), query.Value(7).toString(),
             hasPassword ? QString::fromUtf16(kPasswordMask) : QString(),
             groups.value(userSys).join(QStringLiteral(", ")), userSys, query.Value(10).toInt()});
    }
    return rows;
}

// Deletes nothing: the row stays, and current_value becomes 1 for Enable or 0 for Disable.
rowset::Recordset ExecUsersRemove(ProcedureContext& context, const Arguments& arguments)
{
    const QString action = arguments.Text(QStringLiteral("Action")).trimmed();
    const bool enable = action.compare(QLatin1StringView("Enable"), Qt::CaseInsensitive) == 0;
    // An empty action is refused here as well, since it equals neither word. At most 20 characters
    // of the text sent go into the message.
    if (!enable && action.compare(QLatin1StringView("Disable"), Qt::CaseInsensitive) != 0)
        throw Refusal(QStringLiteral("user action %1 unknown").arg(action.left(20)));
    const qint32 userSys = ManagedUser(context, arguments);
    // Only disabling is barred for the session's own user; enabling himself passes.
    if (!enable && userSys == context.UserSys())
        throw Refusal(QStringLiteral("user %1 may not disable himself").arg(userSys));
    Sql(context.Db(), QStringLiteral("UPDATE users SET current_value = :value WHERE user_sys = :u"))
        .Bind(QStringLiteral("value"), enable ? 1 : 0)
        .Bind(QStringLiteral("u"), userSys)
        .Exec();
    // The update changes only the users row, so sessions the user already has open need this
    // separate step.
    if (!enable)
        EndSessionsOf(context, userSys);
    return OneRow(kResult, {1, 1});
}

// Checks the group half of a change only. The callers get the user half from ManagedUser.
qint32 GroupChange(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 groupSys = arguments.Int(QStringLiteral("SecurityGroupSys"));
    RequireHoldsRightsOfGroup(context, groupSys);
    return groupSys;
}

rowset::Recordset ExecSecurityGroupAdd(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = ManagedUser(context, arguments);
    // GroupChange runs while the statement is being bound, so its refusal comes before Exec and
    // nothing is inserted. A membership that already exists is left alone and answered with the
    // same 1, 1.
    Sql(context.Db(), QStringLiteral("INSERT INTO user_security_groups (user_sys, "
                                     "security_group_sys) VALUES (:user, :group) "
                                     "ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("user"), userSys)
        .Bind(QStringLiteral("group"), GroupChange(context, arguments))
        .Exec();
    return OneRow(kResult, {1, 1});
}

rowset::Recordset ExecSecurityGroupRemove(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = ManagedUser(context, arguments);
    const qint32 groupSys = GroupChange(context, arguments);
    // Stands before the DELETE so that an administrator cannot strip himself of either
    // administrator group. His other groups, and the same groups of other users, are not held back
    // by this test.
    if (userSys == context.UserSys() && (groupSys == rights::groups::Administrators ||
                                         groupSys == rights::groups::MasterAdministrators))
        throw Refusal(
            QStringLiteral("user %1 may not leave security group %2").arg(userSys).arg(groupSys));
    // When the user is not in the group, no row matches and the answer is still 1, 1.
    Sql(context.Db(), QStringLiteral("DELETE FROM user_security_groups WHERE user_sys = :user "
                                     "AND security_group_sys = :group"))
        .Bind(QStringLiteral("user"), userSys)
        .Bind(QStringLiteral("group"), groupSys)
        .Exec();
    return OneRow(kResult, {1, 1});
}

rowset::Recordset ExecCheckUserExists(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 organizationSys = arguments.Int(QStringLiteral("OrganizationSys"));
    RequireMayManageUsersOf(context, organizationSys);
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    // A positive UserSys must belong to the organisation asked about, because that user is left
    // out of the searches below. Zero or less skips the test and stands for no existing user.
    if (userSys > 0 && OrganizationOfUser(context, userSys) != organizationSys)
        throw Refusal(
            QStringLiteral("user %1 is not of organisation %2").arg(userSys).arg(organizationSys));
    const QString userID = arguments.Text(QStringLiteral("UserID")).trimmed();
    // An empty ID counts as free without a query. Otherwise the ID is compared exactly within the
    // one organisation, and the user himself is excluded: user 12 keeping his own ID gets 0, while
    // user 13 asking for it gets 1.
    const bool idTaken =
        !userID.isEmpty() &&
        Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM users WHERE user_id = :id "
                                         "AND organization_sys = :org AND user_sys <> :user"))
                .Bind(QStringLiteral("id"), userID)
                .Bind(QStringLiteral("org"), organizationSys)
                .Bind(QStringLiteral("user"), userSys)
                .Scalar()
                .toInt() > 0;
    const QString userName = arguments.Text(QStringLiteral("UserName")).trimmed();
    // No organisation is passed here, unlike in the ID test above.
    const bool nameTaken = !userName.isEmpty() && UserNameTaken(context, userName, userSys);
    return OneRow({QStringLiteral("UserIDExists"), QStringLiteral("UserExists")},
                  {idTaken ? 1 : 0, nameTaken ? 1 : 0});
}

rowset::Recordset ExecSetUserPassword(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    // A user may set his own password without any administrator's right. For anyone else
    // ManagedUser is called only for its refusals, and its result is dropped.
    if (userSys != context.UserSys())
        ManagedUser(context, arguments);
    // Taken as sent: a password is never trimmed.
    const QString password = arguments.Text(QStringLiteral("Password"));
    // Comes before the hash is read, so an empty password never reaches the comparison or the
    // update. A password of blanks is not empty and passes.
    if (password.isEmpty())
        throw Refusal(QStringLiteral("an empty password for user %1").arg(userSys));
    const QString stored =
        Sql(context.Db(), QStringLiteral("SELECT password_hash FROM users WHERE user_sys = :u"))
            .Bind(QStringLiteral("u"), userSys)
            .Scalar()
            .toString();
    // The new password is checked against the stored hash, and a match returns before the UPDATE,
    // leaving the row as it was.
    if (VerifyPassword(password, stored))
        return OneRow({QStringLiteral("Result")}, {2});
    Sql(context.Db(), QStringLiteral("UPDATE users SET password_hash = :hash WHERE user_sys = :u"))
        .Bind(QStringLiteral("hash"), HashPassword(password))
        .Bind(QStringLiteral("u"), userSys)
        .Exec();
    return OneRow({QStringLiteral("Result")}, {1});
}

bool IsUserListOfAccount(ProcedureContext&, const Arguments& arguments)
{
    // Only the presence of ListForm counts, not its value: a 0 would select this form just as a 1
    // does.
    return !arguments.IsNull(QStringLiteral("ListForm"));
}

// The account editor's user actions name neither contact nor organisation.
bool IsUsersRemoveOfAccount(ProcedureContext&, const Arguments& arguments)
{
    // Both must be null; a call that sends either one does not take this form.
    return arguments.IsNull(QStringLiteral("ContactSys")) &&
           arguments.IsNull(QStringLiteral("OrganizationSys"));
}

bool IsSecurityGroupOfAccount(ProcedureContext&, const Arguments& arguments)
{
    return arguments.IsNull(QStringLiteral("ActingUserSys")) &&
           arguments.IsNull(QStringLiteral("OrganizationSys"));
}

// Recognises the call by the organisation it names, not by absent arguments: a check within the
// session's own organisation does not take this form.
bool IsCheckOfAccount(ProcedureContext& context, const Arguments& arguments)
{
    return !IsOwnOrganization(context, arguments.Int(QStringLiteral("OrganizationSys")));
}

} // namespace

qint32 OrganizationOfUser(ProcedureContext& context, qint32 userSys)
{
    const QVariant organizationSys =
        Sql(context.Db(),
            QStringLiteral("SELECT organization_sys FROM users WHERE user_sys = :user"))
            .Bind(QStringLiteral("user"), userSys)
            .Scalar();
    // Must come before toInt, which would turn the null of a missing user into organisation 0.
    if (organizationSys.isNull())
        throw Refusal(QStringLiteral("user %1 does not exist").arg(userSys));
    return organizationSys.toInt();
}

// The predicate comes first and the handler second. The extern declarations in the header give
// these constants external linkage; without them a const at namespace scope would be local to this
// source and could not be linked from others.
const AccountForm kUserListOfAccount = {IsUserListOfAccount, ExecUserList};
const AccountForm kUsersRemoveOfAccount = {IsUsersRemoveOfAccount, ExecUsersRemove};
const AccountForm kUserSecurityGroupsAddOfAccount = {IsSecurityGroupOfAccount,
                                                     ExecSecurityGroupAdd};
const AccountForm kUserSecurityGroupsRemoveOfAccount = {IsSecurityGroupOfAccount,
                                                        ExecSecurityGroupRemove};
const AccountForm kCheckUserExistsOfAccount = {IsCheckOfAccount, ExecCheckUserExists};

// The handler reads the old hash and writes the new one under a single transaction. A refusal
// answers 0 in the same Result column that carries 1 or 2 otherwise, so the caller reads one
// column in every case.
Procedure SetUserPassword()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Text(QStringLiteral("Password"), 200),
                            Parameter::Int(QStringLiteral("UserSys"))};
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecSetUserPassword;
    procedure.hashesPassword = true;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
