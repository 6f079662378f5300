/*
 * Speaks the chat protocol over a real loopback socket: lines go out between start and end
 * markers, and incoming bytes gather in a buffer until whole frames can be cut from it. Each
 * received line and its enciphered flag are appended together, so both lists share one index.
 * Receiving runs on the event loop, so a test must keep it turning, as the QTRY_ macros do, to see
 * lines, PONG answers or a disconnect.
 */
#include "ChatTestClient.h"

#include <QHostAddress>

namespace
{
const QByteArray Start = "<MSG_STRING>";
const QByteArray End = "</MSG_STRING>";
const QByteArray Encrypted = "<ENCRYPTED>";
} // namespace

ChatTestClient::ChatTestClient(quint16 port, chatwire::Cipher cipher, QObject* parent)
    : QObject(parent), m_socket(this), m_cipher(std::move(cipher))
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &ChatTestClient::readFrames);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_disconnected = true; });
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(5000);
}

void ChatTestClient::sendRaw(const QByteArray& bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void ChatTestClient::sendLine(const QString& line, bool enciphered)
{
    // The marker sits inside the frame, before the ciphertext, where readFrames() looks for it.
    const QByteArray payload =
        enciphered ? Encrypted + m_cipher.encipher(line).toLatin1() : line.toLatin1();
    sendRaw(Start + payload + End);
}

void ChatTestClient::requestConnection(const QString& identity, qint32 contactSys,
                                       qint32 organizationSys, const QString& ticket,
                                       bool enciphered)
{
    sendLine(QStringLiteral("CONNECTIONREQUEST|4/24/2024 7:01:02 PM|300|%1|Full Name|%2||%3|"
                            "Acme Ltd|<=>%4")
                 .arg(identity)
                 .arg(contactSys)
                 .arg(organizationSys)
                 .arg(ticket),
             enciphered);
}

void ChatTestClient::sendMessage(const QString& senderFields, const QString& destinations,
                                 const QString& text, bool enciphered)
{
    // One arg() call fills the three places together, so a "%1" inside the text stays as written.
    sendLine(QStringLiteral("MESSAGE|4/24/2024 7:05:00 PM|300|%1|%2|<=>%3")
                 .arg(senderFields, destinations, text),
             enciphered);
}

QStringList ChatTestClient::lines(const QString& type) const
{
    QStringList found;
    for (const QString& line : m_lines) {
        if (line.section(u'|', 0, 0) == type)
            found.append(line);
    }
    return found;
}

bool ChatTestClient::hasLineContaining(const QString& text) const
{
    for (const QString& line : m_lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void ChatTestClient::readFrames()
{
    m_received += m_socket.readAll();
    for (;;) {
        const qsizetype start = m_received.indexOf(Start);
        const qsizetype end = m_received.indexOf(End, start + Start.size());
        if (start < 0 || end < 0)
            return;
        // For "<MSG_STRING>PING</MSG_STRING>" start is 0 and end is 16, so the payload is the 4
        // bytes from 12 on; the next line removes 29 bytes, along with any junk before the frame.
        QByteArray payload = m_received.mid(start + Start.size(), end - start - Start.size());
        m_received.remove(0, end + End.size());
        const bool enciphered = payload.startsWith(Encrypted);
        const QString line =
            enciphered ? m_cipher.decipher(QString::fromLatin1(payload.mid(Encrypted.size())))
                       : QString::fromLatin1(payload);
        m_lines.append(line);
        m_enciphered.append(enciphered);
        if (m_answerPings && line == u"PING")
            sendLine(QStringLiteral("PONG"), enciphered);
    }
}

QString senderFields(const QString& identity, const QString& fullName, qint32 contactSys)
{
    return QStringLiteral("%1|%2|%3").arg(identity, fullName).arg(contactSys);
}
