#include "ChatHandshake.h"

#include "ChatFrames.h"
#include "ChatLine.h"
#include "ChatLog.h"

#include <QTcpSocket>

namespace
{

QHostAddress plainAddress(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(ipv4) : address;
}

} // namespace

ChatHandshake::ChatHandshake(QTcpSocket* socket, const ChatSettings& settings, QObject* parent)
    : QObject(parent), m_socket(socket), m_settings(settings),
      m_reader(qMin(settings.handshakeFrameCap, settings.frameCap),
               chatwire::FrameReader::Unframed::Held)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(m_reader.Room());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        qCInfo(lcChat) << "handshake timed out from" << peerAddress().toString();
        abort();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &ChatHandshake::readFrames);
    connect(m_socket, &QTcpSocket::disconnected, this, &ChatHandshake::finish);
}

void ChatHandshake::start()
{
    m_timer.start(m_settings.handshakeTimeoutMs);
    readFrames();
}

QHostAddress ChatHandshake::peerAddress() const
{
    return plainAddress(m_socket->peerAddress());
}

void ChatHandshake::readFrames()
{
    while (!m_done && m_socket->bytesAvailable() > 0) {
        m_reader.Append(m_socket->read(m_reader.Room()));
        if (const std::optional<QByteArray> payload = m_reader.Next()) {
            m_done = true;
            const chatwire::OpenedFrame frame = chatwire::OpenFrame(*payload, m_settings.cipher);
            const ChatLine line = ChatLine::parse(frame.line);
            std::optional<ChatConnectionRequest> request = line.connectionRequest();
            if (!request) {
                qCInfo(lcChat) << "unreadable connection request from" << peerAddress().toString();
                refuse(line.field(4),
                       QStringLiteral(
                           "Connection refused: the connection request could not be read."));
                return;
            }
            request->peerAddress = peerAddress();
            emit requested(this, *request, frame.enciphered);
            return;
        }
        if (m_reader.Full()) {
            qCInfo(lcChat) << "oversized handshake from" << peerAddress().toString();
            abort();
            return;
        }
    }
}

void ChatHandshake::refuse(const QString& recipientIdentity, const QString& text)
{
    m_done = true;
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray frame = chatwire::MakeFrame(ChatLine::serverNotice(recipientIdentity, text),
                                                 false, m_settings.cipher);
    m_socket->write(frame);
    m_socket->disconnectFromHost();
    if (!m_socket) // closed at once, and finished
        return;
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    // A peer that does not read its refusal is not waited for long.
    m_timer.start(m_settings.handshakeTimeoutMs);
}

void ChatHandshake::abort()
{
    if (!m_socket)
        return;
    m_socket->abort();
    finish();
}

QTcpSocket* ChatHandshake::release(QByteArray* leftover)
{
    m_timer.stop();
    m_socket->disconnect(this);
    *leftover = m_reader.TakeBuffer();
    QTcpSocket* socket = m_socket;
    socket->setParent(nullptr);
    m_socket = nullptr;
    return socket;
}

void ChatHandshake::finish()
{
    if (!m_socket)
        return;
    m_timer.stop();
    m_socket->disconnect(this);
    m_socket = nullptr;
    m_done = true;
    emit finished(this);
}
