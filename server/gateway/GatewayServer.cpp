#include "GatewayServer.h"

#include "Database.h"
#include "GatewayConnection.h"
#include "PasswordHash.h"
#include "ServerLog.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <mutex>
#include <openssl/ssl.h>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace qvserver
{
namespace
{

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// Descriptors kept for the database, the chat service and files besides the connections.
constexpr rlim_t kSpareDescriptors = 256;

// The address as the sessions and the chat service compare it: IPv4 peers as IPv4.
QString ClientAddress(asio::ip::address address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return QString::fromStdString(address.to_string());
}

} // namespace

// The listening socket on an event loop of its own, the workers (an event loop each; a
// connection stays on one) and the count of open connections.
class GatewayServer::Front
{
public:
    Front(const GatewaySettings& settings, GatewayPage& page)
        : m_settings(settings), m_maxConnections(settings.maxConnections),
          m_context{settings, page, [this](const QString& a) { Closed(a); }, {}},
          m_loops(MakeLoops(1 + Workers(settings))), m_acceptor(*m_loops.front()),
          m_retry(*m_loops.front()), m_slow(std::size_t(PasswordHashSlots() + 1))
    {
        for (const auto& loop : m_loops)
            m_running.emplace_back(loop->get_executor());
        m_context.slow = m_slow.get_executor();
    }

    bool Bind(QString* error, quint16* port)
    {
        if (m_settings.Tls() && !ReadCertificate(error))
            return false;
        ErrorCode failure;
        const asio::ip::address address =
            asio::ip::make_address(m_settings.address.toStdString(), failure);
        const tcp::endpoint endpoint(address, m_settings.port);
        if (!failure)
            m_acceptor.open(endpoint.protocol(), failure);
        if (!failure)
            m_acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
        if (!failure)
            m_acceptor.bind(endpoint, failure);
        if (!failure)
            m_acceptor.listen(asio::socket_base::max_listen_connections, failure);
        if (failure) {
            *error = QStringLiteral("cannot listen on %1 port %2: %3")
                         .arg(m_settings.address)
                         .arg(m_settings.port)
                         .arg(QString::fromStdString(failure.message()));
            return false;
        }
        *port = m_acceptor.local_endpoint().port();
        RaiseOpenFileLimit();
        return true;
    }

    void Start()
    {
        asio::post(m_acceptor.get_executor(), [this] { Accept(); });
        for (const auto& loop : m_loops)
            m_threads.emplace_back([&loop = *loop] {
                loop.run();
                Database::CloseThreadConnections();
            });
    }

    void Stop()
    {
        {
            // Connections that end from here on (the last as the loops are destroyed) no
            // longer wake the acceptor.
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        if (m_threads.empty())
            return;
        m_slow.stop();
        m_slow.join();
        for (const auto& loop : m_loops)
            loop->stop();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
        ErrorCode ignored;
        m_acceptor.close(ignored);
    }

private:
    static int Workers(const GatewaySettings& settings)
    {
        return settings.workers > 0 ? settings.workers : std::max(1, QThread::idealThreadCount());
    }

    static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int count)
    {
        std::vector<std::unique_ptr<asio::io_context>> loops;
        for (int i = 0; i < count; ++i)
            loops.push_back(std::make_unique<asio::io_context>(1));
        return loops;
    }

    bool ReadCertificate(QString* error)
    {
        try {
            m_tls.emplace(asio::ssl::context::tls_server);
            m_tls->set_options(asio::ssl::context::default_workarounds |
                               asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                               asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            m_tls->use_certificate_chain_file(m_settings.tlsCertificateFile.toStdString());
            m_tls->use_private_key_file(m_settings.tlsKeyFile.toStdString(),
                                        asio::ssl::context::pem);
            if (SSL_CTX_check_private_key(m_tls->native_handle()) != 1)
                throw std::runtime_error("the key does not belong to the certificate");
        } catch (const std::exception& failure) {
            *error = QStringLiteral("cannot use the TLS certificate %1 and key %2: %3")
                         .arg(m_settings.tlsCertificateFile, m_settings.tlsKeyFile,
                              QString::fromUtf8(failure.what()));
            return false;
        }
        return true;
    }

    // Each connection needs a descriptor: the soft limit goes up to what the cap needs, and
    // the cap comes down when the hard limit is lower.
    void RaiseOpenFileLimit()
    {
        rlimit limit = {};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return;
        const rlim_t wanted = rlim_t(m_maxConnections) + kSpareDescriptors;
        if (limit.rlim_cur < wanted) {
            limit.rlim_cur = std::min(wanted, limit.rlim_max);
            setrlimit(RLIMIT_NOFILE, &limit);
            getrlimit(RLIMIT_NOFILE, &limit);
        }
        if (limit.rlim_cur < wanted) {
            const int cap =
                int(std::max<rlim_t>(limit.rlim_cur, 2 * kSpareDescriptors) - kSpareDescriptors);
            qCWarning(serverLog).noquote() << "open-file limit" << limit.rlim_cur << "allows" << cap
                                           << "connections, not" << m_maxConnections;
            m_maxConnections = cap;
        }
    }

    // On the listening loop. At the connection cap, new connections wait in the listen
    // backlog until one closes.
    void Accept()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_paused = m_open >= m_maxConnections;
            if (m_paused)
                return;
        }
        asio::io_context& loop = *m_loops[1 + m_nextLoop++ % (m_loops.size() - 1)];
        m_acceptor.async_accept(loop, [this](ErrorCode error, tcp::socket socket) {
            if (error == asio::error::operation_aborted)
                return;
            if (error)
                return RetrySoon(error);
            Admit(std::move(socket));
            Accept();
        });
    }

    // Out of descriptors or memory: tries again a moment later instead of spinning.
    void RetrySoon(ErrorCode error)
    {
        qCWarning(serverLog).noquote()
            << "cannot accept a connection:" << QString::fromStdString(error.message());
        m_retry.expires_after(std::chrono::milliseconds(100));
        m_retry.async_wait([this](ErrorCode waited) {
            if (!waited)
                Accept();
        });
    }

    void Admit(tcp::socket socket)
    {
        ErrorCode failure;
        const tcp::endpoint remote = socket.remote_endpoint(failure);
        if (failure)
            return;
        const QString address = ClientAddress(remote.address());
        {
            const std::lock_guard lock(m_mutex);
            int& count = m_perAddress[address];
            if (count >= m_settings.connectionsPerAddress) {
                if (count == 0)
                    m_perAddress.remove(address);
                return; // the socket closes as it goes out of scope
            }
            ++count;
            ++m_open;
        }
        socket.set_option(tcp::no_delay(true), failure);
        if (m_tls)
            ServeConnection(TlsStream(std::move(socket), *m_tls), m_context, address);
        else
            ServeConnection(PlainStream(std::move(socket)), m_context, address);
    }

    // Any thread, as a connection ends.
    void Closed(const QString& address)
    {
        const std::lock_guard lock(m_mutex);
        --m_open;
        const auto count = m_perAddress.find(address);
        if (count != m_perAddress.end() && --*count == 0)
            m_perAddress.erase(count);
        if (m_paused && !m_stopped && m_open < m_maxConnections) {
            m_paused = false;
            asio::post(m_acceptor.get_executor(), [this] { Accept(); });
        }
    }

    // Destroyed in reverse order: pending handlers hold connections, whose end reaches the
    // counts and the context, so those outlive the event loops.
    const GatewaySettings& m_settings;
    int m_maxConnections;
    std::mutex m_mutex;
    QHash<QString, int> m_perAddress;
    int m_open = 0;
    bool m_paused = false;
    bool m_stopped = false;
    std::optional<asio::ssl::context> m_tls;
    ConnectionContext m_context;
    std::vector<std::unique_ptr<asio::io_context>> m_loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> m_running;
    std::size_t m_nextLoop = 0;
    tcp::acceptor m_acceptor;
    asio::steady_timer m_retry;
    std::vector<std::thread> m_threads;
    // The requests deferred from the loops: as many threads as password hashes may run at once
    // and one more, so that a board read anew does not hold up every sign-in. Its pending work
    // holds connections, whose streams need the loops: it goes first.
    asio::thread_pool m_slow;
};

GatewayServer::GatewayServer(GatewaySettings settings, GatewayPage& page)
    : m_settings(std::move(settings)), m_page(page),
      m_front(std::make_unique<Front>(m_settings, m_page))
{
}

GatewayServer::~GatewayServer()
{
    Stop();
}

bool GatewayServer::Bind(QString* error)
{
    return m_front->Bind(error, &m_port);
}

void GatewayServer::Start()
{
    m_front->Start();
}

void GatewayServer::Stop()
{
    m_front->Stop();
}

} // namespace qvserver
