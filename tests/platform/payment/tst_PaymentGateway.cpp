/*
 * Runs PaymentGateway against a local HTTPS double and checks both the request it sends and how it
 * classifies a reply or the lack of one. Typed() supplies the input and Expected() the pairs the
 * double must receive for it; Exchange() turns the asynchronous finished signal into a returned
 * Outcome. The double and the temporary directory are shared by all tests, so init() restores an
 * approving answer and valid settings before each row, and tests change them only after that. The
 * double's request count is the evidence that a payment went out once or not at all.
 */
#include "LocalHttpServer.h"
#include "LocalPaymentGateway.h"
#include "PaymentGateway.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

using namespace payment;
using Pairs = LocalPaymentGateway::Pairs;

namespace
{

const QString Login = QStringLiteral("merchant42");
// The & and = in the key would split the form body if it were sent unencoded, so each successful
// exchange also tests how credentials are encoded.
const QString Key = QStringLiteral("K3y&Secret=9");
const QString CardNumber = QStringLiteral("4007000000027");
const QString CardCode = QStringLiteral("913");

// The transaction type is left for the caller to set. Tests that do not touch live expect
// x_test_request to be "false", so they rely on live being true by default.
TransactionFields Typed()
{
    TransactionFields f;
    f.billingFirstName = QStringLiteral("Ada");
    f.billingLastName = QStringLiteral("Byron");
    f.billingCompany = QStringLiteral("Analytical Ltd");
    f.billingAddress = QStringLiteral("12 Engine Row");
    f.billingCity = QStringLiteral("London");
    f.billingState = QStringLiteral("LN");
    f.billingZip = QStringLiteral("N1 9GU");
    f.billingCountry = QStringLiteral("UK");
    f.billingPhone = QStringLiteral("020 7946 0000");
    f.customerId = QStringLiteral("1207");
    f.billingEmail = QStringLiteral("ada@example.com");
    f.invoiceNumber = QStringLiteral("INV-88");
    f.description = QStringLiteral("Annual licence");
    f.shippingFirstName = QStringLiteral("Charles");
    f.shippingLastName = QStringLiteral("Babbage");
    // A null string must still go out as a pair: Expected() lists x_ship_to_company with an empty
    // value.
    f.shippingCompany = QString();
    f.shippingAddress = QStringLiteral("1 Dorset St");
    f.shippingCity = QStringLiteral("Marylebone");
    f.shippingState = QStringLiteral("MB");
    f.shippingZip = QStringLiteral("W1U 4EG");
    f.shippingCountry = QStringLiteral("UK");
    f.amount = QStringLiteral("120.50");
    f.cardNumber = CardNumber;
    f.cardExpiration = QStringLiteral("1229");
    f.cardCode = CardCode;
    f.poNumber = QStringLiteral("PO-7");
    return f;
}

// What the double must receive for Typed(), pair by pair.
Pairs Expected(const QString& testRequest, const QString& type, const QString& transactionId)
{
    // x_method occurs twice, which a map could not hold, so this is a list. valuesArriveAsTyped()
    // replaces entries by index, so a pair inserted or removed near the top shifts the ones it
    // means.
    return {
        {"x_login", Login},
        {"x_tran_key", Key},
        {"x_version", "3.1"},
        {"x_method", "CC"},
        {"x_test_request", testRequest},
        {"x_delim_data", "true"},
        {"x_delim_char", "|"},
        {"x_relay_response", "false"},
        {"x_first_name", "Ada"},
        {"x_last_name", "Byron"},
        {"x_company", "Analytical Ltd"},
        {"x_address", "12 Engine Row"},
        {"x_city", "London"},
        {"x_state", "LN"},
        {"x_zip", "N1 9GU"},
        {"x_country", "UK"},
        {"x_phone", "020 7946 0000"},
        {"x_cust_id", "1207"},
        {"x_email", "ada@example.com"},
        {"x_email_customer", "true"},
        {"x_merchant_email", ""},
        {"x_invoice_num", "INV-88"},
        {"x_description", "Annual licence"},
        {"x_ship_to_first_name", "Charles"},
        {"x_ship_to_last_name", "Babbage"},
        {"x_ship_to_company", ""},
        {"x_ship_to_address", "1 Dorset St"},
        {"x_ship_to_city", "Marylebone"},
        {"x_ship_to_state", "MB"},
        {"x_ship_to_zip", "W1U 4EG"},
        {"x_ship_to_country", "UK"},
        {"x_amount", "120.50"},
        {"x_currency_code", "USD"},
        {"x_method", "CC"},
        {"x_type", type},
        {"x_recurring_billing", "no"},
        {"x_card_num", "4007000000027"},
        {"x_exp_date", "1229"},
        {"x_card_code", "913"},
        {"x_trans_id", transactionId},
        {"x_po_num", "PO-7"},
    };
}

// Submits and waits for the outcome (at most 20 s).
Outcome Exchange(PaymentGateway& gateway, const TransactionFields& fields)
{
    Outcome outcome;
    // Stays in place if Submit refuses or the wait runs out, so the caller's failure message says
    // what happened.
    outcome.error = QStringLiteral("no outcome reported");
    QEventLoop loop;
    // Connected before Submit, so that the signal cannot be missed.
    const QMetaObject::Connection connection =
        QObject::connect(&gateway, &PaymentGateway::finished, &loop, [&](const Outcome& o) {
            outcome = o;
            loop.quit();
        });
    // With loop as the receiver, a timer still pending when this function returns does not fire
    // into a destroyed loop.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // The loop is entered only if Submit accepted the fields, so a refusal does not cost 20
    // seconds of waiting.
    if (gateway.Submit(fields))
        loop.exec();
    // The lambda writes to locals of this call, so the connection must end here; the gateway
    // belongs to the caller and may report again.
    QObject::disconnect(connection);
    return outcome;
}

} // namespace

// The table of replies() carries these types through QMetaType. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(LocalPaymentGateway::Answer)
Q_DECLARE_METATYPE(Outcome::Kind)

class PaymentGatewayTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void requestCarriesEveryPairInOrder_data();
    void requestCarriesEveryPairInOrder();
    void valuesArriveAsTyped_data();
    void valuesArriveAsTyped();
    void replies_data();
    void replies();
    void submitRefusedWhileWaiting();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void untrustedCertificateIsRefused();

private:
    // All tests use this one path, so the settings in force are those written last, by init() or
    // by the test itself.
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("payment.conf")); }

    QTemporaryDir m_dir;
    // Its recorded requests, answer and status carry over from one test to the next until init()
    // resets them.
    LocalPaymentGateway m_double;
};

void PaymentGatewayTest::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, which would otherwise each fail for
    // the same reason.
    QVERIFY2(m_double.Start(), qPrintable(m_double.Error()));
}

void PaymentGatewayTest::init()
{
    // init() runs before every data row, not just every test function, so request counts start at
    // zero for each row.
    m_double.Clear();
    m_double.SetAnswer(LocalPaymentGateway::Answer::Approved);
    m_double.SetStatus(200);
    // With true as the last argument the exchange succeeds; with false the client rejects the
    // double's certificate, as untrustedCertificateIsRefused() shows.
    QVERIFY(m_double.WriteSettings(settingsPath(), Login, Key, true));
}

void PaymentGatewayTest::requestCarriesEveryPairInOrder_data()
{
    QTest::addColumn<bool>("live");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("transactionId");
    QTest::addColumn<QString>("testRequest");

    // Only the last three transactions refer to an earlier one. For the others x_trans_id must
    // still be sent, with an empty value.
    const struct {
        const char* name;
        const char* type;
        const char* id;
    } transactions[] = {
        {"charge, authorize and capture", "AUTH_CAPTURE", ""},
        {"charge, authorize only", "AUTH_ONLY", ""},
        {"charge, capture only", "CAPTURE_ONLY", ""},
        {"charge, prior authorize and capture", "PRIOR_AUTH_CAPTURE", "2000000417"},
        {"refund", "CREDIT", "2000000418"},
        {"void", "VOID", "2000000419"},
    };
    // Six transactions give twelve rows. The flag is inverted on the way: live = true must arrive
    // as x_test_request "false".
    for (const auto& t : transactions) {
        QTest::addRow("%s, live", t.name) << true << t.type << t.id << "false";
        QTest::addRow("%s, test", t.name) << false << t.type << t.id << "true";
    }
}

void PaymentGatewayTest::requestCarriesEveryPairInOrder()
{
    QFETCH(bool, live);
    QFETCH(QString, type);
    QFETCH(QString, transactionId);
    QFETCH(QString, testRequest);

    TransactionFields fields = Typed();
    fields.live = live;
    fields.transactionType = type;
    fields.transactionId = transactionId;
    m_double.Expect(Expected(testRequest, type, transactionId));

    PaymentGateway gateway(settingsPath());
    const Outcome outcome = Exchange(gateway, fields);
    QVERIFY2(outcome.kind == Outcome::Answered, qPrintable(outcome.error));
    // Must come before first() below, which needs a non-empty list; a failed comparison leaves the
    // function here.
    QCOMPARE(m_double.Requests().size(), 1);
    QCOMPARE(m_double.Mismatches(), QStringList());
    const LocalPaymentGateway::Request& request = m_double.Requests().first();
    QCOMPARE(request.path, QByteArray("/gateway/transact.dll"));
    QCOMPARE(request.contentType, QByteArray("application/x-www-form-urlencoded"));
    // Typed() has blanks in several values, such as "12 Engine Row", so a blank in the body would
    // mean that a value went out unencoded.
    QVERIFY(!request.body.contains(' '));
}

void PaymentGatewayTest::valuesArriveAsTyped_data()
{
    // Sent raw, "x=1&y=2" would arrive as an extra pair y=2, the plus signs of "C++" would be read
    // as blanks and "%20" as a single blank. The padded row shows that values are not trimmed.
    QTest::addColumn<QString>("value");
    QTest::newRow("ampersand") << "Smith & Sons";
    QTest::newRow("equals") << "x=1&y=2";
    QTest::newRow("plus") << "C++ Services+";
    QTest::newRow("percent") << "50% off %20";
    QTest::newRow("blanks") << "  padded  ";
    QTest::newRow("bar") << "one|two";
    QTest::newRow("non-ASCII") << QStringLiteral("Café Zürich");
}

void PaymentGatewayTest::valuesArriveAsTyped()
{
    QFETCH(QString, value);
    TransactionFields fields = Typed();
    fields.transactionType = QStringLiteral("AUTH_CAPTURE");
    // Two fields get the value while all other pairs must stay as they were, so a value that
    // spills into its neighbours is noticed too.
    fields.billingCompany = value;
    fields.description = value;
    Pairs expected = Expected("false", "AUTH_CAPTURE", "");
    // Index 10 is x_company and index 22 is x_description in the list from Expected().
    expected[10].second = value;
    expected[22].second = value;
    m_double.Expect(expected);

    PaymentGateway gateway(settingsPath());
    const Outcome outcome = Exchange(gateway, fields);
    QVERIFY2(outcome.kind == Outcome::Answered, qPrintable(outcome.error));
    QCOMPARE(m_double.Mismatches(), QStringList());
}

// Answered means that the gateway gave a usable reply, not that the payment went through: declined
// and error replies count as well. What decides is the number of elements, not the HTTP status.
// Seven are enough, because the transaction ID is at index 6; with six or fewer the outcome is
// Unknown.
void PaymentGatewayTest::replies_data()
{
    using Answer = LocalPaymentGateway::Answer;
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<int>("elements"); // of the reply; for ShortReply also its cut
    QTest::addColumn<QString>("reason");

    const QString approved = QStringLiteral("This transaction has been approved.");
    QTest::newRow("approved") << Answer::Approved << 200 << Outcome::Answered << 68 << approved;
    QTest::newRow("declined") << Answer::Declined << 200 << Outcome::Answered << 68
                              << "This transaction has been declined.";
    QTest::newRow("error") << Answer::Error << 200 << Outcome::Answered << 68
                           << "The credit card number is invalid.";
    QTest::newRow("error status, delimited reply")
        << Answer::Approved << 500 << Outcome::Answered << 68 << approved;
    QTest::newRow("under 40 elements")
        << Answer::ShortReply << 200 << Outcome::Answered << 10 << approved;
    QTest::newRow("seven elements")
        << Answer::ShortReply << 200 << Outcome::Answered << 7 << approved;
    QTest::newRow("six elements: no transaction ID")
        << Answer::ShortReply << 200 << Outcome::Unknown << 6 << "";
    // A reply without a bar is one element holding the whole text, hence 1 and not 0.
    QTest::newRow("no bar") << Answer::NoDelimiter << 200 << Outcome::Unknown << 1 << "";
    QTest::newRow("no bar, error status")
        << Answer::NoDelimiter << 503 << Outcome::Unknown << 1 << "";
    // In these two rows the double has received the request but sends no reply. The payment may
    // have been made, so the outcome is Unknown and not NotSent.
    QTest::newRow("silence") << Answer::Silence << 200 << Outcome::Unknown << 0 << "";
    QTest::newRow("hang-up") << Answer::HangUp << 200 << Outcome::Unknown << 0 << "";
}

void PaymentGatewayTest::replies()
{
    QFETCH(LocalPaymentGateway::Answer, answer);
    QFETCH(int, status);
    QFETCH(Outcome::Kind, kind);
    QFETCH(int, elements);
    QFETCH(QString, reason);

    m_double.SetStatus(status);
    m_double.SetShortReplyElements(elements);
    m_double.SetAnswer(answer);
    m_double.Expect(Expected("false", "AUTH_CAPTURE", ""));
    TransactionFields fields = Typed();
    fields.transactionType = QStringLiteral("AUTH_CAPTURE");
    PaymentGateway gateway(settingsPath());
    // Keeps the silent row short, and stays well below the 20 s of Exchange() so that the
    // gateway's own timeout reports first.
    gateway.SetTimeout(std::chrono::milliseconds(1500));
    const Outcome outcome = Exchange(gateway, fields);

    QCOMPARE(outcome.kind, kind);
    // An Unknown outcome keeps what did arrive: six elements of the cut reply, one for a text
    // without bars, none after silence.
    QCOMPARE(outcome.reply.size(), elements);
    QVERIFY(!gateway.IsBusy());
    if (kind == Outcome::Answered) {
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(outcome.element(3), reason);
        // Index 6 is the last element of the seven-element row, which makes that row the lower
        // limit for Answered.
        QCOMPARE(outcome.element(6), m_double.LastTransactionId());
        // Index 39 is beyond the end in the rows with seven and ten elements, and an empty field
        // in the rows with 68.
        QCOMPARE(outcome.element(39), QString()); // missing elements read as empty
    } else {
        QVERIFY2(outcome.error.startsWith(QLatin1String("Outcome unknown")),
                 qPrintable(outcome.error));
    }
    // Neither the key nor the card number may appear in an error text, whatever the outcome.
    QVERIFY(!outcome.error.contains(Key));
    QVERIFY(!outcome.error.contains(CardNumber));

    // Never sent again, neither by us nor by the network layer.
    QTest::qWait(300);
    QCOMPARE(m_double.Requests().size(), 1);
    QCOMPARE(m_double.Mismatches(), QStringList());
}

void PaymentGatewayTest::submitRefusedWhileWaiting()
{
    // Silence keeps the first request pending until the timeout, which leaves about a second for
    // the second Submit.
    m_double.SetAnswer(LocalPaymentGateway::Answer::Silence);
    TransactionFields fields = Typed();
    fields.transactionType = QStringLiteral("AUTH_CAPTURE");
    PaymentGateway gateway(settingsPath());
    gateway.SetTimeout(std::chrono::milliseconds(1000));

    Outcome outcome;
    int reports = 0;
    connect(&gateway, &PaymentGateway::finished, this, [&](const Outcome& o) {
        outcome = o;
        ++reports;
    });
    QVERIFY(!gateway.IsBusy());
    QVERIFY(gateway.Submit(fields));
    QVERIFY(gateway.IsBusy());
    // Waits until the double has the first request, so the second Submit comes while a payment is
    // really under way.
    QTRY_COMPARE(m_double.Requests().size(), 1);
    QVERIFY(!gateway.Submit(fields));
    QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 10000);
    QVERIFY(!gateway.IsBusy());
    QCOMPARE(outcome.kind, Outcome::Unknown);
    // Gives a second report or a second request time to show up; the refused Submit may cause
    // neither.
    QTest::qWait(200);
    QCOMPARE(reports, 1);
    QCOMPARE(m_double.Requests().size(), 1);

    // Once reported, the next Submit runs.
    m_double.SetAnswer(LocalPaymentGateway::Answer::Approved);
    // The counting lambda above is still connected and also sees this outcome; reports is not
    // looked at again.
    QCOMPARE(Exchange(gateway, fields).kind, Outcome::Answered);
    // The timed-out request and this one; the refused Submit added none.
    QCOMPARE(m_double.Requests().size(), 2);
}

void PaymentGatewayTest::refusedBeforeSending_data()
{
    // Further markers are %CA% for the double's certificate file, %HTTP% for a plain HTTP server
    // and %CLOSED% for a port that accepts no connection. refusedBeforeSending() fills them in.
    QTest::addColumn<QByteArray>("settings"); // "%URL%" stands for the double's address
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("errorPart");

    const QByteArray tail = "login=merchant42\ntransaction_key=K3y&Secret=9\n";
    // Apart from mode 0644 these settings would work, so the refusal comes from the file mode.
    QTest::newRow("settings readable by others")
        << "[gateway]\nurl=%URL%\nca_file=%CA%\n" + tail << 0644 << "open to every user";
    QTest::newRow("http") << "[gateway]\nurl=%HTTP%\n" + tail << 0600 << "not an https:// address";
    QTest::newRow("no scheme") << "[gateway]\nurl=127.0.0.1/gateway/transact.dll\n" + tail << 0600
                               << "not an https:// address";
    QTest::newRow("unreadable CA file")
        << "[gateway]\nurl=%URL%\nca_file=/nonexistent/ca.pem\n" + tail << 0600
        << "/nonexistent/ca.pem cannot be read";
    // Passes the checks on the settings and fails while connecting. No request has left by then,
    // so NotSent is certain.
    QTest::newRow("connection refused")
        << "[gateway]\nurl=%CLOSED%\nca_file=%CA%\n" + tail << 0600 << "not sent";
}

void PaymentGatewayTest::refusedBeforeSending()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, mode);
    QFETCH(QString, errorPart);

    LocalHttpServer plain;
    QVERIFY(plain.Start());
    // Seven elements are enough for Answered, so a client that did use plain HTTP would show it in
    // the outcome as well as in the request count.
    plain.SetResponder([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Answer::Ok("1|1|1|Approved|A|Y|1");
    });
    settings.replace("%URL%", m_double.Url().toUtf8());
    settings.replace("%CA%", m_double.CertificateFile().toUtf8());
    settings.replace("%HTTP%", (plain.Address() + "/gateway/transact.dll").toUtf8());
    settings.replace("%CLOSED%",
                     QStringLiteral("https://127.0.0.1:%1/").arg(ClosedLoopbackPort()).toUtf8());
    QFile file(settingsPath());
    // init() has already written valid settings to this path; Truncate drops them.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(settings);
    file.close();
    // Set explicitly, because the mode left by init() or shaped by the umask need not be the one
    // this row asks for.
    QCOMPARE(::chmod(QFile::encodeName(settingsPath()).constData(), mode_t(mode)), 0);

    TransactionFields fields = Typed();
    fields.transactionType = QStringLiteral("AUTH_CAPTURE");
    PaymentGateway gateway(settingsPath());
    const Outcome outcome = Exchange(gateway, fields);
    QCOMPARE(outcome.kind, Outcome::NotSent);
    QVERIFY2(outcome.error.contains(errorPart), qPrintable(outcome.error));
    // Looks for the start of the key only, since a key cut off at its & would slip past a search
    // for the whole.
    QVERIFY(!outcome.error.contains(QLatin1String("K3y")));
    QVERIFY(outcome.reply.isEmpty());
    QVERIFY(!gateway.IsBusy());
    QCOMPARE(m_double.Requests().size(), 0);
    QCOMPARE(plain.Requests().size(), 0);
}

void PaymentGatewayTest::untrustedCertificateIsRefused()
{
    QVERIFY(m_double.WriteSettings(settingsPath(), Login, Key, false));
    TransactionFields fields = Typed();
    fields.transactionType = QStringLiteral("AUTH_CAPTURE");
    PaymentGateway gateway(settingsPath());
    const Outcome outcome = Exchange(gateway, fields);
    // The TLS handshake comes before any HTTP data, so a rejected certificate means that no card
    // data went out.
    QCOMPARE(outcome.kind, Outcome::NotSent);
    // Either word will do, so the test does not depend on the exact wording of the TLS error.
    QVERIFY2(outcome.error.contains(QLatin1String("certificate"), Qt::CaseInsensitive) ||
                 outcome.error.contains(QLatin1String("SSL"), Qt::CaseInsensitive),
             qPrintable(outcome.error));
    QCOMPARE(m_double.Requests().size(), 0);
}

// Creates a QCoreApplication, which provides the event loop for the network code without needing a
// display.
QTEST_GUILESS_MAIN(PaymentGatewayTest)
#include "tst_PaymentGateway.moc"
