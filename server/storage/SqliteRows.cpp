#include "SqliteRows.h"

#include "StorageError.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <sqlite3.h>

namespace qvserver
{

std::optional<SqliteRows> SqliteRows::Of(const QSqlQuery& query)
{
    if (!query.isActive() || !query.driver() || query.driver()->dbmsType() != QSqlDriver::SQLite)
        return std::nullopt;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return std::nullopt;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (!statement)
        return std::nullopt;
    return SqliteRows(statement);
}

bool SqliteRows::Next()
{
    if (m_done)
        return false;
    if (!m_started) {
        // Executing stepped to the first row already, or reset the statement when there was
        // none.
        m_started = true;
        if (sqlite3_data_count(m_statement) > 0)
            return true;
        m_done = true;
        return false;
    }
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    m_done = true;
    if (result == SQLITE_DONE)
        return false;
    throw StorageError(QStringLiteral("step failed: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_statement)))),
                       LosesDatabase(result));
}

bool SqliteRows::LosesDatabase(int resultCode)
{
    const int primary = resultCode & 0xff;
    return primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_FULL ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB;
}

SqliteRows::Type SqliteRows::TypeAt(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Float;
    case SQLITE_BLOB:
        return Type::Blob;
    case SQLITE_NULL:
        return Type::Null;
    default:
        return Type::Text;
    }
}

qint64 SqliteRows::Integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QStringView SqliteRows::Text(int column) const
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
    return QStringView(text, sqlite3_column_bytes16(m_statement, column) / 2);
}

QByteArrayView SqliteRows::Utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QVariant SqliteRows::Value(int column) const
{
    switch (TypeAt(column)) {
    case Type::Integer:
        return QVariant(Integer(column));
    case Type::Float:
        return QVariant(sqlite3_column_double(m_statement, column));
    case Type::Blob:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                       sqlite3_column_bytes(m_statement, column)));
    case Type::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Type::Text:
        break;
    }
    return QVariant(Text(column).toString());
}

} // namespace qvserver
