/*
 * Runs XMLHTTPRequest against an HTTP server inside the test process and compares what each side
 * saw of the exchange. A test sets the server's responder, opens and sends, and lets QTRY_COMPARE
 * run the event loop until the request reports Complete, because send returns before there is an
 * answer. Results are then read from the request, and the wire content from the server's record of
 * requests. The table-driven tests start no server: they check the addresses open refuses and the
 * two functions that turn network errors and HTTP statuses into error numbers.
 */
#include "LocalHttpServer.h"
#include "XMLHTTPRequest.h"

#include <QNetworkProxy>
#include <QtTest>

using http::XMLHTTPRequest;

// The request object: ready states, headers and body on the wire, the session cookie,
// aborting, and the failure numbers of the exchange.
class TestHttp : public QObject
{
    Q_OBJECT
private slots:
    // A proxy set up on the machine could otherwise take the requests meant for the loopback
    // server, so it is switched off before the first test runs.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void answeredRequest();
    void httpStatusIsAnAnswer();
    void sessionCookieIsKept();
    void silentServerAndAbort();
    void brokenOffTransfer();
    void refusedConnection();
    void invalidAddress_data();
    void invalidAddress();
    void errorMapping_data();
    void errorMapping();
    void statusMapping_data();
    void statusMapping();
};

void TestHttp::answeredRequest()
{
    LocalHttpServer server;
    QVERIFY(server.Start());
    server.SetResponder(
        [](const LocalHttpServer::Request&) { return LocalHttpServer::Answer::Ok("the answer"); });

    XMLHTTPRequest request;
    QCOMPARE(request.readyState(), XMLHTTPRequest::Uninitialized);
    request.open("POST", server.Address() + "/XMLGW2.asp");
    QCOMPARE(request.readyState(), XMLHTTPRequest::Opened);
    request.setRequestHeader("lastCached", "4/24/2024 7:01:02 PM");
    request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request.send("strSQL=abc%3D");
    // No event loop has run since send, so the state must still be Sent here; the next line runs
    // the loop until the answer has been taken in.
    QCOMPARE(request.readyState(), XMLHTTPRequest::Sent);
    QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);

    QCOMPARE(request.responseText(), QStringLiteral("the answer"));
    QCOMPARE(request.status(), 200);
    QCOMPARE(request.errorNumber(), 0);
    QCOMPARE(server.Requests().size(), 1);
    const auto& seen = server.Requests().first();
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.path, QByteArray("/XMLGW2.asp"));
    QCOMPARE(seen.header("lastCached"), QByteArray("4/24/2024 7:01:02 PM"));
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The body was given already form-encoded and must go out byte for byte. A second encoding
    // would turn %3D into %253D.
    QCOMPARE(seen.body, QByteArray("strSQL=abc%3D"));
}

void TestHttp::httpStatusIsAnAnswer()
{
    LocalHttpServer server;
    QVERIFY(server.Start());
    server.SetResponder([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Answer{LocalHttpServer::Answer::Respond, 500, "error page", {}};
    });
    XMLHTTPRequest request;
    request.open("POST", server.Address() + "/XMLGW2.asp");
    request.send({});
    QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);
    // The exchange itself succeeded, so a 500 leaves errorNumber at 0 and the status, its text and
    // the error page stay readable. Callers must look at the status themselves.
    QCOMPARE(request.errorNumber(), 0);
    QCOMPARE(request.status(), 500);
    // This is not the standard phrase for 500, so a statusText derived from the number alone would
    // fail here.
    QCOMPARE(request.statusText(), QStringLiteral("Answer"));
    QCOMPARE(request.responseText(), QStringLiteral("error page"));
}

void TestHttp::sessionCookieIsKept()
{
    LocalHttpServer server;
    QVERIFY(server.Start());
    server.SetResponder([](const LocalHttpServer::Request&) {
        LocalHttpServer::Answer answer = LocalHttpServer::Answer::Ok("ok");
        answer.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("QVSESSION=s3cr3t; Path=/; HttpOnly")));
        return answer;
    });
    // Each request object is new, as each gateway call makes its own.
    for (int i = 0; i < 2; ++i) {
        XMLHTTPRequest request;
        request.open("POST", server.Address() + "/XMLGW2.asp");
        request.send("strSQL=x");
        QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);
    }
    QCOMPARE(server.Requests().size(), 2);
    // The first request must go out bare; only then does the cookie on the second one prove that
    // it came from the first answer, through storage that outlives a request object.
    QVERIFY(server.Requests()[0].header("Cookie").isEmpty());
    // Name and value alone go back to the server. Path and HttpOnly are instructions to the client
    // and are not sent.
    QCOMPARE(server.Requests()[1].header("Cookie"), QByteArray("QVSESSION=s3cr3t"));
}

void TestHttp::silentServerAndAbort()
{
    LocalHttpServer server;
    QVERIFY(server.Start());
    server.SetResponder(
        [](const LocalHttpServer::Request&) { return LocalHttpServer::Answer::Silence(); });
    XMLHTTPRequest request;
    request.open("POST", server.Address() + "/XMLGW2.asp");
    request.send("strSQL=x");
    // Waiting until the server has recorded the request makes sure that abort cuts an exchange
    // already on the wire, not one still waiting to start.
    QTRY_COMPARE(server.Requests().size(), 1);
    // Gives a wrong completion time to show itself; while the server keeps silent the state must
    // stay Sent.
    QTest::qWait(50);
    QCOMPARE(request.readyState(), XMLHTTPRequest::Sent);
    request.abort();
    QCOMPARE(request.readyState(), XMLHTTPRequest::Uninitialized);
    // A late signal of the cancelled exchange would be delivered while this wait runs the event
    // loop. It must not move the state away from Uninitialized.
    QTest::qWait(20);
    QCOMPARE(request.readyState(), XMLHTTPRequest::Uninitialized);

    // The same object serves the next try.
    server.SetResponder(
        [](const LocalHttpServer::Request&) { return LocalHttpServer::Answer::Ok("second"); });
    request.open("POST", server.Address() + "/XMLGW2.asp");
    request.send("strSQL=y");
    QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);
    QCOMPARE(request.responseText(), QStringLiteral("second"));
}

void TestHttp::brokenOffTransfer()
{
    LocalHttpServer server;
    QVERIFY(server.Start());
    server.SetResponder([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Answer::Broken("the first half");
    });
    XMLHTTPRequest request;
    request.open("POST", server.Address() + "/XMLGW2.asp");
    request.send("strSQL=x");
    QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);
    // Complete is reached after a failure too, so the error number, not the ready state, tells a
    // good exchange from a bad one.
    QCOMPARE(request.errorNumber(), http::ErrDownloadFailure);
    try {
        // Some of the body may have arrived, but reading it must raise the number of the failure
        // instead of handing out a cut text as if it were whole.
        request.responseText();
        QFAIL("a broken-off answer must raise");
    } catch (const errors::Error& e) {
        QCOMPARE(e.Number(), http::ErrDownloadFailure);
        QVERIFY(!e.Description().isEmpty());
    }
}

void TestHttp::refusedConnection()
{
    XMLHTTPRequest request;
    request.open("POST",
                 QStringLiteral("http://127.0.0.1:%1/XMLGW2.asp").arg(ClosedLoopbackPort()));
    request.send("strSQL=x");
    QTRY_COMPARE(request.readyState(), XMLHTTPRequest::Complete);
    QCOMPARE(request.errorNumber(), http::ErrResourceNotFound);
    // Without an answer there is no status to give, so status raises rather than returning a
    // number such as 0 that a caller could take for one.
    QVERIFY_THROWS_EXCEPTION(errors::Error, request.status());
}

void TestHttp::invalidAddress_data()
{
    QTest::addColumn<QString>("url");
    // This is the address that results when a server name left empty is put between scheme and
    // path.
    QTest::newRow("empty address") << QStringLiteral("http:///XMLGW2.asp");
    QTest::newRow("nothing") << QString();
    QTest::newRow("other scheme") << QStringLiteral("ftp://server/XMLGW2.asp");
    QTest::newRow("blank in host") << QStringLiteral("http://my server/XMLGW2.asp");
    QTest::newRow("no scheme") << QStringLiteral("server/XMLGW2.asp");
}

void TestHttp::invalidAddress()
{
    QFETCH(QString, url);
    XMLHTTPRequest request;
    try {
        // The refusal comes from open itself, before send, and leaves the object Uninitialized as
        // if open had not been called.
        request.open("POST", url);
        QFAIL("open must refuse the address");
    } catch (const errors::Error& e) {
        QCOMPARE(e.Number(), http::ErrInvalidUrl);
    }
    QCOMPARE(request.readyState(), XMLHTTPRequest::Uninitialized);
}

void TestHttp::errorMapping_data()
{
    using E = QNetworkReply::NetworkError;
    QTest::addColumn<int>("error");
    // Tells whether an answer had begun when the error came. The same code can give two numbers:
    // RemoteHostClosedError maps to ErrResourceNotFound without an answer and to
    // ErrDownloadFailure with one.
    QTest::addColumn<bool>("answerStarted");
    // Qt Test insists that a row's values have the column's type, so the error constants must be
    // qint32, just as the bare 0 is.
    QTest::addColumn<qint32>("number");
    QTest::newRow("no error") << int(E::NoError) << true << 0;
    QTest::newRow("refused") << int(E::ConnectionRefusedError) << false
                             << http::ErrResourceNotFound;
    QTest::newRow("host not found")
        << int(E::HostNotFoundError) << false << http::ErrResourceNotFound;
    QTest::newRow("closed before the answer")
        << int(E::RemoteHostClosedError) << false << http::ErrResourceNotFound;
    QTest::newRow("closed during the answer")
        << int(E::RemoteHostClosedError) << true << http::ErrDownloadFailure;
    QTest::newRow("malformed answer") << int(E::ProtocolFailure) << false << http::ErrUnspecified;
    QTest::newRow("malformed later") << int(E::ProtocolFailure) << true << http::ErrDownloadFailure;
    QTest::newRow("tls handshake")
        << int(E::SslHandshakeFailedError) << false << http::ErrUnspecified;
    QTest::newRow("too many redirects")
        << int(E::TooManyRedirectsError) << false << http::ErrUnspecified;
    QTest::newRow("proxy refused")
        << int(E::ProxyConnectionRefusedError) << false << http::ErrResourceNotFound;
    QTest::newRow("proxy authentication")
        << int(E::ProxyAuthenticationRequiredError) << false << http::ErrUnspecified;
    // Qt reports statuses such as 404 and 500 as network errors. Here they count as delivered
    // answers and give 0, which leaves the status to be judged separately.
    QTest::newRow("404 is an answer") << int(E::ContentNotFoundError) << true << 0;
    QTest::newRow("500 is an answer") << int(E::InternalServerError) << true << 0;
}

void TestHttp::errorMapping()
{
    QFETCH(int, error);
    QFETCH(bool, answerStarted);
    QFETCH(qint32, number);
    QCOMPARE(http::MapNetworkError(QNetworkReply::NetworkError(error), answerStarted), number);
}

void TestHttp::statusMapping_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint32>("number");
    QTest::newRow("200") << 200 << 0;
    QTest::newRow("204") << 204 << 0;
    // Being below 400 is not enough: 304 gives ErrUnspecified, while 200 and 204 give 0.
    QTest::newRow("304") << 304 << http::ErrUnspecified;
    QTest::newRow("400") << 400 << http::ErrUnspecified;
    QTest::newRow("403") << 403 << http::ErrUnspecified;
    QTest::newRow("404") << 404 << http::ErrResourceNotFound;
    // 410 shares the number of 404, whereas 403 above falls under the unspecified error.
    QTest::newRow("410") << 410 << http::ErrResourceNotFound;
    QTest::newRow("500") << 500 << http::ErrUnspecified;
    QTest::newRow("503") << 503 << http::ErrUnspecified;
}

void TestHttp::statusMapping()
{
    QFETCH(int, status);
    QFETCH(qint32, number);
    QCOMPARE(http::MapHttpStatus(status), number);
}

QTEST_MAIN(TestHttp)
#include "tst_http.moc"
