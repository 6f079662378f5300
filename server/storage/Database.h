#pragma once

#include "DatabaseUrl.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace qvserver
{

class StatementCache;

// The database of one server: every thread that asks gets a connection of its own, named by the
// thread, opened and set up on first use and removed when the thread ends.
class Database
{
public:
    explicit Database(DatabaseUrl url);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseUrl& url() const { return m_url; }
    const Dialect& dialect() const { return m_dialect; }

    // This thread's connection. Throws StorageError when it cannot be opened.
    QSqlDatabase Connection();
    // Forgets this thread's connection (after it was lost), so the next use opens a new one.
    void DropConnection();
    // The prepared statements of a connection this thread opened through a Database; nothing
    // for any other connection.
    static std::shared_ptr<StatementCache> StatementsOf(const QSqlDatabase& db);

private:
    QString ConnectionName() const;

    DatabaseUrl m_url;
    Dialect m_dialect;
    quint64 m_id;
};

} // namespace qvserver
