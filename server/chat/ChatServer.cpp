#include "ChatServer.h"

#include "ChatConnection.h"
#include "ChatFrames.h"
#include "ChatHandshake.h"
#include "ChatLine.h"
#include "ChatLog.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <limits>

namespace
{

const QString Accepted = QStringLiteral("Connection Accepted.");
const QString RefusedNoSession = QStringLiteral(
    "Connection refused: the request holds no valid chat ticket of this user's session.");
const QString NotDeliveredMarker =
    QStringLiteral("Message not delivered: it holds a frame marker of the chat protocol.");
const QString NotDeliveredRate = QStringLiteral(
    "Message not delivered: too many messages in a short time. Please wait a moment.");
const QString NotDeliveredOffline = QStringLiteral("Message not delivered to %1: not online.");

} // namespace

ChatServer::ChatServer(const ChatSettings& settings, const ChatCallbacks& callbacks)
    : m_settings(settings), m_callbacks(callbacks), m_server(new QTcpServer(this)),
      m_pingTimer(this),
      m_rateLimiter(std::max(settings.messageBurst, 1), 1, std::max(settings.messageRefillMs, 1))
{
    connect(m_server, &QTcpServer::newConnection, this, &ChatServer::acceptSocket);
    connect(&m_pingTimer, &QTimer::timeout, this, &ChatServer::pingAll);
}

bool ChatServer::listen()
{
    // The system caps the backlog at its own maximum (net.core.somaxconn on Linux).
    m_server->setListenBacklogSize(std::numeric_limits<int>::max());
    if (!m_server->listen(m_settings.address, m_settings.port)) {
        m_error = m_server->errorString();
        qCWarning(lcChat) << "cannot listen on" << m_settings.address.toString() << m_settings.port
                          << m_error;
        return false;
    }
    m_port = m_server->serverPort();
    if (m_settings.pingIntervalMs > 0)
        m_pingTimer.start(m_settings.pingIntervalMs);
    qCInfo(lcChat) << "listening on" << m_settings.address.toString() << m_port;
    return true;
}

void ChatServer::shutdown(QThread* target)
{
    m_pingTimer.stop();
    m_server->close();
    for (ChatHandshake* handshake : std::as_const(m_handshakes)) {
        handshake->disconnect(this);
        handshake->abort();
        delete handshake;
    }
    m_handshakes.clear();
    const QMap<UserKey, Presence> users = std::exchange(m_users, {});
    m_identities.clear();
    for (const Presence& presence : users) {
        for (ChatConnection* connection : presence.connections) {
            connection->disconnect(this);
            connection->drop();
            delete connection;
        }
        recordPresence(presence.user, false);
    }
    moveToThread(target);
}

void ChatServer::disconnectUser(qint32 userSys)
{
    disconnectWhere([userSys](qint32, qint32 user, qint32) { return user == userSys; });
}

void ChatServer::disconnectSession(qint32 sessionSys)
{
    disconnectWhere([sessionSys](qint32, qint32, qint32 session) { return session == sessionSys; });
}

void ChatServer::disconnectOrganization(qint32 organizationSys)
{
    disconnectWhere([organizationSys](qint32 organization, qint32, qint32) {
        return organization == organizationSys;
    });
}

void ChatServer::disconnectWhere(const std::function<bool(qint32, qint32, qint32)>& drop)
{
    QList<ChatConnection*> connections;
    for (auto it = m_users.cbegin(); it != m_users.cend(); ++it) {
        for (ChatConnection* connection : it->connections) {
            if (drop(it.key().first, it.key().second, connection->user().sessionSys))
                connections.append(connection);
        }
    }
    for (ChatConnection* connection : std::as_const(connections))
        connection->drop();
}

void ChatServer::acceptSocket()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* handshake = new ChatHandshake(socket, m_settings, this);
        connect(handshake, &ChatHandshake::requested, this, &ChatServer::handleRequest);
        connect(handshake, &ChatHandshake::finished, this, [this](ChatHandshake* done) {
            m_handshakes.remove(done);
            done->deleteLater();
        });
        m_handshakes.insert(handshake);
        handshake->start();
    }
}

void ChatServer::handleRequest(ChatHandshake* handshake, const ChatConnectionRequest& request,
                               bool enciphered)
{
    std::optional<ChatUser> user;
    if (m_callbacks.validateConnection) {
        try {
            user = m_callbacks.validateConnection(request);
        } catch (const std::exception& error) {
            qCWarning(lcChat) << "validating" << request.identity
                              << "failed:" << QString::fromUtf8(error.what());
        }
    }
    if (!user || !sameChatIdentity(user->identity(), request.identity) ||
        user->contactSys != request.contactSys ||
        user->organizationSys != request.organizationSys) {
        qCInfo(lcChat) << "refused" << request.identity << "from" << request.peerAddress.toString();
        handshake->refuse(request.identity, RefusedNoSession);
        return;
    }

    QByteArray leftover;
    QTcpSocket* socket = handshake->release(&leftover);
    m_handshakes.remove(handshake);
    handshake->deleteLater();

    auto* connection = new ChatConnection(socket, *user, enciphered, m_settings, this);
    connect(connection, &ChatConnection::lineReceived, this, &ChatServer::handleLine);
    connect(connection, &ChatConnection::closed, this, &ChatServer::connectionClosed);
    Presence& presence = m_users[{user->organizationSys, user->userSys}];
    const bool first = presence.connections.isEmpty();
    if (!first)
        unindexIdentity(presence.user);
    presence.user = *user;
    indexIdentity(presence.user);
    presence.connections.append(connection);
    for (ChatConnection* other : std::as_const(presence.connections))
        other->setUser(*user);
    qCInfo(lcChat) << "accepted" << connection->peer();
    connection->send(ChatLine::serverNotice(user->identity(), Accepted));
    if (first)
        recordPresence(*user, true);
    connection->start(leftover);
}

void ChatServer::handleLine(ChatConnection* connection, const QString& line, bool enciphered)
{
    if (ChatLine::parse(line).type() == u"MESSAGE")
        handleMessage(connection, line, enciphered);
}

void ChatServer::handleMessage(ChatConnection* connection, const QString& line, bool enciphered)
{
    const ChatLine message = ChatLine::parse(line);
    if (message.fieldCount() < 7 || !message.hasTextMarker() || message.text().trimmed().isEmpty())
        return;
    const ChatUser& sender = connection->user();
    const QStringList destinations = message.destinations();
    const QString delivered =
        ChatLine::message(message.field(2), message.field(3), sender, destinations, message.text());
    // Checked on what goes out, after the destinations are cleaned: the relayed line, and the
    // notice that may name them.
    if (chatwire::HoldsMarker(delivered) ||
        chatwire::HoldsMarker(NotDeliveredOffline.arg(destinations.join(QStringLiteral(", "))))) {
        notice(connection, NotDeliveredMarker);
        return;
    }
    if (m_rateLimiter.Take(QString::number(sender.userSys)) != RateLimiter::Verdict::Allowed) {
        notice(connection, NotDeliveredRate);
        return;
    }
    if (destinations.isEmpty())
        return;

    QSet<ChatConnection*> targets;
    QStringList offline;
    for (const QString& destination : destinations) {
        QSet<ChatConnection*> found = recipients(sender.organizationSys, destination);
        found.remove(connection);
        if (found.isEmpty())
            offline.append(destination);
        targets.unite(found);
    }
    for (ChatConnection* target : std::as_const(targets))
        target->send(delivered, enciphered);
    if (!offline.isEmpty())
        notice(connection, NotDeliveredOffline.arg(offline.join(QStringLiteral(", "))));
}

QSet<ChatConnection*> ChatServer::recipients(qint32 organizationSys, const QString& identity) const
{
    QList<UserKey> users;
    if (m_callbacks.resolveIdentity) {
        try {
            for (qint32 userSys : m_callbacks.resolveIdentity(organizationSys, identity))
                users.append({organizationSys, userSys});
        } catch (const std::exception& error) {
            qCWarning(lcChat) << "resolving" << identity
                              << "failed:" << QString::fromUtf8(error.what());
        }
    } else {
        users = m_identities.value({organizationSys, chatIdentityKey(identity)});
    }
    QSet<ChatConnection*> found;
    for (const UserKey& key : std::as_const(users)) {
        const auto it = m_users.constFind(key);
        if (it != m_users.cend())
            found.unite(QSet<ChatConnection*>(it->connections.cbegin(), it->connections.cend()));
    }
    return found;
}

void ChatServer::connectionClosed(ChatConnection* connection)
{
    const ChatUser user = connection->user();
    qCInfo(lcChat) << "closed" << user.identity();
    const auto it = m_users.find({user.organizationSys, user.userSys});
    if (it != m_users.end()) {
        it->connections.removeOne(connection);
        if (it->connections.isEmpty()) {
            unindexIdentity(it->user);
            m_users.erase(it);
            recordPresence(user, false);
        }
    }
    connection->deleteLater();
}

void ChatServer::pingAll()
{
    QList<ChatConnection*> connections;
    for (const Presence& presence : std::as_const(m_users))
        connections += presence.connections;
    for (ChatConnection* connection : std::as_const(connections))
        connection->ping();
}

void ChatServer::notice(ChatConnection* connection, const QString& text)
{
    connection->send(ChatLine::serverNotice(connection->user().identity(), text));
}

void ChatServer::recordPresence(const ChatUser& user, bool online)
{
    if (!m_callbacks.recordPresence)
        return;
    try {
        m_callbacks.recordPresence(user, online);
    } catch (const std::exception& error) {
        qCWarning(lcChat) << "recording presence of" << user.identity()
                          << "failed:" << QString::fromUtf8(error.what());
    }
}

void ChatServer::indexIdentity(const ChatUser& user)
{
    m_identities[{user.organizationSys, chatIdentityKey(user.identity())}].append(
        {user.organizationSys, user.userSys});
}

void ChatServer::unindexIdentity(const ChatUser& user)
{
    const IdentityKey key{user.organizationSys, chatIdentityKey(user.identity())};
    const auto it = m_identities.find(key);
    if (it == m_identities.end())
        return;
    it->removeOne(UserKey{user.organizationSys, user.userSys});
    if (it->isEmpty())
        m_identities.erase(it);
}
