#pragma once

#include <QHash>
#include <QReadWriteLock>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <algorithm>
#include <atomic>
#include <optional>

namespace qvserver
{

// A signed-in session: who acts, in which organisation, from where.
struct Session {
    qint32 sessionSys = 0;
    qint32 userSys = 0;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString clientAddress;
    std::optional<QSet<qint32>> rights; // the user's rights, when they were read along
};

// Sessions live in the database (so several gateways can share them). A client knows its
// session only by a random token; the table keeps the token's SHA-256. A session is live while
// it is not closed, its user and organisation are enabled, and it was used within the idle
// time-out. All members throw StorageError.
//
// Find keeps what it read (the session and its user's rights) in memory for the touch interval
// and answers from there: Invalidate() drops all of it, so that a change takes effect on the
// next request; this server calls it after each sign-out and each committed write
// transaction. A change made around this server (another gateway, SQL by hand) counts once
// the interval has passed. A use is written back at most once a touch interval.
class SessionStore
{
public:
    explicit SessionStore(int idleTimeoutSeconds, int touchIntervalSeconds = 60)
        : m_idleTimeout(idleTimeoutSeconds),
          m_touchInterval(std::min(touchIntervalSeconds, idleTimeoutSeconds))
    {
    }

    struct Opened {
        Session session;
        QString token;
    };
    // Opens a session for an enabled user.
    Opened Open(const QSqlDatabase& db, qint32 userSys, const QString& clientAddress) const;
    // The live session of a token, with its rights, or nothing; notes the use.
    std::optional<Session> Find(const QSqlDatabase& db, const QString& token) const;
    void Close(const QSqlDatabase& db, qint32 sessionSys) const;
    // Forgets every session and right held in memory (after users, rights or sessions changed).
    void Invalidate() const;
    // The security object numbers a user holds through its security groups.
    static QSet<qint32> Rights(const QSqlDatabase& db, qint32 userSys);
    // True for a text that has the form of a token (so a cookie of another kind is ignored).
    static bool IsTokenShaped(const QString& token);

private:
    std::optional<Session> Read(const QSqlDatabase& db, const QString& hash, qint64 now) const;

    struct Known {
        Session session;
        qint64 readAt = 0;
    };

    int m_idleTimeout;
    int m_touchInterval;
    mutable QReadWriteLock m_lock;
    mutable QHash<QString, Known> m_known; // by token hash
    mutable std::atomic<quint64> m_generation{0};
};

} // namespace qvserver
