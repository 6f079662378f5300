// Stop stress of quorvane-server: starts the server and stops it with SIGTERM, over and over,
// and counts the stops that did not end with exit code 0.
//
//   stop_stress [--cycles 200] [--server path/to/quorvane-server] [--database
//   file|postgresql://...]
//
// The server runs with its demo data on free loopback ports. In three cycles of four, a client
// signs in, takes a chat ticket and connects to the chat, and four keep-alive connections (one
// of them signing in again and again, so a password hash is always running) keep requests in
// flight; the stop comes 20 to 150 ms later. In every fourth cycle the stop is sent as soon as
// the server prints that it listens. Prints each failed stop (exit code or signal, with the end
// of the server's log) and the totals, with the fixed CPU-bound control (CpuControl.h) measured
// just after.

#include "CpuControl.h"
#include "Encryption.h"
#include "Recordset.h"
#include "UrlEncoding.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// Runs a start, load, stop and judge cycle around one server process at a time, from the main
// thread except for the request threads of Traffic. WaitListening reads the ports out of the
// server's output; a sign-in there yields the session cookie and chat ticket that Traffic and
// OpenChat use to keep the server busy. The load has to outlive the stop, so sockets and threads
// are released only once the wait for the server's end is over. Gateway statements are encrypted
// with the same phrase the server reads from its passphrase file.
const QString kPhrase = QStringLiteral("StressPhrase1");
const QString kPassword = QStringLiteral("StressPass1");

// Zero means not listening: main starts no load on a zero gateway port and counts that cycle as
// failed.
struct Ports {
    int gateway = 0;
    int chat = 0;
};

// Reads the server's output until the line that says it listens (at once, to stop it on that
// line); no ports when it ended or took too long.
Ports WaitListening(QProcess& server, QString* log)
{
    static const QRegularExpression listening(
        QStringLiteral("listening on http://[^:]+:(\\d+)/[^,]*, chat on port (\\d+)"));
    QElapsedTimer waited;
    waited.start();
    // Ends early when the process is gone, so a server that fails at startup doesn't cost the full
    // 30 seconds.
    while (waited.elapsed() < 30000 && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(100);
        *log += QString::fromLocal8Bit(server.readAll());
        // Matches against the whole log, not just the new piece, because the line can arrive split
        // over several reads.
        const auto match = listening.match(*log);
        if (match.hasMatch())
            return {match.captured(1).toInt(), match.captured(2).toInt()};
    }
    return {};
}

// Makes an SQL string literal by doubling inner quotes: O'Neil becomes 'O''Neil'. The text is
// taken by value because replace changes it in place.
QString Quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Builds the form body of a gateway request. The statement is encrypted first and then
// URL-encoded, so that no character of the cipher text can be read as form syntax.
std::string Body(const Encryption& cipher, const QString& statement)
{
    return ("strSQL=" + url::Encode(cipher.EncryptSQLData(statement))).toStdString();
}

// One field of the first row of an answer; empty when there is none.
QString FirstRowField(const Encryption& cipher, const httplib::Result& answer, const QString& name)
{
    // A Result is false only when no HTTP response came; an error status still goes on to be
    // decrypted and parsed.
    if (!answer)
        return {};
    const auto rows =
        rowset::Recordset::Open(cipher.DecryptSQLData(QString::fromStdString(answer->body)));
    // No recordset, no rows and no such column all end in the same empty string, so callers need
    // only one test.
    const rowset::Field* field = rows && !rows->Eof() ? rows->Fields(name) : nullptr;
    return field ? field->Text() : QString();
}

// The chat connection of a signed-in user, left open; -1 when it cannot connect.
int OpenChat(int port, const QString& userName, const QString& userSys, const QString& contactSys,
             const QString& organizationSys, const QString& ticket)
{
    // The :: is needed here, since the local variable of the same name already hides the system
    // call.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    // The user name and key are joined without a separator, so admin with key 7 is sent as admin7;
    // the ticket follows the <=> mark.
    const QByteArray request = "<MSG_STRING>CONNECTIONREQUEST|4/24/2024 7:01:02 PM|0|" +
                               (userName + userSys).toLatin1() + "|Stress|" +
                               contactSys.toLatin1() + "||" + organizationSys.toLatin1() +
                               "|Quorvane Demo Company|<=>" + ticket.toLatin1() + "</MSG_STRING>";
    // The result is deliberately unused: a descriptor returned from here proves a TCP connection,
    // not that the chat accepted the request.
    [[maybe_unused]] const ssize_t sent = ::send(socket, request.constData(), request.size(), 0);
    return socket;
}

// Clients that keep requests in flight until stopped.
class Traffic
{
public:
    // Encrypts each statement once, so the threads replay ready-made bodies and spend their time
    // on requests. The ticket statement runs on two of the four threads.
    Traffic(int port, const Encryption& cipher, const std::string& cookie) : m_port(port)
    {
        const std::string status = Body(cipher, QStringLiteral("EXEC qv_GetChatTicket"));
        const std::string anomaly =
            Body(cipher, QStringLiteral("EXECUTE LogAnomaly 'stress',1,'p','v',0,'s','h'"));
        const std::string signIn =
            Body(cipher, QStringLiteral("EXEC LoginCheck 'admin', %1").arg(Quoted(kPassword)));
        // The body and cookie are copied into each thread because the constructor's locals are
        // gone while the threads still run. They also hold this, so the object must stay where it
        // was built.
        for (const std::string* body : {&status, &status, &anomaly, &signIn})
            m_threads.emplace_back([this, body = *body, cookie] { Post(body, cookie); });
    }
    // Raises the flag before joining, as Post loops until it sees it. A join can last until the
    // request in progress is answered or times out.
    ~Traffic()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    // Counts responses of any HTTP status, and may be read while the threads are still running.
    int Answered() const { return m_answered; }

private:
    void Post(const std::string& body, const std::string& cookie)
    {
        httplib::Client client("127.0.0.1", m_port);
        client.set_keep_alive(true);
        // Two seconds without data ends a read, so a server that stops answering can't hold up the
        // destructor's join for good.
        client.set_read_timeout(2, 0);
        const httplib::Headers headers = {{"Cookie", cookie}};
        while (!m_stop) {
            // After a failed request the thread pauses for 1 ms, which keeps it from spinning once
            // the server no longer accepts connections.
            if (client.Post("/XMLGW2.asp", headers, body, "application/x-www-form-urlencoded"))
                ++m_answered;
            else
                QThread::msleep(1);
        }
    }

    const int m_port;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::vector<std::thread> m_threads;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts and stops quorvane-server."));
    parser.addHelpOption();
    const QCommandLineOption cyclesOption(QStringLiteral("cycles"),
                                          QStringLiteral("Start-stop cycles."), QStringLiteral("n"),
                                          QStringLiteral("200"));
    const QCommandLineOption serverOption(
        QStringLiteral("server"), QStringLiteral("The server program."), QStringLiteral("path"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../../server/quorvane-server"));
    const QCommandLineOption databaseOption(
        QStringLiteral("database"), QStringLiteral("The server's database (default: a new file)."),
        QStringLiteral("url"));
    parser.addOptions({cyclesOption, serverOption, databaseOption});
    parser.process(app);
    // Text that isn't a number converts to 0 and is raised to 1, so at least one cycle runs.
    const int cycles = std::max(1, parser.value(cyclesOption).toInt());

    // Lives until main returns, so every cycle shares these files. With the default database,
    // later cycles start on the file left by the earlier ones.
    QTemporaryDir dir;
    QFile phraseFile(dir.filePath(QStringLiteral("passphrase")));
    phraseFile.open(QIODevice::WriteOnly);
    phraseFile.write(kPhrase.toLatin1() + '\n');
    // Closing flushes the phrase to disk, which has to happen before the first server start reads
    // it.
    phraseFile.close();
    QFile configFile(dir.filePath(QStringLiteral("server.ini")));
    configFile.open(QIODevice::WriteOnly);
    configFile.write("[demo]\npassword=" + kPassword.toUtf8() + "\n[server]\nworkers=4\n");
    configFile.close();
    // Port 0 lets the system pick free ports at each start, which is why they must be read back
    // from the log.
    const QStringList arguments = {QStringLiteral("--database"),
                                   parser.isSet(databaseOption)
                                       ? parser.value(databaseOption)
                                       : dir.filePath(QStringLiteral("stress.db")),
                                   QStringLiteral("--port"),
                                   QStringLiteral("0"),
                                   QStringLiteral("--chat-port"),
                                   QStringLiteral("0"),
                                   QStringLiteral("--passphrase-file"),
                                   phraseFile.fileName(),
                                   QStringLiteral("--config"),
                                   configFile.fileName(),
                                   QStringLiteral("--demo")};
    const Encryption cipher(kPhrase);

    int clean = 0;
    int failed = 0;
    int busyStops = 0;
    int withChat = 0;
    qint64 answered = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        QProcess server;
        // Puts error output into the same stream, so the printed log tail holds both.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(parser.value(serverOption), arguments);
        QString log;
        const Ports ports = WaitListening(server, &log);
        // Cycles are counted from 0 here and from 1 in the messages: the printed cycles 4, 8, 12
        // and so on are the ones stopped at once.
        const bool atOnce = cycle % 4 == 3;
        {
            std::unique_ptr<Traffic> traffic;
            int chat = -1;
            if (ports.gateway != 0 && !atOnce) {
                httplib::Client client("127.0.0.1", ports.gateway);
                const httplib::Result signedIn = client.Post(
                    "/XMLGW2.asp",
                    Body(cipher,
                         QStringLiteral("EXEC LoginCheck 'admin', %1").arg(Quoted(kPassword))),
                    "application/x-www-form-urlencoded");
                const std::string cookie =
                    signedIn ? signedIn->get_header_value("Set-Cookie") : std::string();
                // Keeps only the name=value part: "id=abc; Path=/" becomes "id=abc". Without a
                // semicolon, find returns npos and the whole text is kept.
                const std::string session = cookie.substr(0, cookie.find(';'));
                const httplib::Result ticket =
                    client.Post("/XMLGW2.asp", {{"Cookie", session}},
                                Body(cipher, QStringLiteral("EXEC qv_GetChatTicket")),
                                "application/x-www-form-urlencoded");
                const QString ticketText =
                    FirstRowField(cipher, ticket, QStringLiteral("ChatTicket"));
                chat = OpenChat(ports.chat, QStringLiteral("admin"),
                                FirstRowField(cipher, signedIn, QStringLiteral("UserSys")),
                                FirstRowField(cipher, signedIn, QStringLiteral("ContactSys")),
                                FirstRowField(cipher, signedIn, QStringLiteral("OrganizationSys")),
                                ticketText);
                // Needs both an open socket and a ticket, because OpenChat connects even with an
                // empty ticket.
                withChat += chat >= 0 && !ticketText.isEmpty() ? 1 : 0;
                traffic = std::make_unique<Traffic>(ports.gateway, cipher, session);
                // bounded(131) gives 0 to 130, hence 20 to 150 ms; the random wait lets stops land
                // at different points of the requests.
                QThread::msleep(20 + QRandomGenerator::global()->bounded(131));
                ++busyStops;
            }
            server.terminate();
            // Traffic and the chat socket are still alive during this wait, so the server has to
            // finish with its clients connected.
            server.waitForFinished(20000);
            if (traffic)
                answered += traffic->Answered();
            if (chat >= 0)
                ::close(chat);
        }
        log += QString::fromLocal8Bit(server.readAll());
        // A listening port is required too: a server that exits with 0 before it listens is not a
        // good stop.
        if (ports.gateway != 0 && server.state() == QProcess::NotRunning &&
            server.exitStatus() == QProcess::NormalExit && server.exitCode() == 0) {
            ++clean;
            continue;
        }
        ++failed;
        if (server.state() != QProcess::NotRunning) {
            // Killed and waited for, so that no process is left over when the next cycle starts.
            server.kill();
            server.waitForFinished(5000);
            std::printf("cycle %d: still running 20 s after the stop\n", cycle + 1);
        } else if (server.exitStatus() == QProcess::CrashExit) {
            std::printf("cycle %d: ended by signal %d\n", cycle + 1, server.exitCode());
        } else {
            // Can print exit code 0, for a server that ended normally but never reported its
            // ports.
            std::printf("cycle %d: exit code %d\n", cycle + 1, server.exitCode());
        }
        std::printf("%s\n", qPrintable(log.right(1500)));
        std::fflush(stdout);
    }
    std::printf("cycles %d (%d with requests in flight, %d of them signed in with a chat "
                "connection, %lld requests answered; %d stopped as they listened): %d exited with "
                "0, %d did not\n",
                cycles, busyStops, withChat, answered, cycles - busyStops, clean, failed);
    std::printf("control %.0f us, the fixed CPU-bound loop (CpuControl.h) just after\n",
                ControlMicroseconds());
    // A single failed stop makes the whole run fail, so a calling script can rely on the exit
    // code.
    return failed == 0 ? 0 : 1;
}
