#pragma once

#include "Dialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace qvserver
{

struct DemoResult {
    bool created = false;  // false: the database already held an organisation
    QString adminUserName; // "admin"
    QString password;      // the password of every demo user; empty when not created now
    int staff = 0;         // demo staff members created (the administrator not counted)
};

// A password of twelve characters without look-alikes, easy to type from the printed text.
QString GeneratedDemoPassword();

// On a database without any organisation, creates a demo organisation in one transaction:
// locations, groups, the standard statuses, customers, resources, events, a global company
// calendar, about 25 staff members (users with contacts and current statuses), an administrator
// with friends, and guests in the guest log.
// Every demo user gets the configured password, or a generated one when none is configured.
// serverNow is the server's wall-clock time. Throws StorageError.
DemoResult EnsureDemoData(const QSqlDatabase& db, const Dialect& dialect,
                          const QString& configuredPassword, const QDateTime& serverNow);

} // namespace qvserver
