#pragma once

#include "DatabaseUrl.h"
#include "Dialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <mutex>

namespace qvserver
{

class StatementCache;

// The file SQLite opens for a path, beside which it keeps its journals: the path with every
// symbolic link followed, the last target perhaps missing.
QString ResolvedSqlitePath(const QString& path);

// The database of one server: every thread that asks gets a connection of its own, named by the
// thread, opened and set up on first use and closed by CloseThreadConnections() (or, failing
// that, as the thread ends).
class Database
{
public:
    // A SQLite file that does not exist yet is created readable by its owner only, through a
    // symbolic link too (a path that is one is warned about); one that other users may read is
    // warned about. Throws StorageError, before anything is opened, when the path (or a link's
    // target), or a journal beside either, is something other than a regular file: a folder, a
    // FIFO, a socket, a device.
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
    // Closes every connection this thread opened, of any Database. A thread that used one calls
    // it before it ends: left to the thread's exit, the close may run after main() has returned
    // and Qt's registry of connections is gone.
    static void CloseThreadConnections();
    // The prepared statements of a connection this thread opened through a Database; nothing
    // for any other connection.
    static std::shared_ptr<StatementCache> StatementsOf(const QSqlDatabase& db);

    // A counter of the committed changes of one organisation's data, for answers kept in
    // memory: whoever commits a write of an organisation calls Changed(organisation) once it is
    // committed, ChangedAll() when it cannot tell which. Generation(organisation) moves on with
    // each. Writes of other processes on the same database are not counted.
    void Changed(qint32 organizationSys);
    void ChangedAll();
    quint64 Generation(qint32 organizationSys) const;

private:
    QString ConnectionName() const;

    DatabaseUrl m_url;
    Dialect m_dialect;
    quint64 m_id;
    mutable std::mutex m_generationsMutex;
    QHash<qint32, quint64> m_generations; // by organisation
    quint64 m_allGeneration = 0;
};

} // namespace qvserver
