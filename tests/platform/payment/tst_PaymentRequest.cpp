/*
 * Checks the parts of the payment code that need no network: encoding pairs as a form body,
 * splitting a bar-delimited reply and loading the settings file. Encoding and splitting are
 * compared with exact results for literal input. The settings tests write real files to a fresh
 * temporary directory, because permissions are part of the check, and examine the error text as
 * well as the result. The tests share no state and can run in any order.
 */
#include "GatewayRequest.h"
#include "GatewaySettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace payment;

class PaymentRequestTest : public QObject
{
    Q_OBJECT
private slots:
    void valuesArePercentEncoded_data();
    void valuesArePercentEncoded();
    void pairsAreJoinedWithoutBlanks();
    void replySplitsAtEveryBar_data();
    void replySplitsAtEveryBar();
    void settingsFileIsChecked_data();
    void settingsFileIsChecked();
    void missingFileIsRefused();
};

void PaymentRequestTest::valuesArePercentEncoded_data()
{
    // One rule gives all these results: letters, digits and - . _ ~ stay, and every other byte of
    // the UTF-8 text becomes % with two upper-case hex digits. So ü, two bytes long, gives %C3%BC,
    // and a blank gives %20, not the + often seen in form data.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("ampersand") << "Smith & Sons" << QByteArray("x=Smith%20%26%20Sons");
    QTest::newRow("equals") << "a=b" << QByteArray("x=a%3Db");
    QTest::newRow("plus") << "1+1" << QByteArray("x=1%2B1");
    QTest::newRow("percent") << "100%" << QByteArray("x=100%25");
    // A percent sign is encoded even where it looks like an escape already; sent as it is, %41
    // would be read as the letter A.
    QTest::newRow("percent escape") << "%41" << QByteArray("x=%2541");
    QTest::newRow("blanks kept") << "  two  " << QByteArray("x=%20%20two%20%20");
    QTest::newRow("bar") << "a|b" << QByteArray("x=a%7Cb");
    QTest::newRow("non-ASCII") << QStringLiteral("Zürich") << QByteArray("x=Z%C3%BCrich");
    QTest::newRow("line break") << "a\r\nb" << QByteArray("x=a%0D%0Ab");
    QTest::newRow("unreserved stay") << "Az09-._~" << QByteArray("x=Az09-._~");
    QTest::newRow("empty") << "" << QByteArray("x=");
}

void PaymentRequestTest::valuesArePercentEncoded()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    QCOMPARE(EncodeForm({{"x", value}}), encoded);
}

void PaymentRequestTest::pairsAreJoinedWithoutBlanks()
{
    // An empty value keeps its name and equals sign, and & stands only between pairs, so an empty
    // list gives an empty body.
    QCOMPARE(EncodeForm({{"x_a", "1"}, {"x_b", ""}, {"x_c", "3"}}), QByteArray("x_a=1&x_b=&x_c=3"));
    QCOMPARE(EncodeForm({}), QByteArray());
}

void PaymentRequestTest::replySplitsAtEveryBar_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("elements");
    QTest::newRow("fields") << "1|1|1|Approved" << QStringList{"1", "1", "1", "Approved"};
    // Three bars give four elements, the last one empty. Dropping empty elements would move later
    // ones to a lower index, and replies are read by index.
    QTest::newRow("empty fields stay") << "1||3|" << QStringList{"1", "", "3", ""};
    QTest::newRow("no bar") << "<html>error</html>" << QStringList{"<html>error</html>"};
    // Even an empty reply gives one element, so the result is not an empty list.
    QTest::newRow("empty reply") << "" << QStringList{""};
    QTest::newRow("blanks untrimmed") << " a | b " << QStringList{" a ", " b "};
}

void PaymentRequestTest::replySplitsAtEveryBar()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, elements);
    QCOMPARE(SplitReply(reply), elements);
}

void PaymentRequestTest::settingsFileIsChecked_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("errorPart"); // empty: accepted

    // Has no ca_file, so the accepted rows also show that this setting is optional.
    const QByteArray full = "[gateway]\nurl=https://pay.example/gateway/transact.dll\n"
                            "login=merchant\ntransaction_key=SECRETKEY99\n";
    QTest::newRow("owner only") << full << 0600 << QString();
    QTest::newRow("payment group reads") << full << 0640 << QString();
    // Access for the group is accepted, but a single permission for others is enough for a
    // refusal: 0604 adds only reading and 0602 only writing.
    QTest::newRow("others read") << full << 0644 << QStringLiteral("open to every user");
    QTest::newRow("others read only") << full << 0604 << QStringLiteral("open to every user");
    QTest::newRow("others write") << full << 0602 << QStringLiteral("open to every user");
    // From here on the mode is 0600, so the refusal comes from the content.
    QTest::newRow("no key") << QByteArray("[gateway]\nurl=https://pay.example/\nlogin=merchant\n")
                            << 0600 << QStringLiteral("no \"transaction_key\" setting");
    QTest::newRow("no login")
        << QByteArray("[gateway]\nurl=https://pay.example/\ntransaction_key=SECRETKEY99\n") << 0600
        << QStringLiteral("no \"login\" setting");
    QTest::newRow("no url") << QByteArray("[gateway]\nlogin=m\ntransaction_key=SECRETKEY99\n")
                            << 0600 << QStringLiteral("no \"url\" setting");
    // All three settings are present but stand before any [gateway] line, so they do not count;
    // the error names url.
    QTest::newRow("outside the group")
        << QByteArray("url=https://pay.example/\nlogin=m\ntransaction_key=SECRETKEY99\n") << 0600
        << QStringLiteral("no \"url\" setting");
}

void PaymentRequestTest::settingsFileIsChecked()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, errorPart);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("payment.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Sets the exact bits, which creating the file would leave to the umask.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    QString error;
    const std::optional<GatewaySettings> settings = LoadGatewaySettings(path, error);
    if (errorPart.isEmpty()) {
        QVERIFY2(settings.has_value(), qPrintable(error));
        QCOMPARE(settings->url, QStringLiteral("https://pay.example/gateway/transact.dll"));
        QCOMPARE(settings->login, QStringLiteral("merchant"));
        QCOMPARE(settings->transactionKey, QStringLiteral("SECRETKEY99"));
        QVERIFY(settings->caFile.isEmpty());
    } else {
        QVERIFY(!settings.has_value());
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        // The message has to name the file but must not quote the key, which each refused row
        // except "no key" contains.
        QVERIFY(error.contains(path));
        QVERIFY(!error.contains(QLatin1String("SECRETKEY99")));
    }
}

void PaymentRequestTest::missingFileIsRefused()
{
    QTemporaryDir dir;
    QString error;
    // The directory is new and empty, so the load must fail on reading and not report a missing
    // setting.
    QVERIFY(!LoadGatewaySettings(dir.filePath(QStringLiteral("none.conf")), error));
    QVERIFY2(error.contains(QLatin1String("cannot be read")), qPrintable(error));
}

QTEST_GUILESS_MAIN(PaymentRequestTest)
#include "tst_PaymentRequest.moc"
