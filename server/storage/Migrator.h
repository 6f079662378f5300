#pragma once

#include "Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace qvserver
{

// One numbered migration, server/schema/NNN_what.sql, embedded as the resource :/schema/.
struct Migration {
    int version = 0;
    QString name;
    QString sql;
};

class Migrator
{
public:
    // The embedded migrations in order of their numbers.
    static const QVector<Migration>& Embedded();
    // The schema version this program brings a database to: the highest migration number.
    static int ProgramVersion();
    // The version recorded in the database; 0 for an empty one (its version table is created).
    static int DatabaseVersion(const QSqlDatabase& db);
    // Runs every migration the database lacks, each in its own transaction, and answers the
    // version reached. A database newer than the program is refused. Throws StorageError.
    static int Migrate(const QSqlDatabase& db, const Dialect& dialect);
    // The statements of a migration text, split at ";" outside quotes, "--" comments dropped.
    static QStringList SplitStatements(const QString& sql);
};

} // namespace qvserver
