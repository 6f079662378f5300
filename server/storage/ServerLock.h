#pragma once

#include "DatabaseUrl.h"

#include <QString>
#include <memory>

namespace qvserver
{

class Database;

// Held while a server runs on a database, so that a second server started on it stops before
// it reads or writes anything there. SQLite: an exclusive lock (flock) on a file beside the
// database file its links lead to, which the kernel drops when the process ends however it
// ends (a lock file that names a process would outlive a kill). PostgreSQL: a session advisory
// lock of the schema, on a connection of its own, held until it closes; servers on other
// schemas of the same database do not meet.
class ServerLock
{
public:
    // Takes the lock on the calling thread, which keeps it until the lock is destroyed there.
    // Throws StorageError naming the database when another server holds it or it cannot be
    // taken.
    explicit ServerLock(const DatabaseUrl& url);
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

private:
    int m_file = -1;
    std::unique_ptr<Database> m_holder; // PostgreSQL: the connection that holds the lock
};

} // namespace qvserver
