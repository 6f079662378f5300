#pragma once

#include "StatusFixture.h"

#include <QList>
#include <QString>

// What the wizard's save sends, each field as the client writes it.
struct SaveCall {
    int action = 1;
    int eventSys = 0;
    QString name = QStringLiteral("'Planning'");
    QString description = QStringLiteral("''");
    QString start = QStringLiteral("'20300603 09:00'");
    QString end = QStringLiteral("'20300603 10:00'");
    int allDay = 0, excludeMe = 0, futureStatus = 0, meOnly = 0;
    int futureStatusSys = 0, autoReturnStatusSys = 0;
    QString message = QStringLiteral("''");
    int privateNote = 0, emailNote = 0, autoAccept = 0;
    QList<int> resources;
    QList<int> contacts;
};

// The statement of the save for the signed-in user: EXEC qv_InsertUpdateEvents with 21 values,
// the organisation, user and contact of `who`.
QString SaveStatement(const Fixture& f, const SignedIn& who, const SaveCall& call);

// The key in the first row's column (-1 without a row).
int FirstKey(const qvserver::Outcome& outcome, const QString& column);
// The values of a column, row by row.
QStringList Texts(const qvserver::Outcome& outcome, const QString& column);
int Scalar(Fixture& f, const QString& sql);
