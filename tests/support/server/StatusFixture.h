#pragma once

#include "ServerDispatcher.h"
#include "SessionStore.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

struct SignedIn {
    SeededUser user;
    QString token;
    int sessionSys = 0;
};

// Two organisations: in the first, ann (no rights), boss (organisation-wide), lead (group-wide,
// in ann's group), loner (group-wide, in no group of ann's), admin (administrator), editor
// (history editing), viewer (others' time records); in the second, bob. Each has its
// statuses, a location and a customer account. The server's zone is UTC.
struct Fixture {
    explicit Fixture(TestDatabase& database);

    int Insert(const QString& sql, int value);
    int StatusOf(int organization, int type);
    // A session as the sign-in opens it (the password check itself is the sign-in's test).
    void SignIn(SignedIn& who);
    qvserver::Outcome Call(const QString& statement, const QString& token);
    // The qv_SetStatus statement the client sends, with the changes named in `change`
    // ("@Comment = NULL").
    QString SetStatus(const SignedIn& actor, int contactSys, const QStringList& change = {}) const;
    static QVariant Value(const rowset::Recordset& rows, const QString& column);
    int Count(const QString& table, int contactSys);
    // Turns an organisation switch (snake_case column) on or off for the first organisation.
    void SetSwitch(const QString& column, bool on);

    TestDatabase& db;
    qvserver::SessionStore sessions{3600};
    qvserver::ProcedureSettings settings;
    std::unique_ptr<qvserver::ServerDispatcher> dispatcher;
    int org = 0, otherOrg = 0, status = 0, otherStatus = 0;
    int location = 0, otherLocation = 0, account = 0, otherAccount = 0;
    SignedIn ann, boss, lead, loner, admin, editor, viewer, bob;
};

// A wall-clock time as the procedures answer it (Qt::UTC: written as it stands).
QDateTime At(const QString& text);
// A procedure call with `arguments`, each of `change` replacing the argument of its name.
QString CallWith(const QString& procedure, QStringList arguments, const QStringList& change);
// A resource of a new type "Rooms" of the organisation; its key.
int AddResource(Fixture& f, int organization, const QString& name);
