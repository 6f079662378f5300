#include "Migrator.h"

#include "Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace qvserver
{

const QVector<Migration>& Migrator::Embedded()
{
    static const QVector<Migration> migrations = [] {
        QVector<Migration> list;
        static const QRegularExpression pattern(QStringLiteral("^(\\d{3})_(\\w+)\\.sql$"));
        const QDir dir(QStringLiteral(":/schema"));
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
            const auto match = pattern.match(file);
            if (!match.hasMatch())
                continue;
            QFile source(dir.filePath(file));
            if (!source.open(QIODevice::ReadOnly))
                continue;
            list.append({match.captured(1).toInt(), match.captured(2),
                         QString::fromUtf8(source.readAll())});
        }
        std::sort(list.begin(), list.end(),
                  [](const Migration& a, const Migration& b) { return a.version < b.version; });
        return list;
    }();
    return migrations;
}

int Migrator::ProgramVersion()
{
    return Embedded().isEmpty() ? 0 : Embedded().constLast().version;
}

int Migrator::DatabaseVersion(const QSqlDatabase& db)
{
    Sql::Direct(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_migrations ("
                                   "version INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                   "applied_at TEXT NOT NULL)"));
    return Sql(db, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"))
        .Scalar()
        .toInt();
}

int Migrator::Migrate(const QSqlDatabase& db, const Dialect& dialect)
{
    const int program = ProgramVersion();
    int version = DatabaseVersion(db);
    if (version > program)
        throw StorageError(QStringLiteral("the database has schema version %1, newer than this "
                                          "program's %2: use a newer quorvane-server")
                               .arg(version)
                               .arg(program));
    for (const Migration& migration : Embedded()) {
        if (migration.version <= version)
            continue;
        WriteTransaction transaction(db, dialect);
        if (!dialect.LockMigrations().isEmpty())
            Sql::Direct(db, dialect.LockMigrations());
        // Another process may have run it while this one waited for the lock.
        if (DatabaseVersion(db) >= migration.version)
            continue;
        for (const QString& text : SplitStatements(dialect.ExpandMigration(migration.sql))) {
            const QString statement = dialect.MigrationStatement(text);
            if (statement.isEmpty())
                continue;
            try {
                Sql::Direct(db, statement);
            } catch (const StorageError& error) {
                throw StorageError(QStringLiteral("migration %1_%2: %3")
                                       .arg(migration.version, 3, 10, QChar(u'0'))
                                       .arg(migration.name, error.Text()));
            }
        }
        Sql(db, QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) "
                               "VALUES (:version, :name, :at)"))
            .Bind(QStringLiteral("version"), migration.version)
            .Bind(QStringLiteral("name"), migration.name)
            .Bind(QStringLiteral("at"), QDateTime::currentDateTimeUtc())
            .Exec();
        transaction.Commit();
        version = migration.version;
    }
    return std::max(version, DatabaseVersion(db));
}

QStringList Migrator::SplitStatements(const QString& sql)
{
    QStringList statements;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quoted && c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            current.append(u'\n');
            continue;
        }
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u';') {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

} // namespace qvserver
