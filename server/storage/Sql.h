#pragma once

#include "Dialect.h"
#include "StorageError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace qvserver
{

// One prepared statement with named placeholders (":Name"); every failure throws StorageError.
// Date-times are bound as ISO texts "YYYY-MM-DD HH:MM:SS", the form every date column holds.
class Sql
{
public:
    Sql(const QSqlDatabase& db, const QString& text);

    Sql& Bind(const QString& name, const QVariant& value);
    Sql& Exec();
    bool Next() { return m_query.next(); }
    QVariant Value(int index) const { return m_query.value(index); }
    int RowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery& Query() { return m_query; }

    // Exec(), then the first column of the first row (an INSERT ... RETURNING key, a COUNT);
    // a null QVariant when there is no row.
    QVariant Scalar();

    // Runs a statement without placeholders as it stands (PostgreSQL cannot prepare DDL).
    static void Direct(const QSqlDatabase& db, const QString& text);

    static QString DateTimeText(const QDateTime& value);

private:
    [[noreturn]] void Fail(const QString& what) const;

    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_text;
};

// A transaction that writes; rolled back unless Commit() was called.
class WriteTransaction
{
public:
    WriteTransaction(const QSqlDatabase& db, const Dialect& dialect);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void Commit();

private:
    QSqlDatabase m_db;
    bool m_open = true;
};

} // namespace qvserver
