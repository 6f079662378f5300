#include "SocketControl.h"

#include "Windows1252.h"

#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace tcp
{

namespace
{

qint32 ErrorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::NetworkError:
        return 10050;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    default:
        return 10053; // connection aborted
    }
}

} // namespace

SocketControl::SocketControl(QObject* parent) : QObject(parent) {}

SocketControl::~SocketControl()
{
    Release();
}

void SocketControl::Connect()
{
    Release();
    m_error = false;
    if (RemotePort < 1 || RemotePort > 65535) {
        m_error = true;
        const qint32 port = RemotePort;
        QTimer::singleShot(0, this, [this, port] {
            emit ErrorEvent(10049, QStringLiteral("Invalid port %1").arg(port));
        });
        return;
    }
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, &SocketControl::ConnectEvent);
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { emit DataArrival(socket->bytesAvailable()); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](auto error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the peer's close arrives as the disconnected signal
        Fail(ErrorNumber(error), socket->errorString());
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_error)
            emit CloseEvent();
    });
    socket->connectToHost(RemoteHost, static_cast<quint16>(RemotePort));
}

void SocketControl::Close()
{
    Release();
    m_error = false;
}

qint16 SocketControl::State() const
{
    if (m_error)
        return sckError;
    if (!m_socket)
        return sckClosed;
    switch (m_socket->state()) {
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        return sckConnecting;
    case QAbstractSocket::ConnectedState:
        return sckConnected;
    case QAbstractSocket::ClosingState:
        return sckClosing;
    default:
        return sckClosed;
    }
}

QString SocketControl::LocalHostName() const
{
    return QHostInfo::localHostName();
}

bool SocketControl::SendData(const QString& data)
{
    if (State() != sckConnected)
        return false;
    const QByteArray bytes = text::ToWindows1252(data);
    if (m_socket->write(bytes) != bytes.size())
        return false;
    m_socket->flush(); // hand it to the system now, as one send
    return true;
}

QString SocketControl::GetData()
{
    return m_socket ? text::FromWindows1252(m_socket->readAll()) : QString();
}

void SocketControl::Fail(qint32 number, const QString& description)
{
    m_error = true;
    emit ErrorEvent(number, description);
}

// Lets go of the current socket: no more events from it; what it still has to send is sent
// before it closes and goes away.
void SocketControl::Release()
{
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

} // namespace tcp
