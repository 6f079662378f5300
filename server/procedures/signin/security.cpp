/*
 * Lists the rights of the signed-in user as one sorted column of numbers. The rights are looked up
 * by the session's user, not by the number sent, which only has to agree with it.
 */
#include "security.h"

#include "Arguments.h"
#include "ProcedureContext.h"

#include <algorithm>

namespace qvserver::procedures
{
namespace
{

rowset::Recordset ExecGetUserSecurityObjects(ProcedureContext& context, const Arguments& arguments)
{
    // A mismatch is refused rather than answered with the caller's own rights, so a client cannot
    // take them for another user's.
    if (arguments.Int(QStringLiteral("UserSys")) != context.UserSys())
        throw Refusal(QStringLiteral("user %1 asked for the rights of user %2")
                          .arg(context.UserSys())
                          .arg(arguments.Int(QStringLiteral("UserSys"))));
    const QSet<qint32> held = SessionStore::Rights(context.Db(), context.UserSys());
    // A QSet has no fixed order, so the numbers are copied to a list and sorted to give the same
    // answer each time. A user without rights gets the column and no rows.
    QList<qint32> rights(held.begin(), held.end());
    std::sort(rights.begin(), rights.end());
    rowset::Recordset rows({QStringLiteral("SecurityObjectSys")});
    for (qint32 right : rights)
        rows.AddRow({right});
    return rows;
}

} // namespace

Procedure GetUserSecurityObjects()
{
    Procedure procedure;
    // The organisation key names only the session's own organisation.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("UserSys")).Owned(OwnedKey::User),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetUserSecurityObjects;
    procedure.refusalColumns = {QStringLiteral("SecurityObjectSys")};
    return procedure;
}

} // namespace qvserver::procedures
