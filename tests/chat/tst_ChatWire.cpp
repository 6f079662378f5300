#include "ChatFrameCutter.h"
#include "ChatLine.h"
#include "ChatWire.h"

#include <QTest>

class tst_ChatWire : public QObject
{
    Q_OBJECT

private slots:
    void cutter_data();
    void cutter();
    void cutterNeverHoldsMoreThanItsCap();

    void connectionRequest_data();
    void connectionRequest();
    void messageLineIsBuiltFromTheSender();
    void destinations();
    void frames();
};

void tst_ChatWire::cutter_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("payloads");
    QTest::addColumn<QByteArray>("left");

    QTest::newRow("one frame") << QByteArrayList{"<MSG_STRING>PONG</MSG_STRING>"}
                               << QByteArrayList{"PONG"} << QByteArray();
    QTest::newRow("three frames and a partial one")
        << QByteArrayList{"<MSG_STRING>a</MSG_STRING><MSG_STRING>b</MSG_STRING>"
                          "<MSG_STRING>c</MSG_STRING><MSG_STRING>d"}
        << QByteArrayList{"a", "b", "c"} << QByteArray("<MSG_STRING>d");
    QTest::newRow("markers split across chunks")
        << QByteArrayList{"<MSG_ST", "RING>ab</MSG", "_STRING>"} << QByteArrayList{"ab"}
        << QByteArray();
    QTest::newRow("junk and a stray end marker are dropped with the next frame")
        << QByteArrayList{"xx</MSG_STRING>yy<MSG_STRING>a</MSG_STRING>zz"} << QByteArrayList{"a"}
        << QByteArray("zz");
    QTest::newRow("empty payload")
        << QByteArrayList{"<MSG_STRING></MSG_STRING>"} << QByteArrayList{""} << QByteArray();
    QTest::newRow("start marker inside a payload stays text")
        << QByteArrayList{"<MSG_STRING>a<MSG_STRING>b</MSG_STRING>"}
        << QByteArrayList{"a<MSG_STRING>b"} << QByteArray();
}

void tst_ChatWire::cutter()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, payloads);
    QFETCH(QByteArray, left);
    ChatFrameCutter cutter(1024);
    QByteArrayList found;
    for (const QByteArray& chunk : chunks) {
        cutter.append(chunk);
        while (const auto payload = cutter.next())
            found.append(*payload);
    }
    QCOMPARE(found, payloads);
    QCOMPARE(cutter.takeBuffer(), left);
    QVERIFY(!cutter.next());
}

void tst_ChatWire::cutterNeverHoldsMoreThanItsCap()
{
    ChatFrameCutter cutter(64);
    cutter.append("<MSG_STRING>" + QByteArray(40, 'x'));
    QCOMPARE(cutter.room(), 12);
    QVERIFY(!cutter.full());
    cutter.append(QByteArray(cutter.room(), 'x'));
    QVERIFY(!cutter.next());
    QVERIFY(cutter.full());
    QCOMPARE(cutter.room(), 0);

    // A frame that completes exactly at the cap is still a frame.
    ChatFrameCutter exact(29);
    exact.append("<MSG_STRING>PING</MSG_STRING>");
    QCOMPARE(exact.next(), QByteArray("PING"));
    QVERIFY(!exact.full());
}

void tst_ChatWire::connectionRequest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<int>("contactSys");
    QTest::addColumn<int>("organizationSys");

    QTest::newRow("as the client writes it")
        << "CONNECTIONREQUEST|4/24/2024 7:01:02 PM|-60|clerk42|Ann Lee|17||7|Acme Ltd|<=>" << true
        << "clerk42" << 17 << 7;
    QTest::newRow("blanks and quotes are cleaned")
        << "CONNECTIONREQUEST|t|0| \"clerk42\" |Ann Lee| 17 ||7|Acme|<=>" << true << "clerk42" << 17
        << 7;
    QTest::newRow("no organisation")
        << "CONNECTIONREQUEST|t|0|clerk42|Ann|17||0|Acme|<=>" << false << QString() << 0 << 0;
    QTest::newRow("contact not a number")
        << "CONNECTIONREQUEST|t|0|clerk42|Ann|x17||7|Acme|<=>" << false << QString() << 0 << 0;
    QTest::newRow("fields missing")
        << "CONNECTIONREQUEST|t|0|clerk42|<=>" << false << QString() << 0 << 0;
    QTest::newRow("no identity") << "CONNECTIONREQUEST|t|0||Ann|17||7|Acme|<=>" << false
                                 << QString() << 0 << 0;
    QTest::newRow("type in lower case")
        << "connectionrequest|t|0|clerk42|Ann|17||7|Acme|<=>" << false << QString() << 0 << 0;
}

void tst_ChatWire::connectionRequest()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const std::optional<ChatConnectionRequest> request = ChatLine::parse(line).connectionRequest();
    QCOMPARE(request.has_value(), valid);
    if (!valid)
        return;
    QTEST(request->identity, "identity");
    QTEST(int(request->contactSys), "contactSys");
    QTEST(int(request->organizationSys), "organizationSys");
}

void tst_ChatWire::messageLineIsBuiltFromTheSender()
{
    const ChatUser sender{42, 17, 7, QStringLiteral("cl|erk"), QStringLiteral("Ann <=> Lee")};
    const QString line = ChatLine::message(
        QStringLiteral("4/24/2024 7:05:00 PM"), QStringLiteral("bad"), sender,
        {QStringLiteral("bob43"), QStringLiteral("Carl44")}, QStringLiteral("a | b <=> c"));
    QCOMPARE(line, QStringLiteral("MESSAGE|4/24/2024 7:05:00 PM|0|clerk42|Ann = Lee|17|"
                                  "bob43^Carl44|<=>a | b <=> c"));
    const ChatLine parsed = ChatLine::parse(line);
    QCOMPARE(parsed.field(4), QStringLiteral("clerk42"));
    QCOMPARE(parsed.text(), QStringLiteral("a | b <=> c"));
}

void tst_ChatWire::destinations()
{
    const ChatLine line =
        ChatLine::parse(QStringLiteral("MESSAGE|t|0|a1|A|1| bob43^^\"carl44\" ^BOB43^|<=>hi"));
    QCOMPARE(line.destinations(), (QStringList{"bob43", "carl44"}));
}

void tst_ChatWire::frames()
{
    ChatCipher cipher;
    cipher.encipher = [](const QString& line) {
        return QString::fromLatin1(line.toUtf8().toBase64());
    };
    cipher.decipher = [](const QString& text) {
        return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    };

    const QString line = QStringLiteral("MESSAGE|t|0|a1|A|1|b2|<=>Grüße €");
    const QByteArray plain = ChatWire::makeFrame(line, false, cipher);
    QCOMPARE(plain, QByteArray("<MSG_STRING>MESSAGE|t|0|a1|A|1|b2|<=>Gr\xfc\xdf"
                               "e \x80</MSG_STRING>"));
    const QByteArray enciphered = ChatWire::makeFrame(line, true, cipher);
    QVERIFY(enciphered.startsWith("<MSG_STRING><ENCRYPTED>"));

    for (const QByteArray& frame : {plain, enciphered}) {
        ChatFrameCutter cutter(1024);
        cutter.append(frame);
        const ChatWire::OpenedFrame opened = ChatWire::openFrame(*cutter.next(), cipher);
        QCOMPARE(opened.line, line);
        QCOMPARE(opened.enciphered, frame == enciphered);
    }

    QVERIFY(ChatWire::makeFrame(line, true, ChatCipher{}).isEmpty());
    QCOMPARE(ChatWire::openFrame("<ENCRYPTED>abc", ChatCipher{}).line, QString());
}

QTEST_GUILESS_MAIN(tst_ChatWire)
#include "tst_ChatWire.moc"
