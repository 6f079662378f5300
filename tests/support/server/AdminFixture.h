#pragma once

#include "TestDatabase.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QHash>
#include <QString>

// Two organisations: in the first admin (administrator), manager (customer management alone)
// and plain (no right); in the second bob (administrator). Each signed in.
struct AdminFixture {
    explicit AdminFixture(TestDatabase& database);

    // The statement with each "{name}" replaced by its key: org, otherOrg, the users' keys
    // (admin, manager, plain, bob: UserSys; adminContact …: ContactSys) and those of keys.
    QString Fill(QString statement) const;
    // Runs the filled statement as the user named ("admin", "manager", "plain", "bob"); a
    // statement that gives no rowset fails the test through an empty one.
    rowset::Recordset Call(const QString& who, const QString& statement);
    // The first row's value of the column, as a number.
    int Number(const QString& who, const QString& statement, const QString& column);
    // A column of the table, as text, over the rows the condition selects (ordered by it).
    QStringList Stored(const QString& table, const QString& columns, const QString& condition);

    TestDatabase& db;
    TestDispatcher server;
    int org = 0, otherOrg = 0;
    QHash<QString, SeededUser> users;
    QHash<QString, QString> tokens;
    QHash<QString, int> keys; // the test's own, filled as it goes
};
