#include "ServerLock.h"

#include "Database.h"
#include "Sql.h"
#include "StorageError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvserver
{
namespace
{

// The advisory lock's first key: this program's, whatever else locks in the database.
constexpr int kAdvisoryKey = 0x51565356;

QString AnotherServer(const DatabaseUrl& url, const QString& held)
{
    return QStringLiteral("another server runs on the database %1 (it holds %2): this one stops "
                          "and changes nothing")
        .arg(url.Display(), held);
}

// The file locked beside a SQLite database.
QString LockFilePath(const QString& databasePath)
{
    return ResolvedSqlitePath(databasePath) + QStringLiteral("-server.lock");
}

} // namespace

ServerLock::ServerLock(const DatabaseUrl& url)
{
    if (url.backend == Backend::PostgreSQL) {
        m_holder = std::make_unique<Database>(url);
        Sql take(m_holder->Connection(),
                 QStringLiteral("SELECT pg_try_advisory_lock(:program, hashtext(COALESCE("
                                "NULLIF(:schema, ''), current_schema())))"));
        take.Bind(QStringLiteral("program"), kAdvisoryKey)
            .Bind(QStringLiteral("schema"), url.schema);
        if (!take.Scalar().toBool())
            throw StorageError(AnotherServer(url, QStringLiteral("its advisory lock")), false);
        return;
    }
    const QString path = LockFilePath(url.path);
    const QByteArray name = QFile::encodeName(path);
    // Not held up by a FIFO put there, nor led elsewhere by a link.
    m_file = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat status = {};
    if (m_file < 0 || ::fstat(m_file, &status) != 0 || !S_ISREG(status.st_mode)) {
        const QString reason = m_file < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                          : QStringLiteral("not a regular file");
        if (m_file >= 0)
            ::close(m_file);
        m_file = -1;
        throw StorageError(QStringLiteral("cannot lock the database %1 through %2: %3")
                               .arg(url.Display(), path, reason),
                           false);
    }
    if (::flock(m_file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(m_file);
        m_file = -1;
        if (error == EWOULDBLOCK)
            throw StorageError(AnotherServer(url, path), false);
        throw StorageError(
            QStringLiteral("cannot lock the database %1 through %2: %3")
                .arg(url.Display(), path, QString::fromLocal8Bit(std::strerror(error))),
            false);
    }
}

ServerLock::~ServerLock()
{
    if (m_file >= 0)
        ::close(m_file);
}

} // namespace qvserver
