#pragma once

#include <QSqlDatabase>
#include <QString>

namespace qvserver
{

// Kinds of keys a client sends that must belong to the caller's organisation.
enum class OwnedKey {
    Organization,
    Contact,
    User,
    Group,
    Location,
    Status,
    StatusType,
    Account,
    TimeCard,
    PayrollType,
    EmployeeList
};

// "contact", "status type", …
QString OwnedKeyName(OwnedKey kind);

// True when the key names a record of the organisation (an organisation key only the
// organisation itself; status types and payroll types shared by every organisation count too).
bool InOrganization(const QSqlDatabase& db, OwnedKey kind, qint32 key, qint32 organizationSys);

} // namespace qvserver
