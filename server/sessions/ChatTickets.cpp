#include "ChatTickets.h"

#include "PasswordHash.h"
#include "Sql.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace qvserver
{
namespace
{

QString TicketHash(const QString& ticket)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(ticket.toLatin1(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QString IssueChatTicket(const QSqlDatabase& db, const Session& session)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Sql(db, QStringLiteral("DELETE FROM chat_tickets WHERE session_sys = :s OR expires_at < :now"))
        .Bind(QStringLiteral("s"), session.sessionSys)
        .Bind(QStringLiteral("now"), now)
        .Exec();
    const QString ticket = QString::fromLatin1(
        RandomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    Sql(db,
        QStringLiteral("INSERT INTO chat_tickets (ticket_hash, session_sys, user_sys, "
                       "organization_sys, expires_at) VALUES (:hash, :s, :user, :org, :expires)"))
        .Bind(QStringLiteral("hash"), TicketHash(ticket))
        .Bind(QStringLiteral("s"), session.sessionSys)
        .Bind(QStringLiteral("user"), session.userSys)
        .Bind(QStringLiteral("org"), session.organizationSys)
        .Bind(QStringLiteral("expires"), now + kChatTicketSeconds)
        .Exec();
    return ticket;
}

std::optional<Session> RedeemChatTicket(const QSqlDatabase& db, const QString& ticket,
                                        const SessionStore& sessions)
{
    if (!SessionStore::IsTokenShaped(ticket))
        return std::nullopt;
    Sql redeemed(db, QStringLiteral("DELETE FROM chat_tickets WHERE ticket_hash = :hash "
                                    "RETURNING session_sys, user_sys, organization_sys, "
                                    "expires_at"));
    redeemed.Bind(QStringLiteral("hash"), TicketHash(ticket)).Exec();
    if (!redeemed.Next() || redeemed.Value(3).toLongLong() < QDateTime::currentSecsSinceEpoch())
        return std::nullopt;
    const qint32 sessionSys = redeemed.Value(0).toInt();
    const qint32 userSys = redeemed.Value(1).toInt();
    const qint32 organizationSys = redeemed.Value(2).toInt();
    redeemed.Query().finish();

    std::optional<Session> session = sessions.Live(db, sessionSys);
    if (!session || session->userSys != userSys || session->organizationSys != organizationSys)
        return std::nullopt;
    return session;
}

} // namespace qvserver
