/*
 * Holds the checks that user administration runs before it changes accounts, groups or names, and
 * the closing of a disabled user's sessions. The Require functions return nothing and throw
 * Refusal, so they must be called before the change they guard. The rights checks both end in
 * RequireHoldsAll, which compares a gathered set of rights with those of the session's user. The
 * Taken functions only answer, leaving the reaction to the caller.
 */
#include "UserAdmin.h"

#include "SecurityObjects.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// The first missing right ends the check. An empty set passes, so callers must make sure that an
// empty set really means no rights.
void RequireHoldsAll(ProcedureContext& context, const QSet<qint32>& needed, const QString& what)
{
    for (qint32 right : needed) {
        if (!context.HasRight(right))
            throw Refusal(QStringLiteral("user %1 lacks right %2 of %3")
                              .arg(context.UserSys())
                              .arg(right)
                              .arg(what));
    }
}

} // namespace

void RequireHoldsRightsOf(ProcedureContext& context, qint32 userSys)
{
    // A user's own account is exempt, since he cannot gain rights through it that he does not
    // have.
    if (userSys != context.UserSys())
        RequireHoldsAll(context, SessionStore::Rights(context.Db(), userSys),
                        QStringLiteral("user %1").arg(userSys));
}

void RequireHoldsRightsOfGroup(ProcedureContext& context, qint32 securityGroupSys)
{
    // The group must be looked up first: an unknown one would yield no rights below and pass the
    // check as if it were harmless.
    const QVariant known =
        Sql(context.Db(), QStringLiteral("SELECT security_group_sys FROM security_groups "
                                         "WHERE security_group_sys = :group"))
            .Bind(QStringLiteral("group"), securityGroupSys)
            .Scalar();
    if (known.isNull())
        throw Refusal(QStringLiteral("security group %1 is not known").arg(securityGroupSys));
    // This group is guarded by its key, whatever rights are stored for it.
    if (securityGroupSys == rights::groups::MasterAdministrators && !IsMasterAdministrator(context))
        throw Refusal(QStringLiteral("user %1 is no master administrator").arg(context.UserSys()));
    Sql rights(context.Db(), QStringLiteral("SELECT security_object_sys FROM "
                                            "security_group_objects WHERE security_group_sys "
                                            "= :group"));
    rights.Bind(QStringLiteral("group"), securityGroupSys).Exec();
    QSet<qint32> needed;
    while (rights.Next())
        needed.insert(rights.Value(0).toInt());
    // The rights are all read and the query is finished before the comparison, which may throw.
    rights.Query().finish();
    RequireHoldsAll(context, needed, QStringLiteral("security group %1").arg(securityGroupSys));
}

bool IsMasterAdministrator(ProcedureContext& context)
{
    return context.HasRight(rights::MasterAdministrator);
}

void RequireContactOfUser(ProcedureContext& context, qint32 userSys, qint32 contactSys)
{
    // A key below 1 means that no contact was given, so there is nothing to compare.
    if (contactSys < 1)
        return;
    const QVariant own =
        Sql(context.Db(), QStringLiteral("SELECT contact_sys FROM users WHERE user_sys = :user"))
            .Bind(QStringLiteral("user"), userSys)
            .Scalar();
    // An unknown user or one without a contact reads as 0, which no key above 0 equals, so the
    // call is refused.
    if (own.toInt() != contactSys)
        throw Refusal(
            QStringLiteral("contact %1 is not that of user %2").arg(contactSys).arg(userSys));
}

void EndSessionsOf(ProcedureContext& context, qint32 userSys)
{
    Sql open(context.Db(), QStringLiteral("SELECT session_sys FROM sessions "
                                          "WHERE user_sys = :user AND closed_at IS NULL"));
    open.Bind(QStringLiteral("user"), userSys).Exec();
    // The keys are collected and the query finished first, because Close works on the same
    // database while the loop runs.
    QList<qint32> sessions;
    while (open.Next())
        sessions << open.Value(0).toInt();
    open.Query().finish();
    for (qint32 sessionSys : sessions)
        context.sessions().Close(context.Db(), sessionSys);
    // Called once after the sessions are closed, even when the user had none open.
    context.sessions().UserDisabled(userSys);
}

bool UserIDTaken(ProcedureContext& context, const QString& userID, qint32 userSys)
{
    // An empty User ID does not count as taken, so several users can be without one.
    if (userID.trimmed().isEmpty())
        return false;
    // The user's own row is left out, so saving an unchanged User ID is no conflict.
    return Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM users WHERE user_id = :id "
                                            "AND organization_sys = :org AND user_sys <> :user"))
               .Bind(QStringLiteral("id"), userID.trimmed())
               .Bind(QStringLiteral("org"), context.TargetOrganizationSys())
               .Bind(QStringLiteral("user"), userSys)
               .Scalar()
               .toInt() > 0;
}

bool UserNameTaken(ProcedureContext& context, const QString& userName, qint32 userSys)
{
    // There is no organisation in the condition: a user name has to be unique across all of them,
    // unlike a User ID.
    return Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM users WHERE user_name_key = "
                                            ":key AND user_sys <> :user"))
               .Bind(QStringLiteral("key"), userName.trimmed().toCaseFolded())
               .Bind(QStringLiteral("user"), userSys)
               .Scalar()
               .toInt() > 0;
}

} // namespace qvserver::procedures
