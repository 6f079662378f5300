#include "ChatConnection.h"

#include "ChatFrames.h"
#include "ChatLine.h"
#include "ChatLog.h"

#include <QTcpSocket>

ChatConnection::ChatConnection(QTcpSocket* socket, const ChatUser& user, bool enciphered,
                               const ChatSettings& settings, QObject* parent)
    : QObject(parent), m_socket(socket), m_user(user), m_enciphered(enciphered),
      m_settings(settings), m_reader(settings.frameCap, chatwire::FrameReader::Unframed::Held)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(m_settings.frameCap);
    connect(m_socket, &QTcpSocket::readyRead, this, &ChatConnection::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ChatConnection::finish);
}

void ChatConnection::start(const QByteArray& leftover)
{
    m_reader.Append(leftover);
    while (!m_closed) {
        const std::optional<QByteArray> payload = m_reader.Next();
        if (!payload)
            break;
        handlePayload(*payload);
    }
    if (!m_closed)
        readFrames();
    if (!m_closed && m_socket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void ChatConnection::setUser(const ChatUser& user)
{
    const qint32 sessionSys = m_user.sessionSys;
    m_user = user;
    m_user.sessionSys = sessionSys;
}

QString ChatConnection::peer() const
{
    return m_user.identity() + u'@' + m_socket->peerAddress().toString();
}

void ChatConnection::readFrames()
{
    while (!m_closed && m_socket->bytesAvailable() > 0) {
        m_reader.Append(m_socket->read(m_reader.Room()));
        while (!m_closed) {
            const std::optional<QByteArray> payload = m_reader.Next();
            if (!payload)
                break;
            handlePayload(*payload);
        }
        if (!m_closed && m_reader.Full()) {
            qCInfo(lcChat) << "frame over" << m_settings.frameCap << "bytes from" << peer();
            drop();
        }
    }
}

void ChatConnection::handlePayload(const QByteArray& payload)
{
    const chatwire::OpenedFrame frame = chatwire::OpenFrame(payload, m_settings.cipher);
    if (ChatLine::parse(frame.line).type() == u"PONG") {
        m_unansweredPings = 0;
        return;
    }
    emit lineReceived(this, frame.line, frame.enciphered);
}

void ChatConnection::send(const QString& line, bool enciphered)
{
    if (m_closed)
        return;
    const QByteArray frame =
        chatwire::MakeFrame(line, m_enciphered || enciphered, m_settings.cipher);
    if (frame.isEmpty()) {
        qCWarning(lcChat) << "could not encipher a frame for" << peer();
        return;
    }
    m_socket->write(frame);
    if (m_socket->bytesToWrite() > m_settings.writeBufferCap) {
        qCInfo(lcChat) << "dropping stalled connection" << peer();
        drop();
    }
}

void ChatConnection::ping()
{
    if (m_unansweredPings >= m_settings.missedPongLimit) {
        qCInfo(lcChat) << "no answer to PING from" << peer();
        drop();
        return;
    }
    ++m_unansweredPings;
    send(QStringLiteral("PING"));
}

void ChatConnection::drop()
{
    if (m_closed)
        return;
    m_socket->abort();
    finish();
}

void ChatConnection::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    m_socket->disconnect(this);
    emit closed(this);
}
