#pragma once

#include <QByteArrayView>
#include <QSqlQuery>
#include <QStringView>
#include <QVariant>
#include <optional>

struct sqlite3_stmt;

namespace qvserver
{

// The rows of a query executed on SQLite, stepped here on its statement: a cell is read where
// the statement holds it, without the driver's copy of every cell of the row into a QVariant.
// Value gives what the driver would. Every failure throws StorageError.
class SqliteRows
{
public:
    enum class Type { Integer, Float, Text, Blob, Null };

    // The rows of the executed query, from its first; nothing when it is not on SQLite.
    static std::optional<SqliteRows> Of(const QSqlQuery& query);

    bool Next();
    Type TypeAt(int column) const;
    qint64 Integer(int column) const;
    // A text cell, in UTF-16 or as the statement holds it (UTF-8), valid until the next Next
    // (or the other form is read).
    QStringView Text(int column) const;
    QByteArrayView Utf8(int column) const;
    QVariant Value(int column) const;

    // Whether a result code means the database cannot be used now (I/O error, corrupt, full,
    // cannot open, not a database), not that one statement failed.
    static bool LosesDatabase(int resultCode);

private:
    explicit SqliteRows(sqlite3_stmt* statement) : m_statement(statement) {}

    sqlite3_stmt* m_statement;
    bool m_started = false; // the driver's execution stepped to the first row (if any)
    bool m_done = false;
};

} // namespace qvserver
