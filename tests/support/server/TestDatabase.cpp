/*
 * Creates an isolated database on either backend and removes it again. The constructor prepares a
 * file path or a new schema, writes it as a URL, opens and migrates it, and only then fills
 * m_database. A failure on the way leaves m_database null and the reason in m_error, so ok() has
 * to be checked before anything that uses the connection. For PostgreSQL a separate admin
 * connection stays open until the destructor drops the schema.
 */
#include "TestDatabase.h"

#include "Migrator.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <atomic>

using namespace qvserver;

namespace
{

// Together with the process id this makes schema names unique: the first database of process 4120
// gets serial 0 and so the schema t4120_0.
std::atomic<int> g_counter{0};

} // namespace

bool TestDatabase::PostgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("QV_TEST_POSTGRES");
}

// Both rows are added whatever the environment holds, so an absent cluster shows up as a skipped
// row.
void AddBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

TestDatabase::TestDatabase(const QString& backend, bool migrate)
{
    DatabaseUrl url;
    QString text;
    const int serial = g_counter++;
    if (backend == QLatin1StringView("postgresql")) {
        m_schema = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(serial);
        const QString base = qEnvironmentVariable("QV_TEST_POSTGRES");
        DatabaseUrl admin;
        if (!DatabaseUrl::Parse(base, &admin, &m_error))
            return;
        // Stored before anything can fail, so that the destructor also removes a connection that
        // could not be opened.
        m_adminConnection = QStringLiteral("test-admin-%1").arg(serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_adminConnection);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setUserName(admin.user);
        db.setPassword(admin.password);
        db.setDatabaseName(admin.database);
        if (!db.open()) {
            m_error = db.lastError().text();
            return;
        }
        QSqlQuery query(db);
        // Holds for the whole admin session, so it also silences the notices of the later DROP
        // SCHEMA ... CASCADE.
        query.exec(QStringLiteral("SET client_min_messages TO WARNING"));
        if (!query.exec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(m_schema))) {
            m_error = query.lastError().text();
            return;
        }
        // The schema is appended as the first query parameter, so QV_TEST_POSTGRES must not carry
        // a query part of its own.
        text = base + QStringLiteral("?schema=") + m_schema;
    } else {
        text = m_dir.filePath(QStringLiteral("quorvane.db"));
    }
    if (!DatabaseUrl::Parse(text, &url, &m_error))
        return;
    m_urlText = text;
    auto database = std::make_unique<Database>(url);
    try {
        if (migrate)
            Migrator::Migrate(database->Connection(), database->dialect());
    } catch (const StorageError& error) {
        m_error = error.Text();
        return;
    }
    m_database = std::move(database);
}

TestDatabase::~TestDatabase()
{
    // The database goes first, so that it is no longer using the schema or file when that is
    // removed.
    m_database.reset();
    if (!m_adminConnection.isEmpty()) {
        {
            // The inner block ends the life of db and query before removeDatabase, which Qt
            // requires; false keeps the lookup from reopening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(m_adminConnection, false);
            if (db.isOpen()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(m_schema));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(m_adminConnection);
    }
}

// Sorted here so that the lists of both backends can be compared directly.
QStringList TestDatabase::Tables()
{
    const bool sqlite = m_database->url().backend == Backend::SQLite;
    Sql query(Db(), sqlite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite_%'")
                           : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                            "WHERE table_schema = current_schema()"));
    query.Exec();
    QStringList tables;
    while (query.Next())
        tables << query.Value(0).toString();
    tables.sort();
    return tables;
}

QStringList TestDatabase::Columns(const QString& table)
{
    const bool sqlite = m_database->url().backend == Backend::SQLite;
    Sql query(Db(), sqlite ? QStringLiteral("SELECT name FROM pragma_table_info(:table)")
                           : QStringLiteral("SELECT column_name FROM information_schema.columns "
                                            "WHERE table_schema = current_schema() "
                                            "AND table_name = :table"));
    query.Bind(QStringLiteral("table"), table).Exec();
    QStringList columns;
    while (query.Next())
        columns << query.Value(0).toString();
    columns.sort();
    return columns;
}
