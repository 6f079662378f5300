/*
 * Serves HTTP to a test on the loopback interface, driven by the event loop of the thread it lives
 * in. Bytes gather in one buffer per socket until a whole request is there; the request is then
 * recorded, handed to the responder, and the answer is sent at once or after a delay. An answer
 * that is sent ends its connection, while a silent one leaves it open.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const
{
    // The first header of that name wins when one is repeated, and a missing one gives an empty
    // value.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)),
      m_responder([](const Request&) { return Answer::Ok({}); })
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::Start()
{
    // Port 0 lets the system choose a free port, so Port() is meaningful only after this succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::Port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The map is keyed by the socket's address, so the entry must go before a new socket
            // can reuse it.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // A request may arrive in pieces; the buffer stays as it is until the next readyRead.
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Lines were split at the line feed alone, so trimming takes off the carriage return; value()
    // gives an empty text for a missing part.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // With the blank line found at 60 and a Content-Length of 10, 74 bytes are needed: 60, the 4
    // of the separator and the body.
    if (buffer.size() < headerEnd + 4 + contentLength)
        return;
    request.body = buffer.mid(headerEnd + 4, contentLength);
    buffer.clear();
    // Recorded before the responder runs, so silent answers leave their request in the list too.
    m_requests.append(request);

    const Answer answer = m_responder(request);
    if (answer.kind == Answer::Silent)
        return;
    // A broken answer announces more than it sends: a 10 byte body is announced as 4106, so the
    // client sees the connection end too early.
    const qsizetype announced =
        answer.kind == Answer::BreakOff ? answer.body.size() + 4096 : answer.body.size();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
    response += "Content-Type: text/plain; charset=windows-1252\r\n";
    response += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    response += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    response += "\r\n" + answer.body;
    // The client may be gone before a delayed answer is due; the guarded pointer is then null and
    // nothing is sent.
    QPointer<QTcpSocket> target = socket;
    const auto send = [target, response] {
        if (!target)
            return;
        target->write(response);
        target->flush();
        target->disconnectFromHost();
    };
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, this, send);
    else
        send();
}

quint16 ClosedLoopbackPort()
{
    // A socket bound and never listening, kept for the whole run: a connection to its port is
    // refused, and no server started later (by this test or another one running beside it) can
    // be given the port.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address asks for port 0, so the kernel picks one and getsockname() tells
        // which.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            qFatal("ClosedLoopbackPort: no loopback port could be bound");
        return ntohs(address.sin_port);
    }();
    return port;
}
