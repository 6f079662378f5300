/*
 * Starts the gateway as a real server process and drives it over raw TCP sockets, to check its
 * connection limits, HTTP framing, sign-in load and TLS. Statement and PostText build a request,
 * the tests write it to one socket or to many, and ReadAnswers collects the bytes and lets
 * TakeAnswer cut whole answers off them. ProbeMilliseconds repeats a small request on a new
 * connection, both as a sign of life and as a measure of delay while other connections load the
 * server. Configuration has to be appended before Start. The rows of the oversized-body test share
 * one server, and those of the TLS refusal test share one folder of certificates.
 */
#include "Recordset.h"
#include "ServerProcess.h"
#include "UrlEncoding.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace
{

using Sockets = std::vector<std::unique_ptr<QTcpSocket>>;

// The text is enciphered with the cipher of the server it is meant for, so a body built from one
// ServerProcess belongs to that one. The ciphertext is then percent-encoded to fit a form value.
QByteArray Statement(const ServerProcess& server,
                     const QString& statement = QStringLiteral("EXEC qv_CheckNetwork"))
{
    return "strSQL=" + url::Encode(server.Cipher().EncryptSQLData(statement));
}

// The length is counted in bytes of the finished body, so the body must be encoded before it comes
// here. Extra `headers` must each end in CRLF, because the CRLF put after them is the blank line
// that ends the header.
QByteArray PostText(const QByteArray& body, const QByteArray& headers = {})
{
    return "POST /XMLGW2.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + headers + "\r\n" + body;
}

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

// Takes the first whole answer (status line, headers, a Content-Length body) off `data`.
std::optional<HttpAnswer> TakeAnswer(QByteArray& data)
{
    // Until the blank line has arrived `data` is left as it was, so the caller can append more
    // bytes and try again.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QByteArray head = data.left(end);
    qsizetype length = 0;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() takes off.
    // The prefix with its colon is 15 characters long, hence mid(15). Without such a header the
    // length stays 0 and the answer ends at the blank line.
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line's CRLF CRLF. With the header ending at 80 and a length of 20, 104
    // bytes must be in before anything is taken.
    if (data.size() < end + 4 + length)
        return std::nullopt;
    // In "HTTP/1.1 200 OK" the status code starts after nine characters and is three digits long.
    HttpAnswer answer{head.mid(9, 3).toInt(), data.mid(end + 4, length)};
    // What follows the answer moves to the front, so the next call finds a pipelined answer where
    // it expects one.
    data.remove(0, end + 4 + length);
    return answer;
}

// Whole answers as they arrive, until `count` are in, the connection ends or the wait is over.
QList<HttpAnswer> ReadAnswers(QTcpSocket& socket, int count, int waitMs = 5000)
{
    // The buffer lives for one call, and bytes beyond the last wanted answer are dropped with it.
    // A test that expects several answers on a connection must therefore ask for them together.
    QByteArray data;
    QList<HttpAnswer> answers;
    const QDeadlineTimer deadline(waitMs);
    while (answers.size() < count) {
        // The buffer is tried before any wait, so several answers that came in one read are all
        // taken without waiting for more data.
        if (std::optional<HttpAnswer> answer = TakeAnswer(data)) {
            answers.append(*answer);
            continue;
        }
        // Bytes already held by the socket are read without waiting, as waitForReadyRead reports
        // new data alone. A closed connection or a spent deadline ends the loop with the answers
        // so far, so callers must check the size before they index. The wait is at least 1 ms,
        // even if the deadline passes between the two checks.
        if (deadline.hasExpired() ||
            (socket.bytesAvailable() == 0 &&
             !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))))
            break;
        data += socket.readAll();
    }
    return answers;
}

// With spread, each connection comes from an address of its own (127.0.1.n).
Sockets Connect(quint16 port, int count, bool spread = false)
{
    // The sockets are held by pointer because a QTcpSocket cannot be copied or moved, and so that
    // their addresses stay put as the vector grows.
    Sockets sockets;
    for (int i = 0; i < count; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        if (spread)
            sockets.back()->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(i + 1)));
        sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    // All connects are under way before the first wait, so the handshakes overlap. A failed one is
    // not reported here; callers that depend on the number ask Connected.
    for (auto& socket : sockets)
        socket->waitForConnected(5000);
    return sockets;
}

// A socket learns of the server's close when its events are handled, so a drop in this count has
// to be awaited with the QTRY macros, which run the event loop.
int Connected(const Sockets& sockets)
{
    return int(std::count_if(sockets.begin(), sockets.end(), [](const auto& socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }));
}

// Milliseconds a fresh client waits for the probe's answer; -1 when none came.
qint64 ProbeMilliseconds(const ServerProcess& server)
{
    // The clock starts before the connect, so time spent waiting to be accepted counts as well.
    QElapsedTimer timer;
    timer.start();
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    if (!socket.waitForConnected(5000))
        return -1;
    socket.write(PostText(Statement(server)));
    const QList<HttpAnswer> answers = ReadAnswers(socket, 1);
    // A 200 alone is not enough: the body must also decipher to some text with this server's
    // cipher.
    if (answers.size() != 1 || answers[0].status != 200 ||
        server.Cipher().DecryptSQLData(QString::fromLatin1(answers[0].body)).isEmpty())
        return -1;
    return timer.elapsed();
}

// A throwaway self-signed certificate for 127.0.0.1 and its key, as PEM files in `dir`.
bool MakeCertificate(const QTemporaryDir& dir, const QString& name)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, so openssl does not stop to ask for one. The
    // subjectAltName carries the IP address, which a client compares with the host it connected
    // to.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), dir.filePath(name + QStringLiteral(".key")),
                   QStringLiteral("-out"), dir.filePath(name + QStringLiteral(".pem"))});
    // The exit status is checked before the exit code, since the code means nothing after a crash.
    // An openssl that could not be started makes waitForFinished return false.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data supplies the
// rows for the one it is named after, and initTestCase runs before all of them.
class GatewayFrontTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void idleAndSlowConnectionsHoldNoWorker();
    void capsConnectionsPerAddressAndInAll();
    void stopsAtTheCapWithConnectionsOpen();
    void refusesAnOversizedBody_data();
    void refusesAnOversizedBody();
    void answersPipelinedRequestsInOrder();
    void answersRequestsArrivingInPieces();
    void closesAConnectionAfterItsKeepAliveRequests();
    void refusesMultipartWith400();
    void failedSignInsKeepMemoryAndTheLoopsFree();
    void servesHttpsWithASecureCookie();
    void refusesUnusableTls_data();
    void refusesUnusableTls();

private:
    // Started by the first row of refusesAnOversizedBody and kept for the later ones, so each row
    // also meets a server that has already refused the rows before it.
    std::unique_ptr<ServerProcess> m_longDeadline;
    // Holds the pairs one.pem/one.key and two.pem/two.key, made once because generating keys is
    // slow. The folder is deleted along with this object.
    std::unique_ptr<QTemporaryDir> m_certificates;
};

void GatewayFrontTest::initTestCase()
{
    // Room for the test's own two thousand sockets.
    rlimit limit = {};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // A process may raise its soft limit up to the hard one without special rights.
    limit.rlim_cur = limit.rlim_max;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
    // The largest test holds 2000 + 70 sockets at once; the rest is for probes and the process's
    // own files. If the hard limit is lower, this failure keeps the tests from running at all.
    QVERIFY(limit.rlim_cur >= 2200);
}

void GatewayFrontTest::idleAndSlowConnectionsHoldNoWorker()
{
    ServerProcess server;
    server.AppendConfig("[server]\nread_timeout=5\nworkers=4\nconnections_per_address=4000\n");
    server.LimitOpenFiles(1024); // the server raises its own limit for its connections
    QVERIFY2(server.Start(), qPrintable(server.Output()));

    const Sockets idle = Connect(server.Port(), 2000);
    const Sockets slow = Connect(server.Port(), 70);
    QCOMPARE(Connected(idle), 2000);
    QCOMPARE(Connected(slow), 70);
    // Slowloris: a header that never ends, a byte at a time.
    const QByteArray header = "POST /XMLGW2.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    // One position serves all slow sockets: each tick sends the same byte to each of them. Once
    // the header text is used up, the value of X-Slow goes on growing with 'a'.
    qsizetype sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        const char byte = sent < header.size() ? header[sent] : 'a';
        ++sent;
        for (const auto& socket : slow)
            socket->write(&byte, 1);
    });
    trickle.start(50);
    // The timer fires while the event loop runs, so this wait gets about ten bytes out on each
    // slow connection before the probes begin.
    QTest::qWait(500);

    QList<qint64> waits;
    for (int i = 0; i < 3; ++i)
        waits << ProbeMilliseconds(server);
    // Checked before the sort, because a -1 would move to the front and pull the median down.
    QVERIFY2(!waits.contains(-1), "a probe was not answered");
    std::sort(waits.begin(), waits.end());
    // The middle of three waits is judged, which forgives one outlier: 12, 40 and 900 ms pass, 12,
    // 300 and 900 ms do not.
    QVERIFY2(
        waits[1] <= 200,
        qPrintable(
            QStringLiteral("probe waits %1, %2, %3 ms").arg(waits[0]).arg(waits[1]).arg(waits[2])));

    // Past the read deadline the server has closed both kinds.
    QTRY_COMPARE_WITH_TIMEOUT(Connected(slow), 0, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(Connected(idle), 0, 15000);
    // After closing some two thousand connections the server must still take a new one; here any
    // answer will do, however long it took.
    QVERIFY(ProbeMilliseconds(server) >= 0);
}

void GatewayFrontTest::capsConnectionsPerAddressAndInAll()
{
    {
        ServerProcess server;
        server.AppendConfig("[server]\nconnections_per_address=3\n");
        QVERIFY2(server.Start(), qPrintable(server.Output()));
        Sockets held = Connect(server.Port(), 3);
        // The handshake may complete before the server closes the extra connection, so it can look
        // connected for a moment. The next line therefore waits for the close.
        const Sockets refused = Connect(server.Port(), 1);
        QTRY_COMPARE(Connected(refused), 0);
        QCOMPARE(Connected(held), 3);
        // Destroying the socket closes its connection and gives one place back.
        held.pop_back();
        // Room again once the server has seen the close (QTRY would probe twice).
        bool answered = false;
        // A probe that comes before the place is free returns -1 and is tried again after 50 ms,
        // up to 100 times.
        for (int i = 0; i < 100 && !answered; ++i) {
            answered = ProbeMilliseconds(server) >= 0;
            if (!answered)
                QTest::qWait(50);
        }
        QVERIFY(answered);
    }
    {
        ServerProcess server;
        server.AppendConfig("[server]\nmax_connections=3\n");
        QVERIFY2(server.Start(), qPrintable(server.Output()));
        Sockets held = Connect(server.Port(), 3);
        // The fourth waits in the listen backlog, unanswered, until a connection ends.
        QTcpSocket waiting;
        waiting.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        // The kernel completes the handshake for a connection in the backlog, so this succeeds
        // although the server has not accepted it.
        QVERIFY(waiting.waitForConnected(5000));
        waiting.write(PostText(Statement(server)));
        QVERIFY(ReadAnswers(waiting, 1, 1000).isEmpty());
        held.pop_back();
        // The request was written before the place came free and is not sent again: the answer
        // shows that it was kept until the server accepted the connection.
        const QList<HttpAnswer> answers = ReadAnswers(waiting, 1);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].status, 200);
    }
}

// Stopped while it waits at the cap, with every connection open: their ends, the last ones as
// the server tears its loops down, must not wake the acceptor, gone by then. Under memcheck,
// where it is installed, a touch of freed memory fails the exit code.
void GatewayFrontTest::stopsAtTheCapWithConnectionsOpen()
{
    ServerProcess server;
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (!valgrind.isEmpty())
        // The server's malloc is mimalloc's: memcheck takes its place as it does the C
        // library's. mimalloc's delete and free are one function, which memcheck cannot tell
        // apart.
        server.RunUnder({valgrind, QStringLiteral("-q"), QStringLiteral("--error-exitcode=9"),
                         QStringLiteral("--soname-synonyms=somalloc=libmimalloc.so*"),
                         QStringLiteral("--show-mismatched-frees=no")});
    server.AppendConfig("[server]\nmax_connections=3\n");
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    Sockets held = Connect(server.Port(), 3);
    // An answer on each connection proves that all three were accepted and not left in the
    // backlog, so the server really is at its cap. The wait is long because memcheck slows the
    // server down a lot.
    for (auto& socket : held) {
        socket->write(PostText(Statement(server)));
        QCOMPARE(ReadAnswers(*socket, 1, 20000).size(), 1);
    }
    QTcpSocket waiting;
    waiting.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(waiting.waitForConnected(5000));
    // The three held sockets and the waiting one are still open here, since they go out of scope
    // after the check of the exit code. Memcheck turns an error it found into exit code 9.
    server.Terminate();
    QVERIFY2(server.ExitCode() == 0, qPrintable(server.Output()));
}

void GatewayFrontTest::refusesAnOversizedBody_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray head = "POST /XMLGW2.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    // One byte over 1024 * 1024 = 1048576. No body follows, so the answer has to come from the
    // header alone.
    QTest::newRow("announced above the limit, never sent")
        << head + "Content-Length: 1048577\r\n\r\n"
        << 413;
    // This length does not fit in 32 bits.
    QTest::newRow("announced far above the limit, never sent")
        << head + "Content-Length: 99999999999\r\n\r\n"
        << 413;
    // Without a Content-Length the excess shows up as the body is read. The chunk is 1100 * 1024 =
    // 1126400 bytes, written in hex as 113000, and the 7 characters of "strSQL=" are part of it.
    QTest::newRow("chunked above the limit")
        << head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(1100 * 1024, 16) +
               "\r\nstrSQL=" + QByteArray(1100 * 1024 - 7, 'A') + "\r\n0\r\n\r\n"
        << 413;
    // 7 + 1048569 bytes make exactly 1048576, which the size limit lets through. The 400 instead
    // of 413 shows that the body got as far as the page.
    QTest::newRow("at the limit, read and refused by the page")
        << PostText("strSQL=" + QByteArray(1024 * 1024 - 7, 'A')) << 400;
}

void GatewayFrontTest::refusesAnOversizedBody()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    if (!m_longDeadline) {
        // A long read deadline: a refusal that waited for the body would come too late.
        m_longDeadline = std::make_unique<ServerProcess>();
        m_longDeadline->AppendConfig("[server]\nread_timeout=60\n");
        QVERIFY2(m_longDeadline->Start(), qPrintable(m_longDeadline->Output()));
    }
    ServerProcess& server = *m_longDeadline;
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(request);
    // Ten seconds is well short of the 60-second read deadline, so an answer within it was not
    // brought on by the deadline.
    const QList<HttpAnswer> answers = ReadAnswers(socket, 1, 10000);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].status, status);
    QVERIFY(ProbeMilliseconds(server) >= 0);
}

// The configured number of answers on one connection, the last of them closing it.
void GatewayFrontTest::closesAConnectionAfterItsKeepAliveRequests()
{
    ServerProcess server;
    server.AppendConfig("[server]\nkeep_alive_requests=3\n");
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(socket.waitForConnected(5000));
    // Five requests go out at once against a limit of three, so the server already has more to
    // read when it closes. Asking for five answers shows that no fourth one comes.
    for (int i = 0; i < 5; ++i)
        socket.write(PostText(Statement(server)));
    QCOMPARE(ReadAnswers(socket, 5, 3000).size(), 3);
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

void GatewayFrontTest::answersPipelinedRequestsInOrder()
{
    ServerProcess server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(socket.waitForConnected(5000));
    // The two statements give answers that can be told apart, which makes the order visible. The
    // third body holds the malformed percent code %G1 and is refused by itself.
    socket.write(PostText(Statement(server)) +
                 PostText(Statement(server, QStringLiteral("EXECUTE qv_VersionCheck"))) +
                 PostText("strSQL=broken%G1") + PostText(Statement(server)));
    const QList<HttpAnswer> answers = ReadAnswers(socket, 4);
    QCOMPARE(answers.size(), 4);
    const auto text = [&](int i) {
        return server.Cipher().DecryptSQLData(QString::fromLatin1(answers[i].body));
    };
    QVERIFY(text(0).contains(QStringLiteral("Result")));
    QVERIFY(text(1).contains(QStringLiteral("VersionString")));
    QCOMPARE(answers[2].status, 400);
    // An answer after the 400 shows that the refusal neither closed the connection nor lost the
    // start of the next request.
    QVERIFY(text(3).contains(QStringLiteral("Result")));
    QVERIFY(!text(3).contains(QStringLiteral("VersionString")));
}

// A request read partly from what came with the one before and partly as it arrives: the
// header and the body apart, a body in two pieces, the next request's header with the end of
// a body.
void GatewayFrontTest::answersRequestsArrivingInPieces()
{
    ServerProcess server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray first = PostText(Statement(server));
    const QByteArray second =
        PostText(Statement(server, QStringLiteral("EXECUTE qv_VersionCheck")));
    // The offset of the first body byte, just past the blank line.
    const qsizetype body = first.indexOf("\r\n\r\n") + 4;
    const qsizetype secondBody = second.indexOf("\r\n\r\n") + 4;
    // The third piece joins the rest of the first body to the whole header of the second request,
    // so the server must stop at the Content-Length and keep what follows.
    const QList<QByteArray> pieces = {first.left(body), first.mid(body, 10),
                                      first.mid(body + 10) + second.left(secondBody),
                                      second.mid(secondBody)};
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        // Flushing and pausing between pieces makes it likely that they reach the server as
        // separate reads; written back to back, TCP could merge them.
        QVERIFY(socket.waitForBytesWritten(5000));
        QTest::qWait(50);
    }
    const QList<HttpAnswer> answers = ReadAnswers(socket, 2);
    QCOMPARE(answers.size(), 2);
    QVERIFY(server.Cipher()
                .DecryptSQLData(QString::fromLatin1(answers[0].body))
                .contains(QStringLiteral("Result")));
    QVERIFY(server.Cipher()
                .DecryptSQLData(QString::fromLatin1(answers[1].body))
                .contains(QStringLiteral("VersionString")));
}

void GatewayFrontTest::refusesMultipartWith400()
{
    ServerProcess server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(socket.waitForConnected(5000));
    // mid(7) cuts off "strSQL=", as the field's name stands in the part's own header here.
    const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"strSQL\"\r\n\r\n" +
                            Statement(server).mid(7) + "\r\n--b--\r\n";
    socket.write("POST /XMLGW2.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QList<HttpAnswer> answers = ReadAnswers(socket, 1);
    QCOMPARE(answers.size(), 1);
    QCOMPARE(answers[0].status, 400);
    QVERIFY(ProbeMilliseconds(server) >= 0);
    server.Terminate();
    QVERIFY2(!server.Output().contains(QStringLiteral("critical")), qPrintable(server.Output()));
}

void GatewayFrontTest::failedSignInsKeepMemoryAndTheLoopsFree()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    // Fifty addresses, each within the failures the sign-in back-off lets through, so every
    // sign-in costs a password hash: a known name once per address, then unknown names.
    constexpr int kConnections = 50;
    // 50 connections with 20 sign-ins each make 1000 in all.
    constexpr int kPerConnection = 20;
    constexpr int kSignIns = kConnections * kPerConnection;
    // Attempt 7 on connection 3 signs in as nobody3x7, a name no other attempt uses, while admin
    // is tried 50 times, once from each address.
    const auto signIn = [&](int connection, int attempt) {
        const QString name = attempt == 0
                                 ? QStringLiteral("admin")
                                 : QStringLiteral("nobody%1x%2").arg(connection).arg(attempt);
        return PostText(Statement(
            server,
            QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = 'wrong'").arg(name)));
    };

    // Each connection sends its next sign-in once the last one is answered.
    int answered = 0;
    int refused = 0;
    const Sockets sockets = Connect(server.Port(), kConnections, true);
    // Each connection has a buffer of its own, because an answer can arrive over several readyRead
    // signals and its beginning must wait for the rest.
    std::vector<QByteArray> received(kConnections);
    std::vector<int> sent(kConnections, 0);
    // The counter is both the number sent and the next attempt's number, so the first call sends
    // attempt 0. After 20 it sends nothing and the connection falls idle.
    const auto sendNext = [&](QTcpSocket& socket, int connection) {
        int& count = sent[std::size_t(connection)];
        if (count < kPerConnection)
            socket.write(signIn(connection, count++));
    };
    for (int i = 0; i < kConnections; ++i) {
        QTcpSocket& socket = *sockets[std::size_t(i)];
        // The index is captured by value because the loop variable is gone when the signal fires.
        // The vectors are captured by reference and keep their size, so the indexing stays valid.
        QObject::connect(&socket, &QTcpSocket::readyRead, [&, i] {
            received[std::size_t(i)] += socket.readAll();
            while (std::optional<HttpAnswer> answer = TakeAnswer(received[std::size_t(i)])) {
                ++answered;
                const auto rows = rowset::Recordset::Open(
                    server.Cipher().DecryptSQLData(QString::fromLatin1(answer->body)));
                // A failed sign-in is a proper answer with status 200 and a rowset without
                // records; anything else is left out of the count and fails the comparison at the
                // end.
                if (answer->status == 200 && rows && rows->RecordCount() == 0)
                    ++refused;
                sendNext(socket, i);
            }
        });
        // Starts the chain: every later sign-in is sent by the handler above, so at most one per
        // connection is open and at most 50 are at the server together.
        sendNext(socket, i);
    }

    // A fresh client's probe meanwhile: the sign-ins wait for a hash off the connections'
    // event loops, so the probe does not wait behind them.
    QList<qint64> waits;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (waits.size() < 5)
            waits << ProbeMilliseconds(server);
    });
    probe.start(300);
    // This wait runs the event loop that drives the readyRead handlers and the probe timer;
    // without it nothing would move on.
    QTRY_VERIFY_WITH_TIMEOUT(answered == kSignIns, 180000);
    probe.stop();
    QCOMPARE(refused, kSignIns);
    // Too few probes would mean that the sign-ins ended before the delay under load could be
    // measured.
    QVERIFY(waits.size() >= 3);
    QVERIFY2(!waits.contains(-1), "a probe was not answered");
    std::sort(waits.begin(), waits.end());
    // With five waits the index is 2, the median; with four it is also 2, the upper of the middle
    // pair.
    QVERIFY2(waits[waits.size() / 2] <= 200,
             qPrintable(QStringLiteral("median probe wait %1 ms").arg(waits[waits.size() / 2])));

    const double resident = server.ResidentMiB();
    qInfo().noquote() << "server resident after" << kSignIns << "failed sign-ins:" << resident
                      << "MiB; probe waits (ms)" << waits;
    // A reading of 0 would pass the upper bound, so it is ruled out first.
    QVERIFY(resident > 0);
    QVERIFY2(resident < 150, qPrintable(QStringLiteral("%1 MiB").arg(resident)));
}

void GatewayFrontTest::servesHttpsWithASecureCookie()
{
    QTemporaryDir dir;
    QVERIFY(MakeCertificate(dir, QStringLiteral("server")));
    ServerProcess server;
    QVERIFY2(server.Start(true, {QStringLiteral("--tls-cert"), dir.filePath("server.pem"),
                                 QStringLiteral("--tls-key"), dir.filePath("server.key")}),
             qPrintable(server.Output()));
    QCOMPARE(server.Scheme(), QStringLiteral("https"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // A self-signed certificate is its own issuer, so putting it in as the sole CA lets the client
    // verify this server and no other.
    tls.setCaCertificates(QSslCertificate::fromPath(dir.filePath("server.pem")));
    server.SetTlsConfiguration(tls);

    const ServerProcess::Reply signedIn =
        server.Send(QStringLiteral("EXEC LoginCheck 'admin', '%1'")
                        .arg(QLatin1StringView(ServerProcess::kDemoPassword)));
    QVERIFY2(signedIn.ok(), signedIn.body.constData());
    QVERIFY(signedIn.setCookie.startsWith("QVSession="));
    QVERIFY(signedIn.setCookie.contains("; HttpOnly"));
    // The Secure attribute tells a browser to send the cookie back over HTTPS and not over plain
    // HTTP.
    QVERIFY(signedIn.setCookie.contains("; Secure"));
    QVERIFY(server.Send(QStringLiteral("EXEC qv_CheckNetwork")).ok());

    // Plain HTTP on the TLS port gets no page.
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    QVERIFY(plain.waitForConnected(5000));
    plain.write(PostText(Statement(server)));
    const QList<HttpAnswer> answers = ReadAnswers(plain, 1, 2000);
    // Either silence or an error passes; what must not happen is a page served without encryption.
    QVERIFY(answers.isEmpty() || answers[0].status != 200);
}

void GatewayFrontTest::refusesUnusableTls_data()
{
    QTest::addColumn<QStringList>("arguments"); // file names in the certificate folder
    QTest::addColumn<QString>("message");
    // Both files are sound by themselves and differ just in the key pair, so the fault shows when
    // the two are put together.
    QTest::newRow("key of another certificate")
        << QStringList{"--tls-cert", "one.pem", "--tls-key", "two.key"}
        << "cannot use the TLS certificate";
    QTest::newRow("no such certificate")
        << QStringList{"--tls-cert", "missing.pem", "--tls-key", "one.key"}
        << "cannot use the TLS certificate";
    QTest::newRow("certificate without key")
        << QStringList{"--tls-cert", "one.pem"} << "--tls-cert and --tls-key go together";
}

void GatewayFrontTest::refusesUnusableTls()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    if (!m_certificates) {
        m_certificates = std::make_unique<QTemporaryDir>();
        QVERIFY(MakeCertificate(*m_certificates, QStringLiteral("one")));
        QVERIFY(MakeCertificate(*m_certificates, QStringLiteral("two")));
    }
    // Arguments that do not start with a dash are file names and get the folder's path;
    // "missing.pem" becomes a path where no file exists.
    for (QString& argument : arguments) {
        if (!argument.startsWith(u'-'))
            argument = m_certificates->filePath(argument);
    }
    ServerProcess server;
    // Start must report failure, and the process must end with a nonzero code and a message that
    // tells the user what is wrong.
    QVERIFY(!server.Start(false, arguments));
    server.Terminate();
    QVERIFY(server.ExitCode() != 0);
    QVERIFY2(server.Output().contains(message), qPrintable(server.Output()));
}

QTEST_GUILESS_MAIN(GatewayFrontTest)
#include "test_gateway_front.moc"
