#pragma once

#include "ChatFrameReader.h"
#include "ChatSettings.h"
#include "ChatUser.h"

#include <QObject>

class QTcpSocket;

// One accepted connection of a user. It speaks in the form (plain or enciphered) of the
// connection request, answers for PONG itself and hands every other line to its owner.
class ChatConnection : public QObject
{
    Q_OBJECT

public:
    ChatConnection(QTcpSocket* socket, const ChatUser& user, bool enciphered,
                   const ChatSettings& settings, QObject* parent = nullptr);

    // Reads what arrived with the request and what the socket holds; call once the signals
    // are connected.
    void start(const QByteArray& leftover);

    const ChatUser& user() const { return m_user; }
    // The user's latest names; the connection keeps the session that admitted it.
    void setUser(const ChatUser& user);
    QString peer() const;

    // Writes one frame; enciphered when this connection speaks enciphered or when asked.
    void send(const QString& line, bool enciphered = false);
    // Sends PING unless too many are unanswered, in which case the connection is dropped.
    void ping();
    void drop();

signals:
    void lineReceived(ChatConnection* connection, const QString& line, bool enciphered);
    void closed(ChatConnection* connection);

private:
    void readFrames();
    void handlePayload(const QByteArray& payload);
    void finish();

    QTcpSocket* m_socket;
    ChatUser m_user;
    bool m_enciphered;
    const ChatSettings& m_settings;
    chatwire::FrameReader m_reader;
    int m_unansweredPings = 0;
    bool m_closed = false;
};
