#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>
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
};

// Sessions live in the database (so several gateways can share them). A client knows its
// session only by a random token; the table keeps the token's SHA-256. A session is live while
// it is not closed, its user and organisation are enabled, and it was used within the idle
// time-out. All members throw StorageError.
class SessionStore
{
public:
    explicit SessionStore(int idleTimeoutSeconds) : m_idleTimeout(idleTimeoutSeconds) {}

    struct Opened {
        Session session;
        QString token;
    };
    // Opens a session for an enabled user.
    Opened Open(const QSqlDatabase& db, qint32 userSys, const QString& clientAddress) const;
    // The live session of a token, or nothing; notes the use.
    std::optional<Session> Find(const QSqlDatabase& db, const QString& token) const;
    void Close(const QSqlDatabase& db, qint32 sessionSys) const;
    // The security object numbers a user holds through its security groups.
    static QSet<qint32> Rights(const QSqlDatabase& db, qint32 userSys);
    // True for a text that has the form of a token (so a cookie of another kind is ignored).
    static bool IsTokenShaped(const QString& token);

private:
    int m_idleTimeout;
};

} // namespace qvserver
