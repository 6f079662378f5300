#include "ChatFrameReader.h"
#include "ChatFrames.h"
#include "PayloadCipher.h"

#include <QTest>

using chatwire::FrameReader;

class tst_ChatFrames : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void heldReaderNeverHoldsMoreThanItsCap();
    void droppedReaderForgetsAnEndlessFrame();

    void frames();
    void failedEncipheringFollowsTheWriterRule();
    void outsideWindows1252IsAQuestionMarkInBothForms_data();
    void outsideWindows1252IsAQuestionMarkInBothForms();
};

namespace
{

chatwire::Cipher Base64Cipher()
{
    chatwire::Cipher cipher;
    cipher.encipher = [](const QString& line) {
        return QString::fromLatin1(line.toUtf8().toBase64());
    };
    cipher.decipher = [](const QString& text) {
        return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
    };
    return cipher;
}

} // namespace

void tst_ChatFrames::reader_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QByteArrayList>("payloads");
    QTest::addColumn<QByteArray>("leftHeld");
    QTest::addColumn<QByteArray>("leftDropped");

    QTest::newRow("one frame") << QByteArrayList{"<MSG_STRING>PONG</MSG_STRING>"}
                               << QByteArrayList{"PONG"} << QByteArray() << QByteArray();
    QTest::newRow("three frames and a partial one")
        << QByteArrayList{"<MSG_STRING>a</MSG_STRING><MSG_STRING>b</MSG_STRING>"
                          "<MSG_STRING>c</MSG_STRING><MSG_STRING>d"}
        << QByteArrayList{"a", "b", "c"} << QByteArray("<MSG_STRING>d")
        << QByteArray("<MSG_STRING>d");
    QTest::newRow("markers split across chunks")
        << QByteArrayList{"<MSG_ST", "RING>ab</MSG", "_STRING>"} << QByteArrayList{"ab"}
        << QByteArray() << QByteArray();
    QTest::newRow("junk and a stray end marker are dropped with the next frame")
        << QByteArrayList{"xx</MSG_STRING>yy<MSG_STRING>a</MSG_STRING>zz"} << QByteArrayList{"a"}
        << QByteArray("zz") << QByteArray("zz");
    QTest::newRow("junk without a frame")
        << QByteArrayList{"some junk text</MSG_STRING>ab"} << QByteArrayList{}
        << QByteArray("some junk text</MSG_STRING>ab") << QByteArray("ab");
    QTest::newRow("junk ending in part of a start marker")
        << QByteArrayList{"some junk text<MSG_STR"} << QByteArrayList{}
        << QByteArray("some junk text<MSG_STR") << QByteArray("ext<MSG_STR");
    QTest::newRow("junk before a partial frame")
        << QByteArrayList{"junk<MSG_STRING>PI"} << QByteArrayList{}
        << QByteArray("junk<MSG_STRING>PI") << QByteArray("<MSG_STRING>PI");
    QTest::newRow("empty payload") << QByteArrayList{"<MSG_STRING></MSG_STRING>"}
                                   << QByteArrayList{""} << QByteArray() << QByteArray();
    QTest::newRow("start marker inside a payload stays text")
        << QByteArrayList{"<MSG_STRING>a<MSG_STRING>b</MSG_STRING>"}
        << QByteArrayList{"a<MSG_STRING>b"} << QByteArray() << QByteArray();
}

// Both kinds of reader cut the same payloads; they differ only in what they keep.
void tst_ChatFrames::reader()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QByteArrayList, payloads);
    for (const auto unframed : {FrameReader::Unframed::Held, FrameReader::Unframed::Dropped}) {
        FrameReader reader(1024, unframed);
        QByteArrayList found;
        for (const QByteArray& chunk : chunks) {
            reader.Append(chunk);
            while (const auto payload = reader.Next())
                found.append(*payload);
        }
        QCOMPARE(found, payloads);
        QTEST(reader.TakeBuffer(),
              unframed == FrameReader::Unframed::Held ? "leftHeld" : "leftDropped");
        QVERIFY(!reader.Next());
    }
}

void tst_ChatFrames::heldReaderNeverHoldsMoreThanItsCap()
{
    FrameReader reader(64, FrameReader::Unframed::Held);
    reader.Append("<MSG_STRING>" + QByteArray(40, 'x'));
    QCOMPARE(reader.Room(), 12);
    QVERIFY(!reader.Full());
    reader.Append(QByteArray(reader.Room(), 'x'));
    QVERIFY(!reader.Next());
    QVERIFY(reader.Full());
    QCOMPARE(reader.Room(), 0);

    // A frame that completes exactly at the cap is still a frame.
    FrameReader exact(29, FrameReader::Unframed::Held);
    exact.Append("<MSG_STRING>PING</MSG_STRING>");
    QCOMPARE(exact.Next(), QByteArray("PING"));
    QVERIFY(!exact.Full());
}

void tst_ChatFrames::droppedReaderForgetsAnEndlessFrame()
{
    FrameReader reader(64, FrameReader::Unframed::Dropped);
    reader.Append("<MSG_STRING>" + QByteArray(52, 'x'));
    QVERIFY(!reader.Next());
    QCOMPARE(reader.TakeBuffer().size(), 64); // at the cap: kept

    reader.Append("<MSG_STRING>" + QByteArray(53, 'x'));
    QVERIFY(!reader.Next());
    reader.Append("</MSG_STRING><MSG_STRING>PING</MSG_STRING>");
    QCOMPARE(reader.Next(), QByteArray("PING"));
    QVERIFY(!reader.Next());
}

void tst_ChatFrames::frames()
{
    const chatwire::Cipher cipher = Base64Cipher();
    const QString line = QStringLiteral("MESSAGE|t|0|a1|A|1|b2|<=>Grüße €");
    const QByteArray plain = chatwire::MakeFrame(line, false, cipher);
    QCOMPARE(plain, QByteArray("<MSG_STRING>MESSAGE|t|0|a1|A|1|b2|<=>Gr\xfc\xdf"
                               "e \x80</MSG_STRING>"));
    const QByteArray enciphered = chatwire::MakeFrame(line, true, cipher);
    QVERIFY(enciphered.startsWith("<MSG_STRING><ENCRYPTED>"));

    for (const QByteArray& frame : {plain, enciphered}) {
        FrameReader reader(1024, FrameReader::Unframed::Held);
        reader.Append(frame);
        const chatwire::OpenedFrame opened = chatwire::OpenFrame(*reader.Next(), cipher);
        QCOMPARE(opened.line, line);
        QCOMPARE(opened.enciphered, frame == enciphered);
    }
    QCOMPARE(chatwire::OpenFrame("<ENCRYPTED>abc", chatwire::Cipher{}).line, QString());
}

void tst_ChatFrames::failedEncipheringFollowsTheWriterRule()
{
    const QString line = QStringLiteral("PING");
    QVERIFY(chatwire::MakeFrame(line, true, chatwire::Cipher{}).isEmpty());
    QCOMPARE(chatwire::MakeFrame(line, true, chatwire::Cipher{}, chatwire::EmptyCipherText::Sent),
             QByteArray("<MSG_STRING><ENCRYPTED></MSG_STRING>"));
}

void tst_ChatFrames::outsideWindows1252IsAQuestionMarkInBothForms_data()
{
    QTest::addColumn<bool>("enciphered");
    QTest::newRow("plain") << false;
    QTest::newRow("enciphered") << true;
}

// Plain frames, enciphered frames and stored text all turn a character Windows-1252 cannot hold
// into "?", never into the substitute byte 0x1A.
void tst_ChatFrames::outsideWindows1252IsAQuestionMarkInBothForms()
{
    QFETCH(bool, enciphered);
    const QByteArray key = cipher::KeyOf(QStringLiteral("frame phrase"));
    chatwire::Cipher payloadCipher;
    payloadCipher.encipher = [&key](const QString& line) {
        return cipher::Encipher(key, line, false);
    };
    payloadCipher.decipher = [&key](const QString& text) {
        return cipher::Decipher(key, text, false);
    };
    const QString line = QStringLiteral("MESSAGE|t|0|a1|A|1|b2|<=>a\u2192b \U0001F600 \u20ac");
    const QByteArray frame = chatwire::MakeFrame(line, enciphered, payloadCipher);
    QVERIFY(!frame.contains('\x1a'));
    FrameReader reader(1024, FrameReader::Unframed::Held);
    reader.Append(frame);
    QCOMPARE(chatwire::OpenFrame(*reader.Next(), payloadCipher).line,
             QStringLiteral("MESSAGE|t|0|a1|A|1|b2|<=>a?b ? \u20ac"));
}

QTEST_GUILESS_MAIN(tst_ChatFrames)
#include "tst_ChatFrames.moc"
