#pragma once

#include "ServerDispatcher.h"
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
    qvserver::ServerDispatcher dispatcher;
};

// A column's value in the first row ("<missing>" without the column, "<no row>" without rows).
QString FirstValue(const rowset::Recordset& rows, const QString& column);
// A column's values, row by row.
QStringList ColumnValues(const rowset::Recordset& rows, const QString& column);
QStringList ColumnNames(const rowset::Recordset& rows);

// A text as an SQL literal: enclosed in single quotes, each quote inside doubled.
QString SqlQuoted(QString text);

// What the server logged since the last call through CallLogged (or the last clear), while
// CaptureServerLog(true) collects it; CaptureServerLog(false) puts the handler before back.
void CaptureServerLog(bool on);
QStringList& ServerLogLines();

// A call's rows and whether the dispatcher refused it (it logs every refusal).
struct LoggedAnswer {
    rowset::Recordset rows;
    bool refused = false;
};
LoggedAnswer CallLogged(TestDispatcher& calls, const QString& statement, const QString& token);
