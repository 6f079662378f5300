#pragma once

#include "ChatCallbacks.h"
#include "ChatSettings.h"
#include "RateLimiter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QTimer>

class ChatConnection;
class ChatHandshake;
class QTcpServer;

// The chat service's work, on its own thread: listening, handshakes, the connections of each
// user, delivery inside the sender's organisation, the rate limit and the PING round.
class ChatServer : public QObject
{
    Q_OBJECT

public:
    ChatServer(const ChatSettings& settings, const ChatCallbacks& callbacks);

    Q_INVOKABLE bool listen();
    // Closes everything, records every user offline and moves this object to target.
    Q_INVOKABLE void shutdown(QThread* target);
    Q_INVOKABLE void disconnectUser(qint32 userSys);
    Q_INVOKABLE void disconnectSession(qint32 sessionSys);
    Q_INVOKABLE void disconnectOrganization(qint32 organizationSys);

    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }

private:
    using UserKey = QPair<qint32, qint32>;      // OrganizationSys, UserSys
    using IdentityKey = QPair<qint32, QString>; // OrganizationSys, chatIdentityKey()

    struct Presence {
        ChatUser user;
        QList<ChatConnection*> connections;
    };

    // Drops every connection for which drop(organizationSys, userSys, sessionSys) holds.
    void disconnectWhere(const std::function<bool(qint32, qint32, qint32)>& drop);
    void acceptSocket();
    void handleRequest(ChatHandshake* handshake, const ChatConnectionRequest& request,
                       bool enciphered);
    void handleLine(ChatConnection* connection, const QString& line, bool enciphered);
    void handleMessage(ChatConnection* connection, const QString& line, bool enciphered);
    void connectionClosed(ChatConnection* connection);
    void pingAll();
    QSet<ChatConnection*> recipients(qint32 organizationSys, const QString& identity) const;
    void notice(ChatConnection* connection, const QString& text);
    void recordPresence(const ChatUser& user, bool online);
    void indexIdentity(const ChatUser& user);
    void unindexIdentity(const ChatUser& user);

    ChatSettings m_settings;
    ChatCallbacks m_callbacks;
    QTcpServer* m_server;
    QTimer m_pingTimer;
    RateLimiter m_rateLimiter; // messages by user
    QSet<ChatHandshake*> m_handshakes;
    QMap<UserKey, Presence> m_users;
    QHash<IdentityKey, QList<UserKey>> m_identities; // the connected users of each identity
    quint16 m_port = 0;
    QString m_error;
};
