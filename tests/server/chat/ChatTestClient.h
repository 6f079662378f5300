#pragma once

#include "ChatSettings.h"

#include <QObject>
#include <QStringList>
#include <QTcpSocket>

// A raw chat client: writes frames, collects the lines of the frames it receives (deciphered
// with the given cipher when marked) and optionally answers PING with PONG.
class ChatTestClient : public QObject
{
    Q_OBJECT

public:
    explicit ChatTestClient(quint16 port, chatwire::Cipher cipher = {}, QObject* parent = nullptr);

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool wasDisconnected() const { return m_disconnected; }

    void sendRaw(const QByteArray& bytes);
    void sendLine(const QString& line, bool enciphered = false);
    // Sends the CONNECTIONREQUEST line of the identity with the ticket.
    void requestConnection(const QString& identity, qint32 contactSys, qint32 organizationSys,
                           const QString& ticket, bool enciphered = false);
    void sendMessage(const QString& senderFields, const QString& destinations, const QString& text,
                     bool enciphered = false);

    void setAnswerPings(bool answer) { m_answerPings = answer; }

    QStringList lines() const { return m_lines; }
    // Lines of the given type (field 1), in arrival order.
    QStringList lines(const QString& type) const;
    // Whether each received frame was enciphered, in arrival order.
    QList<bool> encipheredFlags() const { return m_enciphered; }
    bool hasLineContaining(const QString& text) const;

private:
    void readFrames();

    QTcpSocket m_socket;
    chatwire::Cipher m_cipher;
    QByteArray m_received;
    QStringList m_lines;
    QList<bool> m_enciphered;
    bool m_answerPings = false;
    bool m_disconnected = false;
};

// The fields 4 to 6 as a client writes them for a user.
QString senderFields(const QString& identity, const QString& fullName, qint32 contactSys);
