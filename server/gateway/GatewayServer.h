#pragma once

#include "GatewayPage.h"

#include <QString>
#include <memory>

namespace qvserver
{

struct GatewaySettings {
    QString address = QStringLiteral("127.0.0.1");
    quint16 port = 8080; // 0: any free port
    // Threads serving the connections and running the page; 0: one per core the process may
    // run on (more loops than cores only take turns, and a small answer waits for its turn).
    int workers = 0;
    qsizetype maxRequestBytes = 1024 * 1024;
    int readTimeoutSeconds = 10;     // from a request's first byte to the end of its body
    int writeTimeoutSeconds = 10;    // for each part of an answer's writing
    int keepAliveSeconds = 5;        // idle between two requests of one connection
    int keepAliveRequests = 1000;    // answers per connection; the last one closes it
    int maxConnections = 10000;      // beyond it, new connections wait in the listen backlog
    int connectionsPerAddress = 256; // beyond it, a new connection is closed at once
    QString tlsCertificateFile;      // PEM chain; with tlsKeyFile, the server speaks HTTPS
    QString tlsKeyFile;              // PEM private key
    bool Tls() const { return !tlsCertificateFile.isEmpty(); }
};

// The HTTP side: POST on any path ending in /XMLGW2.asp (without regard to case) goes to the
// gateway page; everything else is 404. A fixed pool of workers, each an event loop with its own
// database connection (through the dispatcher), serves the connections: reading and writing
// never wait on a worker, so an idle or slow client costs a socket, and a complete request runs
// the page on its connection's worker.
class GatewayServer
{
public:
    GatewayServer(GatewaySettings settings, GatewayPage& page);
    ~GatewayServer();

    // Binds the address and port (and reads the certificate and key); false, with the reason in
    // *error, when it cannot.
    bool Bind(QString* error);
    quint16 Port() const { return m_port; }
    // Serves on threads of its own until Stop().
    void Start();
    void Stop();

private:
    class Front;
    GatewaySettings m_settings;
    GatewayPage& m_page;
    std::unique_ptr<Front> m_front;
    quint16 m_port = 0;
};

} // namespace qvserver
