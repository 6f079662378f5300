/*
 * Decides whether a key names a record of a given organisation by asking the database for a
 * matching row. InOrganization takes the query for the kind from OwnershipQuery, binds the key and
 * the organisation to it and looks whether a row comes back, while OwnedKeyName puts the same
 * kinds into words. Both switches list the kinds without a default, so a new kind needs a case in
 * each.
 */
#include "OwnedKey.h"

#include "Sql.h"

namespace qvserver
{
namespace
{

QString OwnershipQuery(OwnedKey kind)
{
    switch (kind) {
    case OwnedKey::Organization:
        // Both values are compared with the same column, so a row is found only when they are
        // equal: key 7 passes for organisation 7 and finds nothing for organisation 8.
        return QStringLiteral("SELECT 1 FROM organizations WHERE organization_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::Contact:
        return QStringLiteral("SELECT 1 FROM contacts WHERE contact_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::User:
        return QStringLiteral("SELECT 1 FROM users WHERE user_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::Group:
        return QStringLiteral("SELECT 1 FROM organization_groups WHERE group_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::Location:
        return QStringLiteral("SELECT 1 FROM organization_locations "
                              "WHERE organization_location_sys = :key AND organization_sys = :org");
    case OwnedKey::Status:
        return QStringLiteral("SELECT 1 FROM statuses WHERE status_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::StatusType:
        // A row with a NULL organisation passes for whichever organisation asks. The parentheses
        // keep the OR below the key test; without them a shared row would match whatever key was
        // sent.
        return QStringLiteral("SELECT 1 FROM status_types WHERE status_type_sys = :key "
                              "AND (organization_sys = :org OR organization_sys IS NULL)");
    case OwnedKey::Account:
        return QStringLiteral("SELECT 1 FROM accounts WHERE account_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::TimeCard:
        return QStringLiteral("SELECT 1 FROM time_cards WHERE time_card_sys = :key "
                              "AND organization_sys = :org");
    case OwnedKey::PayrollType:
        return QStringLiteral("SELECT 1 FROM payroll_types WHERE payroll_type_sys = :key "
                              "AND (organization_sys = :org OR organization_sys IS NULL)");
    case OwnedKey::EmployeeList:
        return QStringLiteral("SELECT 1 FROM organization_employee_lists "
                              "WHERE organization_employee_list_sys = :key "
                              "AND organization_sys = :org");
    }
    return {};
}

} // namespace

QString OwnedKeyName(OwnedKey kind)
{
    switch (kind) {
    case OwnedKey::Organization:
        return QStringLiteral("organisation");
    case OwnedKey::Contact:
        return QStringLiteral("contact");
    case OwnedKey::User:
        return QStringLiteral("user");
    case OwnedKey::Group:
        return QStringLiteral("group");
    case OwnedKey::Location:
        return QStringLiteral("location");
    case OwnedKey::Status:
        return QStringLiteral("status");
    case OwnedKey::StatusType:
        return QStringLiteral("status type");
    case OwnedKey::Account:
        return QStringLiteral("account");
    case OwnedKey::TimeCard:
        return QStringLiteral("time card");
    case OwnedKey::PayrollType:
        return QStringLiteral("payroll type");
    case OwnedKey::EmployeeList:
        return QStringLiteral("employee list");
    }
    return {};
}

bool InOrganization(const QSqlDatabase& db, OwnedKey kind, qint32 key, qint32 organizationSys)
{
    // Every query uses the placeholders :key and :org, so the same two bindings serve each kind.
    Sql query(db, OwnershipQuery(kind));
    query.Bind(QStringLiteral("key"), key).Bind(QStringLiteral("org"), organizationSys).Exec();
    // The row's content does not matter: a key that does not exist and a key of another
    // organisation both give false.
    return query.Next();
}

} // namespace qvserver
