#pragma once

#include "Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A fresh, migrated database for one test case: a SQLite file in a temporary folder, or a
// PostgreSQL schema of its own in the cluster QV_TEST_POSTGRES names (so test programs that run
// at the same time never meet).
class TestDatabase
{
public:
    // "sqlite" or "postgresql".
    explicit TestDatabase(const QString& backend, bool migrate = true);
    ~TestDatabase();

    static bool PostgresAvailable();
    bool ok() const { return m_database != nullptr; }
    const QString& error() const { return m_error; }
    qvserver::Database& database() { return *m_database; }
    // The database as --database names it.
    const QString& UrlText() const { return m_urlText; }
    QSqlDatabase Db() { return m_database->Connection(); }

    // Names of the tables, and the columns of one, as the backend reports them.
    QStringList Tables();
    QStringList Columns(const QString& table);

private:
    QTemporaryDir m_dir;
    QString m_schema;
    QString m_urlText;
    QString m_adminConnection;
    std::unique_ptr<qvserver::Database> m_database;
    QString m_error;
};

// Adds the backend rows of a data-driven test: "sqlite", and "postgresql".
void AddBackendRows();
// In a test that uses AddBackendRows: skips the PostgreSQL row when no cluster is there.
#define QV_FETCH_BACKEND(name)                                                                     \
    QFETCH(QString, backend);                                                                      \
    if (backend == QLatin1StringView("postgresql") && !TestDatabase::PostgresAvailable())          \
        QSKIP("QV_TEST_POSTGRES is not set");                                                      \
    TestDatabase name(backend);                                                                    \
    QVERIFY2(name.ok(), qPrintable(name.error()))
