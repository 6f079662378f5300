#pragma once

#include "ServerProcess.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// The real server's demo on a test database, for the tests of the server's own jobs.

// Starts the demo's server on the test's database: the server's zone UTC, and the jobs' extra
// configuration lines.
bool StartOn(ServerProcess& server, TestDatabase& db, const QByteArray& config = {});

// Who signed in: the keys of the sign-in's answer.
struct SignedIn {
    QString userSys, contactSys, organizationSys, sessionSys;
};

// Signs in a demo user with the demo's password, in a session of its own.
SignedIn SignIn(ServerProcess& server, const QString& user);

// The first value of a statement's first row on the test's database.
QVariant Scalar(TestDatabase& db, const QString& sql);

// A live status of the signed-in user's organisation.
QString SomeStatus(TestDatabase& db, const SignedIn& who);
