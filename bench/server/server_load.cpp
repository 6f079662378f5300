// Load benchmark of quorvane-server: N keep-alive connections post the enciphered reconnect
// probe (EXEC qv_CheckNetwork) as fast as the server answers; reports requests per second, the
// latency percentiles and the server's resident memory before and after.
//
//   server_load [--connections 64] [--requests 100000] [--server path/to/quorvane-server]
//               [--statement "EXEC qv_CheckNetwork"] [--idle 0]
//
// The server is started on a free loopback port with a fresh SQLite file and its own pass
// phrase, and stopped at the end. --idle N holds N more connections open, idle, during the run.

#include "Encryption.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

QByteArray UrlEncode(const QString& text)
{
    QByteArray encoded;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            encoded.append(char(u));
        else
            encoded.append('%' + QByteArray::number(u & 0xff, 16).toUpper().rightJustified(2, '0'));
    }
    return encoded;
}

// VmRSS of a process in MiB, from /proc.
double ResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Connections that send nothing; the descriptor limit is raised for them.
std::vector<int> OpenIdle(int port, int count)
{
    rlimit limit = {};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> sockets;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (socket >= 0 &&
            ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            sockets.push_back(socket);
        else if (socket >= 0)
            ::close(socket);
    }
    return sockets;
}

// How many of the sockets the server has not closed.
int StillOpen(const std::vector<int>& sockets)
{
    int open = 0;
    for (const int socket : sockets) {
        pollfd poll = {socket, POLLIN, 0};
        open += ::poll(&poll, 1, 0) == 0 ? 1 : 0;
    }
    return open;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption connectionsOption(QStringLiteral("connections"),
                                               QStringLiteral("Concurrent connections."),
                                               QStringLiteral("n"), QStringLiteral("64"));
    const QCommandLineOption requestsOption(QStringLiteral("requests"),
                                            QStringLiteral("Requests in all."), QStringLiteral("n"),
                                            QStringLiteral("100000"));
    const QCommandLineOption serverOption(
        QStringLiteral("server"), QStringLiteral("The quorvane-server binary."),
        QStringLiteral("path"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../server/quorvane-server"));
    const QCommandLineOption statementOption(
        QStringLiteral("statement"), QStringLiteral("The statement to post."),
        QStringLiteral("text"), QStringLiteral("EXEC qv_CheckNetwork"));
    const QCommandLineOption idleOption(QStringLiteral("idle"),
                                        QStringLiteral("Idle connections held open."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    parser.addOptions({connectionsOption, requestsOption, serverOption, statementOption});
    parser.addOption(idleOption);
    parser.process(app);
    const int connections = std::max(1, parser.value(connectionsOption).toInt());
    const int requests = std::max(connections, parser.value(requestsOption).toInt());
    const int idle = std::max(0, parser.value(idleOption).toInt());

    QTemporaryDir dir;
    const QString phrase = QStringLiteral("LoadPhrase1");
    QFile phraseFile(dir.filePath(QStringLiteral("passphrase")));
    phraseFile.open(QIODevice::WriteOnly);
    phraseFile.write(phrase.toLatin1() + '\n');
    phraseFile.close();
    // All connections come from one address, and idle ones stay open through the run.
    QFile configFile(dir.filePath(QStringLiteral("server.ini")));
    configFile.open(QIODevice::WriteOnly);
    configFile.write("[server]\nread_timeout=600\nconnections_per_address=" +
                     QByteArray::number(idle + connections + 16) + '\n');
    configFile.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(parser.value(serverOption),
                 {QStringLiteral("--database"), dir.filePath(QStringLiteral("load.db")),
                  QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--chat-port"),
                  QStringLiteral("0"), QStringLiteral("--passphrase-file"), phraseFile.fileName(),
                  QStringLiteral("--config"), configFile.fileName()});
    QString output;
    int port = 0;
    static const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)/"));
    while (port == 0 && server.waitForReadyRead(10000)) {
        output += QString::fromLocal8Bit(server.readAll());
        const auto match = listening.match(output);
        if (match.hasMatch())
            port = match.captured(1).toInt();
    }
    if (port == 0) {
        std::fprintf(stderr, "the server did not start:\n%s\n", qPrintable(output));
        return 1;
    }
    const std::vector<int> idleSockets = OpenIdle(port, idle);
    const double rssBefore = ResidentMiB(server.processId());

    const Encryption cipher(phrase);
    const std::string body =
        ("strSQL=" + UrlEncode(cipher.EncryptSQLData(parser.value(statementOption)))).toStdString();
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::mutex merge;
    std::vector<double> latencies;
    latencies.reserve(size_t(requests));

    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            while (next.fetch_add(1) < requests) {
                const auto start = std::chrono::steady_clock::now();
                const auto result =
                    client.Post("/XMLGW2.asp", body, "application/x-www-form-urlencoded");
                const auto end = std::chrono::steady_clock::now();
                if (!result || result->status != 200 ||
                    cipher.DecryptSQLData(QString::fromStdString(result->body)).isEmpty())
                    ++failures;
                mine.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            }
            const std::lock_guard lock(merge);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (std::thread& client : clients)
        client.join();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double rssAfter = ResidentMiB(server.processId());

    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
    };
    std::printf("statement     %s\n", qPrintable(parser.value(statementOption)));
    std::printf("connections   %d\n", connections);
    std::printf("requests      %zu (%d failed)\n", latencies.size(), failures.load());
    std::printf("throughput    %.0f requests/s\n", latencies.size() / seconds);
    std::printf("latency       p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(0.50),
                percentile(0.99), latencies.empty() ? 0.0 : latencies.back());
    std::printf("server RSS    %.1f MiB before, %.1f MiB after\n", rssBefore, rssAfter);
    if (idle > 0)
        std::printf("idle          %zu connections opened, %d still open after\n",
                    idleSockets.size(), StillOpen(idleSockets));

    server.terminate();
    server.waitForFinished(10000);
    return failures.load() == 0 ? 0 : 1;
}
