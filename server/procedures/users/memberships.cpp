/*
 * Reads and changes what a contact or user belongs to: one location, groups and security groups.
 * The Exec handlers hold the SQL, and the public functions at the end join each of them to its
 * parameters through Read or Write, which fix the storage mode and the shape of a refusal. Which
 * keys must belong to the session is declared on the parameters, while SecurityGroupChange adds
 * the checks on rights that both security-group writes need. Those two writes also carry an
 * account form, which handles the calls its predicate recognises.
 */
#include "memberships.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "UserAdmin.h"
#include "customerusers.h"

namespace qvserver::procedures
{
namespace
{

// These lists serve both the answers and the refusal columns, so that a caller sees the same
// columns either way.
const QStringList kSuccess = {QStringLiteral("Success")};
const QStringList kResult = {QStringLiteral("Result"), QStringLiteral("Success")};
// Must agree with the aliases in the two security-group queries, as a refusal takes its names from
// here and an answer from the SQL.
const QStringList kSecurityGroupColumns = {QStringLiteral("SecurityGroup"),
                                           QStringLiteral("SecurityGroupSys")};

rowset::Recordset ExecGetContactLocation(ProcedureContext& context, const Arguments& arguments)
{
    // The inner join gives no row for a contact whose location is NULL. The condition on the
    // organisation means a contact of another one finds nothing either.
    Sql query(context.Db(),
              QStringLiteral("SELECT l.location_name AS \"LocationName\", "
                             "l.organization_location_sys AS \"OrganizationLocationSys\" "
                             "FROM contacts c JOIN organization_locations l "
                             "ON l.organization_location_sys = c.organization_location_sys "
                             "WHERE c.contact_sys = :contact AND c.organization_sys = :org"));
    query.Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetUserSecurityGroups(ProcedureContext& context, const Arguments& arguments)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT sg.security_group AS \"SecurityGroup\", "
                             "sg.security_group_sys AS \"SecurityGroupSys\" "
                             "FROM user_security_groups ug JOIN security_groups sg "
                             "ON sg.security_group_sys = ug.security_group_sys "
                             "WHERE ug.user_sys = :user ORDER BY sg.security_group_sys"));
    // Only UserSys is read. The contact and organisation that the procedure also accepts do not
    // narrow the result.
    query.Bind(QStringLiteral("user"), arguments.Int(QStringLiteral("UserSys"))).Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetAvailableSecurityGroups(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(), QStringLiteral("SELECT security_group AS \"SecurityGroup\", "
                                           "security_group_sys AS \"SecurityGroupSys\" "
                                           "FROM security_groups WHERE security_group_sys <> "
                                           ":hidden ORDER BY security_group_sys"));
    // A master administrator binds 0, which hides nothing as long as no group is numbered 0. Any
    // other session binds the master administrators' group and gets every group but that one. The
    // statement stays the same for both.
    query
        .Bind(QStringLiteral("hidden"),
              IsMasterAdministrator(context) ? 0 : rights::groups::MasterAdministrators)
        .Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecSetContactLocation(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 location = arguments.Int(QStringLiteral("OrganizationLocationSys"));
    // A location of 0 or less is stored as NULL, because an empty QVariant binds as NULL: 5 is
    // written as 5, while -1 clears the location. The organisation in the WHERE clause keeps the
    // update to contacts of the target organisation.
    Sql(context.Db(), QStringLiteral("UPDATE contacts SET organization_location_sys = :location "
                                     "WHERE contact_sys = :contact AND organization_sys = :org"))
        .Bind(QStringLiteral("location"), location > 0 ? QVariant(location) : QVariant())
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    return OneRow(kSuccess, {1});
}

rowset::Recordset ExecContactGroupsAdd(ProcedureContext& context, const Arguments& arguments)
{
    // The organisation written to the row is the context's, not the OrganizationSys of the call.
    // Adding a membership twice leaves the first row in place and answers 1 again.
    Sql(context.Db(), QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                                     "organization_sys) VALUES (:group, :contact, :org) "
                                     "ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("group"), arguments.Int(QStringLiteral("GroupSys")))
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
        .Exec();
    return OneRow(kSuccess, {1});
}

rowset::Recordset ExecContactGroupsRemove(ProcedureContext& context, const Arguments& arguments)
{
    // Group and contact together identify the membership. Both are declared as owned in
    // GroupParameters, and the statement itself does not test the organisation. Removing a
    // membership that is not there also answers 1.
    Sql(context.Db(), QStringLiteral("DELETE FROM group_members WHERE group_sys = :group "
                                     "AND contact_sys = :contact"))
        .Bind(QStringLiteral("group"), arguments.Int(QStringLiteral("GroupSys")))
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Exec();
    return OneRow(kSuccess, {1});
}

// The user and the group of a security-group change, once the session may make it.
std::pair<qint32, qint32> SecurityGroupChange(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 userSys = arguments.Int(QStringLiteral("UserSys"));
    const qint32 groupSys = arguments.Int(QStringLiteral("SecurityGroupSys"));
    // The three checks throw on failure, so the pair is returned only when the user fits the
    // contact and the session passes the tests against both the user's rights and the group's. Add
    // and Remove share them, which keeps granting and withdrawing under the same rules.
    RequireContactOfUser(context, userSys, arguments.Int(QStringLiteral("ContactSys")));
    RequireHoldsRightsOf(context, userSys);
    RequireHoldsRightsOfGroup(context, groupSys);
    return {userSys, groupSys};
}

rowset::Recordset ExecUserSecurityGroupsAdd(ProcedureContext& context, const Arguments& arguments)
{
    // The names are bound by position, user first and group second. Both are qint32, so swapping
    // them would still compile and would write the keys into the wrong columns.
    const auto [userSys, groupSys] = SecurityGroupChange(context, arguments);
    Sql(context.Db(), QStringLiteral("INSERT INTO user_security_groups (user_sys, "
                                     "security_group_sys) VALUES (:user, :group) "
                                     "ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("user"), userSys)
        .Bind(QStringLiteral("group"), groupSys)
        .Exec();
    return OneRow(kResult, {1, 1});
}

rowset::Recordset ExecUserSecurityGroupsRemove(ProcedureContext& context,
                                               const Arguments& arguments)
{
    const auto [userSys, groupSys] = SecurityGroupChange(context, arguments);
    // Applies only to the session's own user and the two administrator groups, and comes before
    // the DELETE. Granting has no such test.
    if (userSys == context.UserSys() && (groupSys == rights::groups::Administrators ||
                                         groupSys == rights::groups::MasterAdministrators))
        throw Refusal(
            QStringLiteral("user %1 may not leave security group %2").arg(userSys).arg(groupSys));
    Sql(context.Db(), QStringLiteral("DELETE FROM user_security_groups WHERE user_sys = :user "
                                     "AND security_group_sys = :group"))
        .Bind(QStringLiteral("user"), userSys)
        .Bind(QStringLiteral("group"), groupSys)
        .Exec();
    return OneRow(kResult, {1, 1});
}

// No refusal row is set, so only the column names are given for a refused read. The parameters and
// columns are taken by value and moved in.
Procedure Read(Handler handler, QVector<Parameter> parameters, QStringList columns)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = Storage::Autocommit;
    procedure.handler = handler;
    procedure.refusalColumns = std::move(columns);
    return procedure;
}

// The refusal row gets one 0 for each column: kSuccess gives {0} and kResult gives {0, 0}. A
// successful answer has 1 in the same places, so the caller tells them apart by value.
Procedure Write(Handler handler, QVector<Parameter> parameters, const QStringList& columns)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = Storage::Transaction;
    procedure.handler = handler;
    procedure.refusalColumns = columns;
    procedure.refusalRow = QVector<QVariant>(columns.size(), 0);
    return procedure;
}

// May be left out or null; when it is sent, it must be an organisation the session owns.
Parameter OrganizationOfSession()
{
    return Parameter::Int(QStringLiteral("OrganizationSys"))
        .Owned(OwnedKey::Organization)
        .Nullable()
        .Optional();
}

// Shared by Add and Remove, so that both accept the same call. The order is that of the values in
// the call and must not change, which is why UserSys keeps its place although neither handler
// reads it.
QVector<Parameter> GroupParameters()
{
    return {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact),
            Parameter::Int(QStringLiteral("GroupSys")).Owned(OwnedKey::Group),
            // Who acts is the session's user, whatever is sent.
            Parameter::Int(QStringLiteral("UserSys")).Nullable().Optional(),
            OrganizationOfSession()};
}

// Only the first two are required, so a call with just the user and the group is accepted.
// IsSecurityGroupOfAccount looks for exactly that: ActingUserSys and OrganizationSys both null.
QVector<Parameter> SecurityGroupParameters()
{
    return {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
            Parameter::Int(QStringLiteral("SecurityGroupSys")),
            Parameter::Int(QStringLiteral("ContactSys"))
                .OwnedOrNone(OwnedKey::Contact)
                .Nullable()
                .Optional(),
            // Who acts is the session's user, whatever is sent.
            Parameter::Int(QStringLiteral("ActingUserSys")).Nullable().Optional(),
            OrganizationOfSession()};
}

} // namespace

// The column names repeat the aliases in the handler's query and must change together with them.
Procedure GetContactLocation()
{
    return Read(ExecGetContactLocation,
                {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
                {QStringLiteral("LocationName"), QStringLiteral("OrganizationLocationSys")});
}

Procedure GetUserSecurityGroups()
{
    return Read(ExecGetUserSecurityGroups,
                {Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
                 Parameter::Int(QStringLiteral("ContactSys"))
                     .OwnedOrNone(OwnedKey::Contact)
                     .Nullable()
                     .Optional(),
                 OrganizationOfSession()},
                kSecurityGroupColumns);
}

// The handler ignores its arguments altogether. OrganizationSys is still declared as owned, and
// the other three are declared only so that calls carrying them are accepted.
Procedure GetAvailableSecurityGroups()
{
    return Read(ExecGetAvailableSecurityGroups,
                {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                 Parameter::Int(QStringLiteral("First")).Nullable().Optional(),
                 Parameter::Int(QStringLiteral("Second")).Nullable().Optional(),
                 Parameter::Flag(QStringLiteral("Intranet")).Nullable().Optional()},
                kSecurityGroupColumns);
}

// The location is nullable but not optional: a null is the way to ask for no location, and
// ExecSetContactLocation then writes NULL.
Procedure SetContactLocation()
{
    return Write(ExecSetContactLocation,
                 {Parameter::Int(QStringLiteral("OrganizationLocationSys"))
                      .OwnedOrNone(OwnedKey::Location)
                      .Nullable(),
                  Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
                  Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
                 kSuccess);
}

Procedure ContactGroupsAdd()
{
    return Write(ExecContactGroupsAdd, GroupParameters(), kSuccess);
}

Procedure ContactGroupsRemove()
{
    return Write(ExecContactGroupsRemove, GroupParameters(), kSuccess);
}

Procedure UserSecurityGroupsAdd()
{
    // The account form is set after Write, which does not take one. It brings its own handler,
    // with ManagedUser in place of the contact check.
    Procedure procedure = Write(ExecUserSecurityGroupsAdd, SecurityGroupParameters(), kResult);
    procedure.accountForm = kUserSecurityGroupsAddOfAccount;
    return procedure;
}

Procedure UserSecurityGroupsRemove()
{
    // Uses the same parameters as Add but the account form for removal; mixing up the two forms
    // would compile and turn a withdrawal into a grant.
    Procedure procedure = Write(ExecUserSecurityGroupsRemove, SecurityGroupParameters(), kResult);
    procedure.accountForm = kUserSecurityGroupsRemoveOfAccount;
    return procedure;
}

} // namespace qvserver::procedures
