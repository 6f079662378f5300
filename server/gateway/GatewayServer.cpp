#include "GatewayServer.h"

#include "ServerLog.h"

#include <QHostAddress>
#include <httplib.h>
#include <sys/socket.h>

namespace qvserver
{
namespace
{

// The address as the sessions and the chat service compare it: IPv4 peers as IPv4.
QString ClientAddress(const std::string& remote)
{
    QHostAddress address(QString::fromStdString(remote));
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        address = QHostAddress(v4);
    return address.isNull() ? QString::fromStdString(remote) : address.toString();
}

} // namespace

GatewayServer::GatewayServer(GatewaySettings settings, GatewayPage& page)
    : m_settings(std::move(settings)), m_page(page), m_server(std::make_unique<httplib::Server>())
{
    httplib::Server& server = *m_server;
    const int workers = m_settings.workers;
    server.new_task_queue = [workers] { return new httplib::ThreadPool(size_t(workers)); };
    server.set_payload_max_length(size_t(m_settings.maxRequestBytes));
    server.set_read_timeout(m_settings.readTimeoutSeconds, 0);
    server.set_write_timeout(m_settings.writeTimeoutSeconds, 0);
    server.set_keep_alive_timeout(m_settings.keepAliveSeconds);
    server.set_keep_alive_max_count(size_t(m_settings.keepAliveRequests));
    // Headers and body go out in separate writes: without this, Nagle and delayed
    // acknowledgements hold every answer back by tens of milliseconds.
    server.set_tcp_nodelay(true);
    // SO_REUSEADDR lets the server start again while old connections linger; the library's
    // default SO_REUSEPORT would also let a second server share the port unnoticed. The socket
    // is kept to widen its listen backlog after binding.
    server.set_socket_options([this](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        m_listenSocket = socket;
    });

    // The body is read through a content reader: the library's own reading of form bodies would
    // refuse any above 8 KiB, and statements with long texts are larger.
    const size_t limit = size_t(m_settings.maxRequestBytes);
    server.Post(R"(.*/[Xx][Mm][Ll][Gg][Ww]2\.[Aa][Ss][Pp])",
                [this, limit](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
                    std::string body;
                    bool tooLarge = false;
                    const bool read = reader([&](const char* data, size_t length) {
                        tooLarge = body.size() + length > limit;
                        if (!tooLarge)
                            body.append(data, length);
                        return !tooLarge;
                    });
                    if (!read) {
                        if (tooLarge)
                            response.status = 413;
                        else if (response.status != 413)
                            response.status = 400;
                        return;
                    }
                    const std::string cookie = request.get_header_value("Cookie");
                    const GatewayPage::Answer answer =
                        m_page.Handle(QByteArrayView(body.data(), qsizetype(body.size())),
                                      QByteArrayView(cookie.data(), qsizetype(cookie.size())),
                                      ClientAddress(request.remote_addr));
                    response.status = answer.status;
                    response.set_header("Cache-Control", "no-store");
                    if (!answer.setCookie.isEmpty())
                        response.set_header("Set-Cookie", answer.setCookie.toStdString());
                    response.set_content(answer.body.toStdString(),
                                         answer.contentType.toStdString());
                });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            QString what = QStringLiteral("unknown failure");
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                what = QString::fromUtf8(error.what());
            } catch (...) {
            }
            qCCritical(serverLog).noquote() << "request failed:" << what;
            response.status = 500;
            response.set_content("Server error\n", "text/plain; charset=us-ascii");
        });
}

GatewayServer::~GatewayServer()
{
    Stop();
}

bool GatewayServer::Bind(QString* error)
{
    const std::string host = m_settings.address.toStdString();
    if (m_settings.port == 0) {
        const int port = m_server->bind_to_any_port(host);
        if (port > 0)
            m_port = quint16(port);
    } else if (m_server->bind_to_port(host, m_settings.port)) {
        m_port = m_settings.port;
    }
    // The library listens with a backlog of 5: a burst of new connections (clients starting
    // together, keep-alive connections renewed) would lose SYNs and wait seconds to retry.
    if (m_port != 0 && m_listenSocket >= 0)
        ::listen(m_listenSocket, SOMAXCONN);
    if (m_port == 0)
        *error = QStringLiteral("cannot listen on %1 port %2")
                     .arg(m_settings.address)
                     .arg(m_settings.port);
    return m_port != 0;
}

void GatewayServer::Start()
{
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

void GatewayServer::Stop()
{
    if (!m_thread.joinable())
        return;
    m_server->stop();
    m_thread.join();
}

} // namespace qvserver
