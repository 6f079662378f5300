#pragma once

#include "ChatFrameReader.h"
#include "ChatSettings.h"
#include "ChatUser.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

// Holds a new socket until its connection request: a time-out, and a small frame cap checked
// before anything is buffered. The first frame must be a well-formed CONNECTIONREQUEST;
// anything else is refused. The owner answers requested() with refuse() or release().
class ChatHandshake : public QObject
{
    Q_OBJECT

public:
    ChatHandshake(QTcpSocket* socket, const ChatSettings& settings, QObject* parent = nullptr);

    // Starts the time-out and reads; call once the signals are connected.
    void start();

    // Sends the refusal notice, then closes the connection.
    void refuse(const QString& recipientIdentity, const QString& text);

    // Hands the socket over, with whatever arrived after the request. The handshake is done.
    QTcpSocket* release(QByteArray* leftover);

    // Closes the connection without a word.
    void abort();

    QHostAddress peerAddress() const;

signals:
    void requested(ChatHandshake* handshake, const ChatConnectionRequest& request, bool enciphered);
    // The socket is gone (closed, timed out, refused, oversized); the owner deletes this.
    void finished(ChatHandshake* handshake);

private:
    void readFrames();
    void finish();

    QTcpSocket* m_socket;
    const ChatSettings& m_settings;
    chatwire::FrameReader m_reader;
    QTimer m_timer;
    bool m_done = false;
};
