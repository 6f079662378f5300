/*
 * Sends statements, raw HTTP requests and chat requests to a real server process and checks the
 * answers, the cookies, the mails and the rows in its SQLite file. Tests that need no demo data
 * share one server with an empty users table. The others start a server of their own, because they
 * sign in, change its configuration, stop it or kill it. Statements normally travel through the
 * process helper, which keeps the session cookie between calls, so ForgetSession and the order of
 * sign-ins decide on whose behalf a later statement runs.
 */
#include "Recordset.h"
#include "ServerProcess.h"
#include "SmtpSink.h"
#include "UrlEncoding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <sys/stat.h>

namespace
{

// Null when the deciphered answer is no rowset, which the tests use to tell a refusal in a rowset
// from a bare HTTP error.
std::shared_ptr<rowset::Recordset> Rows(const ServerProcess::Reply& reply)
{
    return rowset::Recordset::Open(reply.deciphered);
}

// The chat's answer to a connection request of the given user.
QString RequestChat(QTcpSocket& socket, quint16 chatPort, const QString& userName,
                    const QString& userSys, const QString& contactSys,
                    const QString& organizationSys, const QString& ticket)
{
    // The socket belongs to the caller and stays connected after the return, so the chat
    // connection lasts as long as the caller keeps it.
    socket.connectToHost(QStringLiteral("127.0.0.1"), chatPort);
    if (!socket.waitForConnected(5000))
        return QString();
    // Written by hand in plain Latin-1, without the client's chat code. The identity is the name
    // followed by the key, and the ticket stands after the "<=>" marker.
    socket.write("<MSG_STRING>CONNECTIONREQUEST|4/24/2024 7:01:02 PM|0|" +
                 (userName + userSys).toLatin1() + "|Demo User|" + contactSys.toLatin1() + "||" +
                 organizationSys.toLatin1() + "|Quorvane Demo Company|<=>" + ticket.toLatin1() +
                 "</MSG_STRING>");
    QByteArray answer;
    // A frame can arrive in pieces, so reading goes on up to the end tag. The five seconds apply
    // to each wait, and whatever has come by then is returned.
    while (!answer.contains("</MSG_STRING>") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return QString::fromLatin1(answer);
}

// Posts a statement with the given session cookie (not the client's cookie jar); the deciphered
// answer, empty when there is none.
QString SendWithCookie(const ServerProcess& server, const QString& statement,
                       const QByteArray& cookie)
{
    // The cipher text can contain "+" and "=", which mean something else in a form body, so it
    // must be percent-encoded.
    const QByteArray body = "strSQL=" + url::Encode(server.Cipher().EncryptSQLData(statement));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    if (!socket.waitForConnected(5000))
        return QString();
    // Asking for the connection to be closed lets the read loop below end with the answer; on a
    // connection kept open it would run into its time-out.
    socket.write("POST /XMLGW2.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nCookie: " +
                 cookie + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                 body);
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    // The body starts after the blank line, four characters past the position found. Without a
    // blank line no complete header came, and the result is empty.
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QString()
                   : server.Cipher().DecryptSQLData(QString::fromLatin1(answer.mid(end + 4)));
}

// Queries the server's SQLite file directly.
class DatabaseFile
{
public:
    // The random name gives each object a connection of its own, so several can exist at once,
    // also on the same file.
    explicit DatabaseFile(const QString& path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~DatabaseFile()
    {
        // The handle is a temporary and gone at the end of this statement, so the connection is no
        // longer in use when it is removed.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns the first column of each row. A failed query gives an empty list, as does an UPDATE,
    // which is carried out all the same; callers use it for both kinds of statement.
    QStringList Column(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QStringList values;
        if (query.exec(sql)) {
            while (query.next())
                values << query.value(0).toString();
        }
        return values;
    }

private:
    QString m_name;
};

} // namespace

class GatewayEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersTheProbeAndTheVersionCheck();
    void servesOnlyThePage_data();
    void servesOnlyThePage();
    void browsePageSaysTheInterfaceIsNotAvailable_data();
    void browsePageSaysTheInterfaceIsNotAvailable();
    void refusesHostileStatementsAndKeepsServing_data();
    void refusesHostileStatementsAndKeepsServing();
    void refusesUnreadableRequests_data();
    void refusesUnreadableRequests();
    void signsInWithAnHttpOnlyCookie();
    void keepsCommittedWritesThroughKill9();
    void chatAcceptsARequestWithATicketOfItsSession();
    void demoSignInLoadsEveryListAndMailsTheHelpDesk();
    void signOutEndsTheSessionAndItsChatConnection();
    void demoTimeCardsStoredAndReadByRight();
    void stopsCleanlyWithEveryThreadConnected();
    void refusesADatabasePathThatIsNoFile_data();
    void refusesADatabasePathThatIsNoFile();

private:
    // Started without demo data and shared by the tests that do not sign in. Its users table stays
    // empty, which the check after the hostile statements relies on.
    ServerProcess m_server;
};

void GatewayEndToEndTest::initTestCase()
{
    QVERIFY2(m_server.Start(), qPrintable(m_server.Output()));
}

void GatewayEndToEndTest::answersTheProbeAndTheVersionCheck()
{
    const ServerProcess::Reply probe = m_server.Send(QStringLiteral("EXEC qv_CheckNetwork"));
    QVERIFY2(probe.ok(), probe.body.constData());
    QCOMPARE(probe.Field(QStringLiteral("Result")), QStringLiteral("1"));
    // A probe must not open a session, so it sets no cookie.
    QVERIFY(probe.setCookie.isEmpty());

    const ServerProcess::Reply version = m_server.Send(QStringLiteral("EXECUTE qv_VersionCheck"));
    QVERIFY(version.ok());
    QVERIFY(!version.Field(QStringLiteral("VersionString")).isEmpty());
    QCOMPARE(version.Field(QStringLiteral("FTPPassword")), QString());
    QCOMPARE(Rows(version)->RecordCount(), 1);
}

// The expected statuses describe the rule: the last part of the path must be the page name in any
// case, whatever folder stands before it.
void GatewayEndToEndTest::servesOnlyThePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("the page") << "/XMLGW2.asp" << 200;
    QTest::newRow("below a folder") << "/quorvane/XMLGW2.asp" << 200;
    QTest::newRow("any case, doubled slash") << "//xmlgw2.ASP" << 200;
    QTest::newRow("other page") << "/XMLGW2.aspx" << 404;
    QTest::newRow("root") << "/" << 404;
}

void GatewayEndToEndTest::servesOnlyThePage()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    // The body is a valid enciphered statement, so a 404 can only come from the path.
    const QByteArray body =
        "strSQL=" +
        url::Encode(m_server.Cipher().EncryptSQLData(QStringLiteral("EXEC qv_CheckNetwork")));
    QCOMPARE(m_server.Post(body, path).status, status);
}

// The client's "Open Quorvane Browser Interface" gets a page of its own, which names nobody;
// the gateway page is still only posted to.
void GatewayEndToEndTest::browsePageSaysTheInterfaceIsNotAvailable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("with the user's name") << "/browse?UserName=anna.becker" << 200;
    QTest::newRow("below a folder, any case") << "/quorvane/Browse" << 200;
    QTest::newRow("other page") << "/browser" << 404;
    // The gateway page answers a POST, as the test above shows, but is not found by a GET.
    QTest::newRow("the gateway page got") << "/XMLGW2.asp" << 404;
}

void GatewayEndToEndTest::browsePageSaysTheInterfaceIsNotAvailable()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const ServerProcess::Reply reply = m_server.Get(path);
    QCOMPARE(reply.status, status);
    // The remaining checks concern the page itself, which the 404 rows do not get.
    if (status != 200)
        return;
    QCOMPARE(reply.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY2(reply.body.contains("The browser interface is not available on this server."),
             reply.body.constData());
    // The first row passes a user name in the query, and the page must not repeat it.
    QVERIFY(!reply.body.contains("anna"));
}

void GatewayEndToEndTest::refusesHostileStatementsAndKeepsServing_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("rowset"); // a known procedure answers its refusal rowset

    QTest::newRow("quote break-out") << "'; DROP TABLE users; --" << false;
    // The known procedure at the front decides the form of the refusal: status 200 with a rowset,
    // although the rest of the statement is not accepted.
    QTest::newRow("stacked after a call") << "EXEC qv_CheckNetwork; DROP TABLE users" << true;
    QTest::newRow("stacked after a value")
        << "EXEC LoginCheck 'admin', 'x'; UPDATE users SET password_hash = ''" << true;
    QTest::newRow("line comment") << "EXEC LoginCheck 'admin' -- , 'x'" << true;
    QTest::newRow("block comment") << "EXEC LoginCheck /* */ 'admin', 'x'" << true;
    QTest::newRow("unbalanced quote") << "EXEC LoginCheck 'admin, 'x" << true;
    // 300 digits, far beyond any integer type, so the parser has to refuse the number and not let
    // it wrap.
    QTest::newRow("enormous number")
        << "EXEC LogAnomaly 'm'," + QString(300, u'9') + ",'p','v',0,'s','h'" << true;
    QTest::newRow("number out of range") << "EXEC LogAnomaly 'm',1E+300,'p','v',0,'s','h'" << true;
    // Put together from parts, because a C string literal would end at the NUL and the rest would
    // not be sent.
    QTest::newRow("NUL byte") << QStringLiteral("EXEC LoginCheck 'adm") + QChar(0) +
                                     QStringLiteral("in', 'x'")
                              << true;
    QTest::newRow("unknown procedure") << "EXEC xp_cmdshell 'rm -rf /'" << false;
    QTest::newRow("raw SELECT") << "SELECT * FROM users" << false;
    QTest::newRow("raw UPDATE") << "UPDATE users SET current_value = 0" << false;
    // Names a known procedure and still gets 400: with 400 * 1024 = 409600 letters the statement
    // as a whole is too long to be looked at further.
    QTest::newRow("half a megabyte statement")
        << "EXEC LogAnomaly '" + QString(400 * 1024, u'a') + "'" << false;
    // Here the statement is accepted in length, but one literal has 100 * 1024 = 102400 letters.
    // The refusal therefore comes as a rowset.
    QTest::newRow("literal above its limit")
        << "EXEC LogAnomaly '" + QString(100 * 1024, u'a') + "',1,'p','v',0,'s','h'" << true;
}

void GatewayEndToEndTest::refusesHostileStatementsAndKeepsServing()
{
    QFETCH(QString, statement);
    QFETCH(bool, rowset);
    const ServerProcess::Reply reply = m_server.Send(statement);
    // Both forms are refusals: a rowset with status 200 for a procedure the server knows, a bare
    // 400 without a rowset for the rest.
    if (rowset) {
        QCOMPARE(reply.status, 200);
        QVERIFY(Rows(reply));
    } else {
        QCOMPARE(reply.status, 400);
        QVERIFY(!Rows(reply));
    }
    // Sent after each refused statement to show that the process still runs and answers.
    QCOMPARE(m_server.Send(QStringLiteral("EXEC qv_CheckNetwork")).Field(QStringLiteral("Result")),
             QStringLiteral("1"));
    DatabaseFile db(m_server.DatabasePath());
    // Zero is the count of a table that exists and is empty. Had the table been dropped, the query
    // would fail and give an empty text, which does not equal "0".
    QCOMPARE(db.Column(QStringLiteral("SELECT COUNT(*) FROM users")).value(0), QStringLiteral("0"));
    QVERIFY(db.Column(QStringLiteral("SELECT name FROM sqlite_master"))
                .contains(QStringLiteral("users")));
}

void GatewayEndToEndTest::refusesUnreadableRequests_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("no body") << QByteArray() << 400;
    QTest::newRow("no strSQL") << QByteArray("other=1") << 400;
    QTest::newRow("not enciphered") << QByteArray("strSQL=EXEC%20qv_CheckNetwork") << 400;
    QTest::newRow("other pass phrase")
        << QByteArray("strSQL=8q2P6tdWefuosAbjysSg3jRv0%2BMp7q8chvPbQk1iPHs%3D") << 400;
    // "G" is no hexadecimal digit, so the body cannot be decoded.
    QTest::newRow("broken percent code") << QByteArray("strSQL=abc%G1") << 400;
    // The length is given explicitly: 7 characters for "strSQL=" and 9 for the three percent codes
    // make 16.
    QTest::newRow("NUL bytes") << QByteArray("strSQL=%00%00%00", 16) << 400;
    // 1100 * 1024 = 1126400 letters. The status is 413, as the size is refused before the content
    // matters.
    QTest::newRow("above the size limit") << "strSQL=" + QByteArray(1100 * 1024, 'A') << 413;
}

void GatewayEndToEndTest::refusesUnreadableRequests()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // The bodies are posted exactly as the rows give them, without the enciphering that Send does.
    QCOMPARE(m_server.Post(body).status, status);
    QVERIFY(m_server.Send(QStringLiteral("EXEC qv_CheckNetwork")).ok());
}

void GatewayEndToEndTest::signsInWithAnHttpOnlyCookie()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    // The server prints the demo password when it creates the demo data, which is how a person
    // trying it out learns it.
    QVERIFY(server.Output().contains(QLatin1StringView(ServerProcess::kDemoPassword)));

    // A wrong password is no HTTP error: the answer is in order but has no rows, and no cookie is
    // set.
    const ServerProcess::Reply refused =
        server.Send(QStringLiteral("EXEC LoginCheck @UserName = 'admin', @Password = 'wrong'"));
    QVERIFY(refused.ok());
    QCOMPARE(Rows(refused)->RecordCount(), 0);
    QVERIFY(refused.setCookie.isEmpty());

    const ServerProcess::Reply signedIn =
        server.Send(QStringLiteral("EXEC LoginCheck @UserName = 'admin', @Password = '%1', "
                                   "@WindowsAuthentication = 0")
                        .arg(QLatin1StringView(ServerProcess::kDemoPassword)));
    QVERIFY(signedIn.ok());
    QVERIFY(signedIn.Field(QStringLiteral("UserSys")).toInt() > 0);
    QCOMPARE(signedIn.Field(QStringLiteral("OrgName")), QStringLiteral("Quorvane Demo Company"));
    QVERIFY(signedIn.setCookie.startsWith("QVSession="));
    QVERIFY(signedIn.setCookie.contains("HttpOnly"));
    QVERIFY(!signedIn.setCookie.contains("Secure")); // plain HTTP
    // The sign-in row must not carry the stored password hash, whose text would contain the name
    // of its method.
    QVERIFY(!signedIn.deciphered.contains(QStringLiteral("scrypt")));

    // The client's cookie jar sends the cookie: the report is the admin's.
    QVERIFY(server
                .Send(QStringLiteral(
                    "EXECUTE LogAnomaly 'signed in',5,'t:t','Quorvane 1.0.0',0,'x','h'"))
                .ok());
    // This connection stays open over the restart below and reads the same file before and after
    // it.
    DatabaseFile db(server.DatabasePath());
    // The report's statement names no user, so the user_sys stored with it can only come from the
    // session of the cookie.
    QCOMPARE(db.Column(QStringLiteral("SELECT u.user_name FROM anomalies a JOIN users u "
                                      "ON u.user_sys = a.user_sys WHERE a.message = 'signed in'")),
             QStringList{QStringLiteral("admin")});

    // A second start on the same file keeps the demo data as it is.
    server.Terminate();
    QCOMPARE(server.ExitCode(), 0);
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    // Demo data is asked for again at the second start. Had it been created twice, there would be
    // a second organisation.
    QCOMPARE(db.Column(QStringLiteral("SELECT COUNT(*) FROM organizations")).value(0),
             QStringLiteral("1"));
    // 25 staff, the administrator and 3 guests.
    QCOMPARE(db.Column(QStringLiteral("SELECT COUNT(*) FROM users")).value(0),
             QStringLiteral("29"));
    QVERIFY(server.Send(QStringLiteral("EXEC qv_CheckNetwork")).ok());
}

// Checks durability: a report the server has answered must be in the file even though the process
// was killed without a chance to shut down.
void GatewayEndToEndTest::keepsCommittedWritesThroughKill9()
{
    ServerProcess server;
    // Raises the limits on reports far above what the burst sends, so that throttling does not
    // refuse any. It has to be in the configuration before the server starts.
    server.AppendConfig("[anomalies]\nburst_per_address=100000\nper_minute_per_address=100000\n"
                        "burst_total=100000\nper_minute_total=100000\n");
    QVERIFY2(server.Start(), qPrintable(server.Output()));

    // Keeps eight reports in flight; once 150 have been answered, kills the server mid-burst.
    QNetworkAccessManager network;
    // The markers of reports whose answer came back readable before the kill; these are the ones
    // the file must contain.
    QStringList answered;
    int sent = 0;
    bool killed = false;
    QEventLoop loop;
    // A std::function, because the handler inside calls sendOne again and needs a name for it. It
    // lives on the stack, so the loop must end before this test returns.
    std::function<void()> sendOne = [&] {
        // Numbered from 0, "burst-0", "burst-1" and so on, so that each report can be looked up by
        // its message later.
        const QString marker = QStringLiteral("burst-%1").arg(sent++);
        const QByteArray body =
            "strSQL=" +
            url::Encode(server.Cipher().EncryptSQLData(
                QStringLiteral("EXECUTE LogAnomaly '%1',1,'p','v',0,'s','h'").arg(marker)));
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1/XMLGW2.asp").arg(server.Port())));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = network.post(request, body);
        // The reply and the marker are captured by value, since they belong to this one request;
        // the counters and the loop are shared by reference.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, marker] {
            reply->deleteLater();
            // Counts as answered only when the transport succeeded and the answer can be
            // deciphered. A cut-off reply therefore makes no claim about the file.
            const bool ok =
                reply->error() == QNetworkReply::NoError &&
                !server.Cipher().DecryptSQLData(QString::fromLatin1(reply->readAll())).isEmpty();
            // Requests caught by the kill still finish, with an error. They must neither be
            // counted nor start a new request.
            if (killed)
                return;
            if (ok)
                answered << marker;
            if (answered.size() >= 150) {
                killed = true;
                // Runs inside the handler of the 150th answer, while up to seven other requests
                // are still under way, so the server is hit in the middle of its work.
                server.Kill();
                loop.quit();
                return;
            }
            // Each finished request starts the next one, which keeps the number in flight at the
            // eight started below.
            sendOne();
        });
    };
    for (int i = 0; i < 8; ++i)
        sendOne();
    // Ends the loop after a minute if the burst does not get there; killed is then still false and
    // the next check fails.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(killed);

    {
        // The block closes this connection before the server is started again on the file.
        DatabaseFile db(server.DatabasePath());
        QCOMPARE(db.Column(QStringLiteral("PRAGMA integrity_check")),
                 QStringList{QStringLiteral("ok")});
        const QStringList stored = db.Column(QStringLiteral("SELECT message FROM anomalies"));
        for (const QString& marker : answered)
            QVERIFY2(stored.contains(marker), qPrintable(marker));
        // More may be stored than was answered: a report can be committed while its answer is lost
        // in the kill.
        QVERIFY(stored.size() >= answered.size());
    }

    // The server starts again on the same file and goes on serving.
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    // A further write shows that the file left by the kill can be written to again and not just
    // read.
    QVERIFY(server.Send(QStringLiteral("EXECUTE LogAnomaly 'after',1,'p','v',0,'s','h'")).ok());
    QCOMPARE(server.Send(QStringLiteral("EXEC qv_CheckNetwork")).Field(QStringLiteral("Result")),
             QStringLiteral("1"));
}

void GatewayEndToEndTest::chatAcceptsARequestWithATicketOfItsSession()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const quint16 chatPort = server.ChatPort();
    QVERIFY(chatPort != 0);
    const auto request = [&](QTcpSocket& socket, const QString& userName, const QString& userSys,
                             const QString& contactSys, const QString& organizationSys,
                             const QString& ticket) {
        return RequestChat(socket, chatPort, userName, userSys, contactSys, organizationSys,
                           ticket);
    };

    const ServerProcess::Reply admin =
        server.Send(QStringLiteral("EXEC LoginCheck 'admin', '%1'")
                        .arg(QLatin1StringView(ServerProcess::kDemoPassword)));
    const QString userSys = admin.Field(QStringLiteral("UserSys"));
    const QString contactSys = admin.Field(QStringLiteral("ContactSys"));
    const QString org = admin.Field(QStringLiteral("OrganizationSys"));
    QVERIFY(userSys.toInt() > 0);
    // Fetches a new ticket at each call, because a ticket is good for one connection. It belongs
    // to the admin, whose session the client holds throughout this test.
    const auto ticket = [&] {
        return server.Send(QStringLiteral("EXEC qv_GetChatTicket"))
            .Field(QStringLiteral("ChatTicket"));
    };

    DatabaseFile db(server.DatabasePath());
    const auto chatStatus = [&] {
        return db.Column(QStringLiteral("SELECT chat_status FROM users WHERE user_name = 'admin'"));
    };
    {
        // The socket is local to this block. Its destruction closes the chat connection, which
        // should set the stored status back to 0.
        QTcpSocket socket;
        QVERIFY(request(socket, QStringLiteral("admin"), userSys, contactSys, org, ticket())
                    .contains(QStringLiteral("Connection Accepted.")));
        // The status is written apart from the answer, so the check repeats until it is there.
        QTRY_COMPARE(chatStatus(), QStringList{QStringLiteral("1")});
    }
    QTRY_COMPARE(chatStatus(), QStringList{QStringLiteral("0")});

    // Another user, known but not signed in, and a wrong contact with the signed-in one's ticket.
    const QStringList anna =
        db.Column(QStringLiteral("SELECT user_sys || ',' || contact_sys FROM users "
                                 "WHERE user_name = 'anna.becker'"))
            .value(0)
            .split(u',');
    QTcpSocket annaSocket;
    QVERIFY(request(annaSocket, QStringLiteral("anna.becker"), anna.value(0), anna.value(1), org,
                    QString())
                .contains(QStringLiteral("Connection refused")));
    QTcpSocket wrongContact;
    // The user and the ticket are right here and the contact key is Anna's, so the ticket alone
    // does not suffice: the other keys must fit its session.
    QVERIFY(request(wrongContact, QStringLiteral("admin"), userSys, anna.value(1), org, ticket())
                .contains(QStringLiteral("Connection refused")));
}

void GatewayEndToEndTest::demoSignInLoadsEveryListAndMailsTheHelpDesk()
{
    // Constructed before the server is configured, because its port goes into the mail section,
    // which must be written before the start.
    SmtpSink sink;
    ServerProcess server;
    server.AppendConfig(QStringLiteral("[mail]\nhost=127.0.0.1\nport=%1\n"
                                       "from=quorvane@server.test\n")
                            .arg(sink.Port())
                            .toUtf8());
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const QString password = QLatin1StringView(ServerProcess::kDemoPassword);
    const ServerProcess::Reply signedIn =
        server.Send(QStringLiteral("EXEC LoginCheck @UserName = 'admin', @Password = '%1', "
                                   "@WindowsAuthentication = 0")
                        .arg(password));
    QVERIFY(signedIn.ok());
    const QString org = signedIn.Field(QStringLiteral("OrganizationSys"));
    const QString user = signedIn.Field(QStringLiteral("UserSys"));
    QCOMPARE(signedIn.Field(QStringLiteral("SupportToEmail")),
             QStringLiteral("helpdesk@demo.example"));
    QCOMPARE(signedIn.Field(QStringLiteral("LocationName")), QStringLiteral("Head Office"));
    QVERIFY(!signedIn.Field(QStringLiteral("MarqueeText")).isEmpty());
    QVERIFY(signedIn.Field(QStringLiteral("InStatusSys")).toInt() > 0);

    // Each list the sign-in loads, in the statement forms the client sends.
    const struct {
        QString statement;
        // The numbers belong to the demo data and change with it. The query on Days is a plain
        // SELECT that the server accepts, while the hostile rows above have other SELECT
        // statements refused.
        int rows;
    } lists[] = {
        {QStringLiteral("EXEC qv_GetUserSecurityObjects %1, %2").arg(user, org), 6},
        {QStringLiteral("EXECUTE qv_GetContactGroups %1")
             .arg(signedIn.Field(QStringLiteral("ContactSys"))),
         1},
        {QStringLiteral("EXEC qv_GetAvailableStatuses %1").arg(org), 9},
        {QStringLiteral("EXECUTE qv_GetAvailableStatusTypes %1").arg(org), 3},
        {QStringLiteral("EXEC qv_GetOrganizationGroups %1").arg(org), 5},
        {QStringLiteral("EXEC qv_GetOrganizationLocations %1").arg(org), 3},
        {QStringLiteral("EXEC qv_GetAccounts %1").arg(org), 5},
        {QStringLiteral("SELECT * FROM Days ORDER BY DaySys"), 7},
        {QStringLiteral("EXEC qv_GetOrganizationOperationHours %1").arg(org), 5},
        {QStringLiteral("EXECUTE qv_GetResourceList %1").arg(org), 11},
    };
    for (const auto& list : lists) {
        const ServerProcess::Reply reply = server.Send(list.statement);
        QVERIFY2(reply.ok(), qPrintable(list.statement));
        QVERIFY2(Rows(reply)->RecordCount() == list.rows, qPrintable(list.statement));
    }

    // The help desk's request, then a reminder (sent in the background after it).
    const ServerProcess::Reply helpDesk = server.Send(
        QStringLiteral("EXEC qv_SendEmail 'helpdesk@demo.example', 'Quorvane Help Desk "
                       "Request: Screen', 'Organization: Quorvane Demo Company\r\nUser: Demo "
                       "Administrator\r\n\r\nThe screen flickers.', 'Demo Administrator', "
                       "'admin@demo.example', NULL, NULL, 'Help Desk', %1")
            .arg(user));
    QCOMPARE(helpDesk.Field(QStringLiteral("Result")), QStringLiteral("1"));
    // The reminder is for someone who cannot sign in, so it is requested without a session.
    server.ForgetSession();
    const ServerProcess::Reply reminder =
        server.Send(QStringLiteral("EXEC qv_PasswordReminder @UserName = 'anna.becker'"));
    QCOMPARE(reminder.Field(QStringLiteral("Result")), QStringLiteral("1"));
    // Waits for both mails, since the reminder is answered before it has been sent.
    const QList<SmtpSink::Mail> mails = sink.WaitFor(2);
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails.at(0).to, QStringList{QStringLiteral("helpdesk@demo.example")});
    QVERIFY(mails.at(0).Body().endsWith(QStringLiteral("The screen flickers.")));
    // The reminder goes to the help desk, not to Anna, and names her in the text.
    QCOMPARE(mails.at(1).to, QStringList{QStringLiteral("helpdesk@demo.example")});
    QVERIFY(mails.at(1).Body().contains(QStringLiteral("\"anna.becker\" (Anna Becker)")));
    QVERIFY(!mails.at(1).data.contains(ServerProcess::kDemoPassword));

    // A disabled user, and a user of a disabled organisation, are refused alike.
    DatabaseFile db(server.DatabasePath());
    // Run directly on the file while the server is up. Column returns nothing for it, but the
    // change is made.
    db.Column(QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = 'ben.carter'"));
    // Refused means three things together: a readable answer, no rows and no cookie. A server
    // error would therefore not pass as a refusal.
    const auto refused = [&](const QString& name) {
        const ServerProcess::Reply reply =
            server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2'")
                            .arg(name, password));
        return reply.ok() && Rows(reply)->RecordCount() == 0 && reply.setCookie.isEmpty();
    };
    QVERIFY(refused(QStringLiteral("ben.carter")));
    // Chloe can still sign in at this point. That makes the same check after the next update show
    // the effect of the disabled organisation.
    QVERIFY(!refused(QStringLiteral("chloe.dawson")));
    db.Column(QStringLiteral("UPDATE organizations SET current_value = 0"));
    QVERIFY(refused(QStringLiteral("chloe.dawson")));
}

// An administrator stores a demo employee's card from the employee's history; a staff member
// without rights reads his own records and cards, but a crafted read of the colleague's card is
// answered without rows.
void GatewayEndToEndTest::demoTimeCardsStoredAndReadByRight()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const QString password = QLatin1StringView(ServerProcess::kDemoPassword);
    // Signing in replaces the session the client sends, so the statements after it run with the
    // rights of that user.
    const auto signIn = [&](const QString& name) {
        server.ForgetSession();
        return server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                                          "@WindowsAuthentication = 0")
                               .arg(name, password));
    };
    const ServerProcess::Reply admin = signIn(QStringLiteral("admin"));
    const QString org = admin.Field(QStringLiteral("OrganizationSys"));
    DatabaseFile db(server.DatabasePath());
    const auto contactOf = [&](const QString& name) {
        return db
            .Column(
                QStringLiteral("SELECT contact_sys FROM users WHERE user_name = '%1'").arg(name))
            .value(0);
    };
    const QString anna = contactOf(QStringLiteral("anna.becker"));
    const QString ben = contactOf(QStringLiteral("ben.carter"));
    const QDate today = QDate::currentDate();
    // Gives a quoted date in the form the statements take: 5 March 2024 with "00:00" becomes
    // '20240305 00:00'.
    const auto literal = [](const QDate& day, const char* time) {
        return u'\'' + day.toString(QStringLiteral("yyyyMMdd ")) + QLatin1StringView(time) + u'\'';
    };
    // The range covers the 14 full days before today. On 15 March it runs from the 1st to the
    // 14th, leaving out the day still in progress.
    const QString from = literal(today.addDays(-14), "00:00");
    const QString to = literal(today.addDays(-1), "00:00");
    // Just the contact remains as a placeholder, so the same text serves for Anna and Ben. The end
    // is 23:59, which takes in the last day.
    const QString history = QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance %1,") + from +
                            QStringLiteral(", ") + literal(today.addDays(-1), "23:59") +
                            QStringLiteral(", ") + org;
    QVERIFY(Rows(server.Send(history.arg(anna)))->RecordCount() >= 40);
    const QString card =
        server
            .Send(QStringLiteral("EXEC qv_TimeCardCreate ") + anna + u',' + org + u',' +
                  admin.Field(QStringLiteral("UserSys")) + u',' + from + u',' + to +
                  QStringLiteral(",0,0,0,8,0,40,0,0,0,12,0,"
                                 "60,0,0"))
            .Field(QStringLiteral("TimeCardSys"));
    QVERIFY(card.toInt() > 0);
    // The key depends on the database, so the lowest regular payroll type is looked up and not
    // assumed.
    const QString regular =
        db.Column(
              QStringLiteral("SELECT MIN(payroll_type_sys) FROM payroll_types WHERE regular = 1"))
            .value(0);
    // Books 8.5 hours on the last day of the card.
    QCOMPARE(server
                 .Send(QStringLiteral("EXEC qv_TimeCardDetailCreate ") + card + u',' + regular +
                       u',' + to + QStringLiteral(",8.5,0"))
                 .Field(QStringLiteral("Result")),
             QStringLiteral("1"));
    const QString cards =
        QStringLiteral("EXEC qv_GetTimeCards ") + org + QStringLiteral(",%1,") + from + u',' + to;
    QCOMPARE(Rows(server.Send(cards.arg(anna)))->RecordCount(), 1);

    // From here on the statements run as Ben, who has no rights over others; the admin's
    // statements are repeated under his session.
    QVERIFY(signIn(QStringLiteral("ben.carter")).ok());
    QVERIFY(Rows(server.Send(history.arg(ben)))->RecordCount() >= 40);
    // The same statement gave the admin at least 40 rows, so the absence of rows here comes from
    // the rights and not from missing data.
    QCOMPARE(Rows(server.Send(history.arg(anna)))->RecordCount(), 0);
    const ServerProcess::Reply own = server.Send(cards.arg(ben));
    QVERIFY(own.ok());
    QCOMPARE(Rows(own)->RecordCount(), 0);
    // Ben has no card yet, but the answer still carries the columns, so the client can tell an
    // empty list from a failed request.
    QVERIFY(Rows(own)->ColumnIndex(QStringLiteral("TimeCardSys")) >= 0);
    const ServerProcess::Reply crafted = server.Send(cards.arg(anna));
    QVERIFY(crafted.ok());
    // The card exists, as the admin's read above showed. Ben gets an ordinary answer without rows
    // and no error that would tell him of it.
    QCOMPARE(Rows(crafted)->RecordCount(), 0);
    // Asks by the key of the card and not by the employee, so the rights have to be checked on
    // this way in as well.
    QCOMPARE(Rows(server.Send(QStringLiteral("EXEC qv_GetTimeCardDetails ") + card))->RecordCount(),
             0);
}

void GatewayEndToEndTest::signOutEndsTheSessionAndItsChatConnection()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const quint16 chatPort = server.ChatPort();
    QVERIFY(chatPort != 0);

    // Two sessions of the admin, each with its chat connection.
    struct Signed {
        ServerProcess::Reply answer;
        QByteArray cookie;
        // Held by pointer because a QTcpSocket cannot be moved, while Signed is moved out of the
        // lambda below.
        std::unique_ptr<QTcpSocket> chat = std::make_unique<QTcpSocket>();
    };
    const auto signIn = [&] {
        // Without this the second sign-in would be sent with the first session's cookie; the two
        // sessions are meant to be separate.
        server.ForgetSession();
        Signed signedIn;
        signedIn.answer = server.Send(QStringLiteral("EXEC LoginCheck 'admin', '%1'")
                                          .arg(QLatin1StringView(ServerProcess::kDemoPassword)));
        // Keeps the part before the first semicolon, the name and value, and drops attributes such
        // as HttpOnly, which a client does not send back.
        signedIn.cookie = signedIn.answer.setCookie.split(';').value(0);
        const QString ticket = server.Send(QStringLiteral("EXEC qv_GetChatTicket"))
                                   .Field(QStringLiteral("ChatTicket"));
        const QString reply =
            RequestChat(*signedIn.chat, chatPort, QStringLiteral("admin"),
                        signedIn.answer.Field(QStringLiteral("UserSys")),
                        signedIn.answer.Field(QStringLiteral("ContactSys")),
                        signedIn.answer.Field(QStringLiteral("OrganizationSys")), ticket);
        return std::pair{std::move(signedIn),
                         reply.contains(QStringLiteral("Connection Accepted."))};
    };
    auto [kept, keptAccepted] = signIn();
    // The order matters: the client keeps the cookie of the last sign-in, so the statements sent
    // below run in the leaving session.
    auto [leaving, leavingAccepted] = signIn();
    QVERIFY(keptAccepted && leavingAccepted);
    const QString keptSession = kept.answer.Field(QStringLiteral("SessionSys"));
    const QString leavingSession = leaving.answer.Field(QStringLiteral("SessionSys"));
    // Session keys grow, and the second sign-in must have got a session of its own.
    QVERIFY(keptSession.toInt() > 0 && leavingSession.toInt() > keptSession.toInt());

    // Confirmed open; the other session's key is refused.
    const auto result = [&](const QString& statement) {
        return server.Send(statement).Field(QStringLiteral("Result"));
    };
    QCOMPARE(result(QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 1, "
                                   "@HostName = 'desk-7', @ClientVersion = '2.4.1'")
                        .arg(leavingSession)),
             QStringLiteral("1"));
    // Names the other session, which belongs to the same user. A session may end only itself, and
    // the checks at the end show that the other one is still open.
    QCOMPARE(
        result(QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 0").arg(keptSession)),
        QStringLiteral("0"));

    // Sign-out: the cookie is cleared, refused on the very next request, and that session's
    // chat connection is dropped; the other session and its chat connection stay.
    const ServerProcess::Reply signedOut = server.Send(
        QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 0").arg(leavingSession));
    QCOMPARE(signedOut.Field(QStringLiteral("Result")), QStringLiteral("1"));
    // An age of 0 tells the client to delete the cookie at once.
    QVERIFY(signedOut.setCookie.contains("Max-Age=0"));
    // Sends a chosen cookie by hand, as the helper's own cookie has just been cleared. The result
    // -1 stands for an unreadable answer and so stays apart from 0 rows.
    const auto ticketRows = [&](const QByteArray& cookie) {
        const auto rows = rowset::Recordset::Open(
            SendWithCookie(server, QStringLiteral("EXEC qv_GetChatTicket"), cookie));
        return rows ? rows->RecordCount() : -1;
    };
    // Checked without repeating: the session must already be closed when the sign-out is answered.
    QCOMPARE(ticketRows(leaving.cookie), 0);
    // The chat connection is closed separately, so its end may arrive later, and the socket
    // notices it only while events are processed.
    QTRY_COMPARE(leaving.chat->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(ticketRows(kept.cookie), 1);
    QCOMPARE(kept.chat->state(), QAbstractSocket::ConnectedState);
}

void GatewayEndToEndTest::stopsCleanlyWithEveryThreadConnected()
{
    ServerProcess server;
    // A stop asked for while the server starts (creating the demo data) waits for it.
    server.TerminateWhenPrinted(QStringLiteral("at schema version"), true);
    // The output is attached to the failure message, since it is the way to see where the server
    // stood when it was stopped.
    QVERIFY2(server.ExitCode() == 0, qPrintable(server.Output()));

    server.AppendConfig("[server]\nworkers=3\n");
    // Start and stop are repeated on the same database, as a wrong order between threads need not
    // show in a single run.
    for (int round = 0; round < 3; ++round) {
        QVERIFY2(server.Start(true), qPrintable(server.Output()));
        // A connection to each worker (they take new connections in turn), the sign-in on a
        // hashing thread, the chat service's thread; the future statuses' ran at the start.
        for (int i = 0; i < 4; ++i) {
            // Four passes against three workers: taken in turn, they go to the first, second,
            // third and again the first, so no worker is left out.
            server.ForgetSession();
            QVERIFY(
                server.Send(QStringLiteral("EXECUTE LogAnomaly 'stop',1,'p','v',0,'s','h'")).ok());
        }
        const ServerProcess::Reply admin =
            server.Send(QStringLiteral("EXEC LoginCheck 'admin', '%1'")
                            .arg(QLatin1StringView(ServerProcess::kDemoPassword)));
        const QString ticket = server.Send(QStringLiteral("EXEC qv_GetChatTicket"))
                                   .Field(QStringLiteral("ChatTicket"));
        // Lives until the end of the round, so the chat connection is still open when the server
        // is told to stop.
        QTcpSocket chat;
        QVERIFY(RequestChat(chat, server.ChatPort(), QStringLiteral("admin"),
                            admin.Field(QStringLiteral("UserSys")),
                            admin.Field(QStringLiteral("ContactSys")),
                            admin.Field(QStringLiteral("OrganizationSys")), ticket)
                    .contains(QStringLiteral("Connection Accepted.")));
        {
            DatabaseFile db(server.DatabasePath());
            // A status of 1 shows that the chat service has used its own database access before
            // the stop. The block then closes the test's connection to the file.
            QTRY_COMPARE(db.Column(QStringLiteral("SELECT chat_status FROM users "
                                                  "WHERE user_name = 'admin'")),
                         QStringList{QStringLiteral("1")});
        }
        server.Terminate();
        QVERIFY2(server.ExitCode() == 0, qPrintable(server.Output()));
        // Qt's warnings about connections that are still in use or used from another thread begin
        // with this class name, so its absence shows an orderly release.
        QVERIFY2(!server.Output().contains(QStringLiteral("QSqlDatabase")),
                 qPrintable(server.Output()));
    }
}

// A FIFO at the database path (whose open would wait for a writer, before the first log line),
// a socket or a folder, there or as a symbolic link's target, or beside the target of a link in
// another folder (where SQLite keeps the journals), is refused at once with a message that names
// the path; the server ends by itself.
void GatewayEndToEndTest::refusesADatabasePathThatIsNoFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QString>("beside"); // the journal beside the link's target, if any
    QTest::addColumn<QString>("told");
    // Two passes with three rows make six; the rows after the loop add the cases beside a link's
    // target.
    for (const bool linked : {false, true}) {
        const char* how = linked ? "linked" : "there";
        // The start of the expected wording, completed per row. A linked FIFO, for example, gives
        // "is a symbolic link to a FIFO".
        const QString to =
            linked ? QStringLiteral("is a symbolic link to ") : QStringLiteral("is ");
        QTest::addRow("FIFO, %s", how) << "fifo" << linked << "" << to + QStringLiteral("a FIFO");
        QTest::addRow("socket, %s", how)
            << "socket" << linked << "" << to + QStringLiteral("a socket");
        QTest::addRow("folder, %s", how)
            << "folder" << linked << "" << to + QStringLiteral("a folder");
    }
    // In these rows the database path itself leads to an ordinary or missing file; the odd one is
    // named like the target with one of the suffixes SQLite uses for its side files.
    QTest::addRow("FIFO beside the target") << "fifo" << true << "-wal"
                                            << "is a FIFO";
    QTest::addRow("socket beside the target") << "socket" << true << "-journal"
                                              << "is a socket";
    QTest::addRow("FIFO beside a missing target") << "fifo" << true << "-shm"
                                                  << "is a FIFO";
}

void GatewayEndToEndTest::refusesADatabasePathThatIsNoFile()
{
    QFETCH(QString, what);
    QFETCH(bool, linked);
    QFETCH(QString, beside);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Beside a link's target: the target in a folder of its own, the odd file beside it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
    // Resolved to its canonical form, because the temporary folder may itself be reached through a
    // link and the expected message contains the full path.
    const QString target =
        QFileInfo(dir.filePath(QStringLiteral("target"))).canonicalFilePath() + "/quorvane.db";
    // The target is created as an empty file, except in the row whose name ends in "missing
    // target". Renaming that row would change what it tests.
    if (!beside.isEmpty() && !QByteArrayView(QTest::currentDataTag()).endsWith("missing target")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Either "odd" in the temporary folder or the target's path plus the suffix, such as
    // ".../target/quorvane.db-wal".
    const QString odd = beside.isEmpty() ? dir.filePath(QStringLiteral("odd")) : target + beside;
    // Declared outside the branches, so that it still listens while the server runs; closing it
    // would remove the socket file.
    QLocalServer socket;
    if (what == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
    else if (what == u"socket")
        QVERIFY2(socket.listen(odd), qPrintable(socket.errorString()));
    else
        QVERIFY(QDir().mkpath(odd));
    // Without a link the odd file is the database path itself. With one, the path is a link to it
    // or, in the rows beside a target, to the target.
    QString path = odd;
    if (linked) {
        path = dir.filePath(QStringLiteral("quorvane.db"));
        QVERIFY(QFile::link(beside.isEmpty() ? odd : target, path));
    }
    ServerProcess server;
    // Must be set before Start, as the path is examined while the server starts up.
    server.UseDatabase(path);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!server.Start());
    server.Terminate();
    qInfo("refused after %lld ms", clock.elapsed());
    // The code 1 comes from the server's own refusal; a stop on request ends with 0 in the tests
    // above.
    QCOMPARE(server.ExitCode(), 1);
    // The second form names two paths, the odd file and then the link as configured, so that
    // whoever reads the message can find the file although the configuration does not mention it.
    const QString message =
        beside.isEmpty()
            ? QStringLiteral("the database path %1 %2, not a regular file").arg(path, told)
            : QStringLiteral("the database path %1 beside the target of %2 %3, not a regular file")
                  .arg(odd, path, told);
    QVERIFY2(server.Output().contains(message), qPrintable(server.Output()));
}

// The sockets and timers need an application object with an event loop, but no window system, so
// the tests also run on a machine without a display.
QTEST_GUILESS_MAIN(GatewayEndToEndTest)
#include "test_gateway_e2e.moc"
