#pragma once

#include "GatewayPage.h"

#include <QString>
#include <memory>
#include <thread>

namespace httplib
{
class Server;
}

namespace qvserver
{

struct GatewaySettings {
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 8080; // 0: any free port
    int workers = 64;    // each keep-alive connection holds one while it is open
    qsizetype maxRequestBytes = 1024 * 1024;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    int keepAliveSeconds = 5;
    int keepAliveRequests = 100;
};

// The HTTP side: POST on any path ending in /XMLGW2.asp (without regard to case) goes to the
// gateway page; everything else is 404. A pool of worker threads (each with its own database
// connection, through the dispatcher), a request-size limit and read and write time-outs.
class GatewayServer
{
public:
    GatewayServer(GatewaySettings settings, GatewayPage& page);
    ~GatewayServer();

    // Binds the address and port; false, with the reason in *error, when it cannot.
    bool Bind(QString* error);
    quint16 Port() const { return m_port; }
    // Serves on a thread of its own until Stop().
    void Start();
    void Stop();

private:
    GatewaySettings m_settings;
    GatewayPage& m_page;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    quint16 m_port = 0;
    int m_listenSocket = -1;
};

} // namespace qvserver
