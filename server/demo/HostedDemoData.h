#pragma once

#include "Dialect.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace qvserver
{

struct HostedDemoResult {
    bool created = false; // false: the vendor organisation was there already
    qint32 vendorOrganizationSys = 0;
    QString providerUserName; // "provider"
    QString password; // of the vendor's and the customers' users; empty when not created now
};

// The vendor organisation of a hosted demo ("Quorvane Hosting"), created once in one
// transaction: its provider administrator (in the master administrators' group) and customer
// accounts with notes: the demo organisation (made the installation's primary one), a hosted
// customer with its own administrator, a disabled one, and an intranet customer without an
// organisation here; ledger rows of the payment terminal for the hosted and the disabled
// customer. Every new user gets the password given. Throws StorageError.
HostedDemoResult EnsureHostedDemoData(const QSqlDatabase& db, const Dialect& dialect,
                                      const QString& password, const QDateTime& serverNow);

} // namespace qvserver
