#include "Database.h"

#include "Sql.h"
#include "StorageError.h"

#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvserver
{
namespace
{

std::atomic<quint64> g_nextDatabaseId{1};

struct OpenConnection {
    QSqlDatabase db;
    std::shared_ptr<StatementCache> statements;
};

// The connections this thread opened.
struct ThreadConnections {
    QHash<quint64, OpenConnection> open;

    void Remove(quint64 id)
    {
        auto found = open.find(id);
        if (found == open.end())
            return;
        found->statements->Clear();
        const QString name = found->db.connectionName();
        found->db.close();
        open.erase(found);
        QSqlDatabase::removeDatabase(name);
    }

    void RemoveAll()
    {
        while (!open.isEmpty())
            Remove(open.begin().key());
    }

    ~ThreadConnections() { RemoveAll(); }
};

// SQLite's memory statistics take one process-wide mutex on every allocation, which serialises
// the connections of all threads; nothing here reads them. This is the libsqlite3 that the Qt
// driver loads (the same shared library), and the setting only holds before its first use.
void SwitchOffSqliteMemoryStatistics()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK)
            qWarning("SQLite was in use before its memory statistics could be switched off");
    });
}

// What the file at the path is when it is not a regular one, or nothing.
const char* NotARegularFile(mode_t mode)
{
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// SQLite's open of a FIFO waits for a writer, and a folder or a socket cannot hold a database:
// the database file and the journals SQLite opens beside it must each be a regular file (a
// symbolic link's target too) or missing. SQLite opens the journals beside the file the links
// lead to, so they are looked at there as well. Throws naming the path and what is there.
void RefuseOddFiles(const QByteArray& file)
{
    QList<QByteArray> bases = {file};
    const QByteArray resolved = QFile::encodeName(ResolvedSqlitePath(QFile::decodeName(file)));
    if (resolved != file)
        bases << resolved;
    for (const QByteArray& base : std::as_const(bases)) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const QByteArray name = base + suffix;
            struct stat status = {};
            if (::stat(name.constData(), &status) != 0)
                continue; // missing (or a link to nothing): SQLite makes it
            const char* what = NotARegularFile(status.st_mode);
            if (!what)
                continue;
            struct stat link = {};
            const bool linked = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
            const QString beside =
                base == file
                    ? QString()
                    : QStringLiteral(" beside the target of %1").arg(QFile::decodeName(file));
            throw StorageError(
                QStringLiteral("the database path %1%2 %3 %4, not a regular file: "
                               "name a database file")
                    .arg(QFile::decodeName(name), beside,
                         linked ? QStringLiteral("is a symbolic link to") : QStringLiteral("is"),
                         QLatin1StringView(what)),
                false);
        }
    }
}

// An empty regular file of this user's, made beforehand and named by no other link, holds
// nothing yet: it is made readable by its owner only before SQLite writes into it.
void PrivatizeEmptyFile(const QByteArray& file)
{
    // Not held up should the file have become a FIFO since it was looked at.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status = {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0 &&
        status.st_nlink == 1 && status.st_uid == ::geteuid() &&
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::fchmod(fd, 0600);
    ::close(fd);
}

// A database path that is a symbolic link is named; SQLite would make a missing target with
// the process's default mode, so it is made here, readable by its owner only (when it cannot
// be, SQLite cannot open it either).
void GuardLinkedPath(const QByteArray& file)
{
    struct stat link = {};
    if (::lstat(file.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return;
    struct stat target = {};
    if (::stat(file.constData(), &target) == 0 || errno != ENOENT) {
        qWarning("the database path %s is a symbolic link", file.constData());
        return;
    }
    // Through the link: O_EXCL would refuse the link itself.
    const int created = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (created < 0) {
        qWarning("the database path %s is a symbolic link to a missing file, which cannot be "
                 "made: %s",
                 file.constData(), std::strerror(errno));
        return;
    }
    ::close(created);
    qWarning("the database path %s is a symbolic link: its missing target was made readable "
             "by its owner only",
             file.constData());
}

// The database file holds password and session hashes: a new one is made readable by its
// owner only (SQLite gives its WAL and shared-memory files the database file's mode), and one
// that others may read is reported.
void GuardDatabaseFile(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    RefuseOddFiles(file);
    GuardLinkedPath(file);
    const int created = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (created >= 0) {
        ::close(created);
        return;
    }
    PrivatizeEmptyFile(file);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QByteArray name = file + suffix;
        struct stat status = {};
        if (::stat(name.constData(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)))
            qWarning("the database file %s may be read by other users (mode %03o): "
                     "chmod 600 it while the server is stopped",
                     name.constData(), unsigned(status.st_mode & 0777));
    }
}

// Where SQLite puts a symbolic link's journals: beside its last target, which may be missing.
QByteArray FollowLinks(QByteArray path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0 || length >= qsizetype(sizeof target))
            break;
        QByteArray next(target, length);
        if (!next.startsWith('/'))
            next.prepend(path.left(path.lastIndexOf('/') + 1));
        path = next;
    }
    return path;
}

ThreadConnections& ThisThread()
{
    thread_local ThreadConnections connections;
    return connections;
}

} // namespace

QString ResolvedSqlitePath(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (::realpath(file.constData(), resolved))
        return QFile::decodeName(resolved);
    const QByteArray last = FollowLinks(file);
    const qsizetype slash = last.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : last.left(std::max<qsizetype>(slash, 1));
    if (::realpath(folder.constData(), resolved)) {
        QByteArray joined(resolved);
        if (!joined.endsWith('/'))
            joined += '/';
        return QFile::decodeName(joined + last.mid(slash + 1));
    }
    return QFile::decodeName(last);
}

Database::Database(DatabaseUrl url)
    : m_url(std::move(url)), m_dialect(m_url.backend), m_id(g_nextDatabaseId++)
{
    if (m_url.backend == Backend::SQLite) {
        SwitchOffSqliteMemoryStatistics();
        GuardDatabaseFile(m_url.path);
    }
}

Database::~Database()
{
    ThisThread().Remove(m_id);
}

QString Database::ConnectionName() const
{
    return QStringLiteral("qv%1-thread-%2")
        .arg(m_id)
        .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QSqlDatabase Database::Connection()
{
    ThreadConnections& connections = ThisThread();
    auto found = connections.open.constFind(m_id);
    if (found != connections.open.constEnd())
        return found->db;

    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.DriverName(), ConnectionName());
    if (m_url.backend == Backend::SQLite) {
        db.setDatabaseName(m_url.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(m_url.host);
        db.setPort(m_url.port);
        db.setUserName(m_url.user);
        db.setPassword(m_url.password);
        db.setDatabaseName(m_url.database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    connections.open.insert(m_id, {db, std::make_shared<StatementCache>()});
    if (!db.open()) {
        const QString reason = db.lastError().text();
        connections.Remove(m_id);
        throw StorageError(
            QStringLiteral("cannot open the database %1: %2").arg(m_url.Display(), reason), true);
    }
    try {
        m_dialect.Setup(db, m_url);
    } catch (...) {
        connections.Remove(m_id);
        throw;
    }
    return db;
}

void Database::DropConnection()
{
    ThisThread().Remove(m_id);
}

void Database::CloseThreadConnections()
{
    ThisThread().RemoveAll();
}

std::shared_ptr<StatementCache> Database::StatementsOf(const QSqlDatabase& db)
{
    const QString name = db.connectionName();
    for (const OpenConnection& connection : std::as_const(ThisThread().open)) {
        if (connection.db.connectionName() == name)
            return connection.statements;
    }
    return {};
}

void Database::Changed(qint32 organizationSys)
{
    const std::lock_guard lock(m_generationsMutex);
    ++m_generations[organizationSys];
}

void Database::ChangedAll()
{
    const std::lock_guard lock(m_generationsMutex);
    ++m_allGeneration;
}

quint64 Database::Generation(qint32 organizationSys) const
{
    const std::lock_guard lock(m_generationsMutex);
    return m_allGeneration + m_generations.value(organizationSys);
}

} // namespace qvserver
