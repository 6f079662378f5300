#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A small organisation for procedure tests: one contact with a user, and, where asked, its
// memberships of security groups (10000000 administrators, ...).
struct SeededUser {
    int organizationSys = 0;
    int contactSys = 0;
    int userSys = 0;
};

int SeedOrganization(const QSqlDatabase& db, const QString& name);
SeededUser SeedUser(const QSqlDatabase& db, int organizationSys, const QString& userName,
                    const QString& password, const QList<int>& securityGroups = {});
