#include "SessionStore.h"

#include "PasswordHash.h"
#include "Sql.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

namespace qvserver
{
namespace
{

// Past this many sessions in memory, those read longer than the touch interval ago go.
constexpr qsizetype kSweepAbove = 4096;

QString TokenHash(const QString& token)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
}

qint64 Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

bool SessionStore::IsTokenShaped(const QString& token)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return shape.match(token).hasMatch();
}

SessionStore::Opened SessionStore::Open(const QSqlDatabase& db, qint32 userSys,
                                        const QString& clientAddress) const
{
    Sql user(db, QStringLiteral("SELECT contact_sys, organization_sys FROM users "
                                "WHERE user_sys = :user AND current_value = 1"));
    user.Bind(QStringLiteral("user"), userSys).Exec();
    if (!user.Next())
        throw StorageError(QStringLiteral("no enabled user %1").arg(userSys));
    Opened opened;
    opened.session.userSys = userSys;
    opened.session.contactSys = user.Value(0).toInt();
    opened.session.organizationSys = user.Value(1).toInt();
    opened.session.clientAddress = clientAddress;
    opened.token = QString::fromLatin1(
        RandomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const qint64 now = Now();
    opened.session.sessionSys =
        Sql(db, QStringLiteral("INSERT INTO sessions (token_hash, user_sys, organization_sys, "
                               "contact_sys, client_address, opened_at, last_seen_at) "
                               "VALUES (:hash, :user, :org, :contact, :address, :now, :now) "
                               "RETURNING session_sys"))
            .Bind(QStringLiteral("hash"), TokenHash(opened.token))
            .Bind(QStringLiteral("user"), userSys)
            .Bind(QStringLiteral("org"), opened.session.organizationSys)
            .Bind(QStringLiteral("contact"), opened.session.contactSys)
            .Bind(QStringLiteral("address"), clientAddress)
            .Bind(QStringLiteral("now"), now)
            .Scalar()
            .toInt();
    return opened;
}

std::optional<Session> SessionStore::Find(const QSqlDatabase& db, const QString& token) const
{
    if (!IsTokenShaped(token))
        return std::nullopt;
    const QString hash = TokenHash(token);
    const qint64 now = Now();
    {
        const QReadLocker lock(&m_lock);
        const auto known = m_known.constFind(hash);
        if (known != m_known.constEnd() && now - known->readAt < m_touchInterval)
            return known->session;
    }
    // A change that lands while the database is read makes what was read too old to keep.
    const quint64 generation = m_generation.load();
    std::optional<Session> session = Read(db, hash, now);
    const QWriteLocker lock(&m_lock);
    if (!session) {
        m_known.remove(hash);
        return session;
    }
    if (generation == m_generation.load()) {
        if (m_known.size() >= kSweepAbove)
            m_known.removeIf(
                [&](const auto& known) { return now - known.value().readAt >= m_touchInterval; });
        m_known.insert(hash, {*session, now});
    }
    return session;
}

std::optional<Session> SessionStore::Read(const QSqlDatabase& db, const QString& hash,
                                          qint64 now) const
{
    Sql query(db,
              QStringLiteral("SELECT s.session_sys, s.user_sys, s.contact_sys, s.organization_sys, "
                             "s.client_address, s.last_seen_at FROM sessions s "
                             "JOIN users u ON u.user_sys = s.user_sys "
                             "JOIN organizations o ON o.organization_sys = s.organization_sys "
                             "WHERE s.token_hash = :hash AND s.closed_at IS NULL "
                             "AND s.last_seen_at >= :cutoff AND u.current_value = 1 "
                             "AND o.current_value = 1"));
    query.Bind(QStringLiteral("hash"), hash)
        .Bind(QStringLiteral("cutoff"), now - m_idleTimeout)
        .Exec();
    if (!query.Next())
        return std::nullopt;
    Session session{query.Value(0).toInt(), query.Value(1).toInt(),    query.Value(2).toInt(),
                    query.Value(3).toInt(), query.Value(4).toString(), {}};
    const qint64 lastSeen = query.Value(5).toLongLong();
    query.Query().finish();
    if (now - lastSeen >= m_touchInterval) {
        Sql(db, QStringLiteral("UPDATE sessions SET last_seen_at = :now WHERE session_sys = :s"))
            .Bind(QStringLiteral("now"), now)
            .Bind(QStringLiteral("s"), session.sessionSys)
            .Exec();
    }
    session.rights = Rights(db, session.userSys);
    return session;
}

void SessionStore::Close(const QSqlDatabase& db, qint32 sessionSys) const
{
    Sql(db, QStringLiteral("UPDATE sessions SET closed_at = :now "
                           "WHERE session_sys = :s AND closed_at IS NULL"))
        .Bind(QStringLiteral("now"), Now())
        .Bind(QStringLiteral("s"), sessionSys)
        .Exec();
    Invalidate();
}

void SessionStore::Invalidate() const
{
    const QWriteLocker lock(&m_lock);
    ++m_generation;
    m_known.clear();
}

QSet<qint32> SessionStore::Rights(const QSqlDatabase& db, qint32 userSys)
{
    Sql query(db, QStringLiteral("SELECT DISTINCT o.security_object_sys "
                                 "FROM user_security_groups g "
                                 "JOIN security_group_objects o "
                                 "ON o.security_group_sys = g.security_group_sys "
                                 "WHERE g.user_sys = :user"));
    query.Bind(QStringLiteral("user"), userSys).Exec();
    QSet<qint32> rights;
    while (query.Next())
        rights.insert(query.Value(0).toInt());
    return rights;
}

} // namespace qvserver
