#pragma once

#include "RecordingGateway.h"
#include "Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Canned answers of the gateway for the sign-in, by the procedure a statement names (its
// second word, or "Days" for the raw days query). A statement without an answer gets a rowset
// of no rows.
class SignInAnswers
{
public:
    void Set(const QString& procedure, const QStringList& columns,
             const QVector<QVector<QVariant>>& rows);
    // The demo organisation of the tests: user 42 (contact 7) of organisation 3, statuses In
    // (11), Out (12) and Lunch (13), currently Out, two groups, two locations, rights 10000016.
    void Demo();
    void Install(RecordingGateway& gateway) const;

    // The procedure a statement names.
    static QString Procedure(const QString& statement);

private:
    QHash<QString, QString> m_answers;
};
