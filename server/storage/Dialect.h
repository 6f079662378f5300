#pragma once

#include "DatabaseUrl.h"

#include <QSqlDatabase>
#include <QString>

namespace qvserver
{

// The few things the two backends spell differently. Everything else (named placeholders,
// ISO date texts, RETURNING, ON CONFLICT, constraints) is written once for both.
class Dialect
{
public:
    explicit Dialect(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    QString DriverName() const;
    // Sets a newly opened connection up (SQLite: foreign keys, WAL, synchronous writes;
    // PostgreSQL: UTC, UTF-8, the schema). Throws StorageError.
    void Setup(QSqlDatabase& db, const DatabaseUrl& url) const;
    // The statement that starts a transaction that will write.
    QString BeginWrite() const;
    // The clause that locks the rows a SELECT reads until the write transaction ends; empty
    // where the write transaction already holds the whole database.
    QString LockRows() const;
    // The statement that keeps a second process from migrating at the same time, inside the
    // migration's transaction; empty where BeginWrite() already does it.
    QString LockMigrations() const;
    // Replaces the spellings of a migration's text: {{key}} is an integer primary key the
    // database assigns.
    QString ExpandMigration(QString sql) const;
    // One statement of a migration as this backend runs it: a statement that begins with
    // {{sqlite}} or {{postgresql}} runs on that backend only (without the mark); empty when it
    // is the other backend's.
    QString MigrationStatement(const QString& statement) const;

private:
    Backend m_backend;
};

} // namespace qvserver
