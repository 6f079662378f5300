#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The one way tests of the server create organisations and people: an organisation with one
// status of each type, and a contact with its user (the user name is also the contact's first
// name; the user name's key is case-folded as the sign-in looks it up) and, where asked, the
// user's memberships of security groups (rights::groups).
struct SeededUser {
    int organizationSys = 0;
    int contactSys = 0;
    int userSys = 0;
};

int SeedOrganization(const QSqlDatabase& db, const QString& name);
SeededUser SeedUser(const QSqlDatabase& db, int organizationSys, const QString& userName,
                    const QString& password, const QList<int>& securityGroups = {},
                    const QString& lastName = QStringLiteral("Tester"));
