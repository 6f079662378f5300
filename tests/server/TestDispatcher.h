#pragma once

#include "Dispatcher.h"
#include "SessionStore.h"
#include "TestDatabase.h"

#include <QString>
#include <QStringList>

// The server's dispatcher over a test database, with the registry's procedures, called as the
// gateway page calls it.
struct TestDispatcher {
    explicit TestDispatcher(TestDatabase& db, qvserver::ProcedureSettings settings = {});

    qvserver::Outcome Call(const QString& statement, const QString& token = {},
                           const QString& address = QStringLiteral("127.0.0.1"));
    // Signs in; answers the session token (empty when refused).
    QString SignIn(const QString& user, const QString& password,
                   const QString& address = QStringLiteral("127.0.0.1"));

    qvserver::SessionStore sessions{3600};
    qvserver::ProcedureSettings settings;
    qvserver::Dispatcher dispatcher;
};

// A column's value in the first row ("<missing>" without the column, "<no row>" without rows).
QString FirstValue(const rowset::Recordset& rows, const QString& column);
// A column's values, row by row.
QStringList ColumnValues(const rowset::Recordset& rows, const QString& column);
QStringList ColumnNames(const rowset::Recordset& rows);
