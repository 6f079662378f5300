/*
 * Tests the conversion between colour codes and colour numbers, the scrambling of text with two
 * keys, the hexadecimal form of text and the formatting of amounts. A code writes red first while
 * the number keeps red in its lowest byte, so both directions reorder the pairs. Scrambling XORs
 * each character with one byte of each key, so doing it twice restores the text. The keys are set
 * on a class, not on the test's object, so order matters: the digest check needs the default keys
 * and must run before they are replaced.
 */
#include "QVColorValue.h"
#include "QVFunctions.h"
#include "Windows1252.h"

#include <QCryptographicHash>
#include <QTest>

class tst_FunctionsColours : public QObject
{
    Q_OBJECT

private slots:
    void getBackColorValue_data();
    void getBackColorValue();
    void saveColorValue_data();
    void saveColorValue();
    void colourCodesRoundTrip();
    void colorValueHelper();
    void encodeDecodeTwiceGivesTheInput_data();
    void encodeDecodeTwiceGivesTheInput();
    void encodeDecodeUsesTheConfiguredKeys();
    void hex_data();
    void hex();
    void formatCurrency_data();
    void formatCurrency();
    // Last: it replaces the scrambler keys.
    void encodeDecodeKeysCycleIndependently();

private:
    QVFunctions f;
};

void tst_FunctionsColours::getBackColorValue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint32>("value");
    QTest::newRow("red") << "FF0000" << 255;
    QTest::newRow("green, lower case") << "00ff00" << 65280;
    QTest::newRow("blue") << "0000FF" << 16711680;
    // Red counts once, green 256 times and blue 65536 times: 18 + 13312 + 5636096 = 5649426.
    QTest::newRow("mixed") << "123456" << (0x12 + 0x34 * 256 + 0x56 * 65536);
    QTest::newRow("white") << "FFFFFF" << 16777215;
    QTest::newRow("too short") << "FF00" << 16777215;
    QTest::newRow("too long") << "FF000000" << 16777215;
    QTest::newRow("empty") << "" << 16777215;
    // In a code of six characters each pair is judged by itself and a bad one counts as 0, so this
    // gives black, not the white of a wrong length.
    QTest::newRow("bad red pair alone is 0") << "GG0000" << 0;
    QTest::newRow("bad pair, others kept") << "GGFFFF" << (255 * 256 + 255 * 65536);
    // A lenient number parser would read +F as 15 and give 16711695; here the pair counts as 0 and
    // only blue is left.
    QTest::newRow("signed pair is not hex") << "+F00FF" << 16711680;
}

void tst_FunctionsColours::getBackColorValue()
{
    QFETCH(QString, code);
    QFETCH(qint32, value);
    QCOMPARE(f.GetBackColorValue(code), value);
}

void tst_FunctionsColours::saveColorValue_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("code");
    // 255 is FF in hexadecimal, which must be padded to 0000FF before the pairs are reversed to
    // FF0000.
    QTest::newRow("red") << 255 << "FF0000";
    QTest::newRow("black") << 0 << "000000";
    QTest::newRow("white") << 16777215 << "FFFFFF";
    QTest::newRow("green") << 65280 << "00FF00";
    QTest::newRow("blue") << 16711680 << "0000FF";
    QTest::newRow("upper case digits") << (0xab + 0xcd * 256 + 0xef * 65536) << "ABCDEF";
    // Seven hexadecimal digits "1FFFFFF": only the first six are used.
    QTest::newRow("above white") << 0x01FFFFFF << "FFFF1F";
}

void tst_FunctionsColours::saveColorValue()
{
    QFETCH(qint32, value);
    QFETCH(QString, code);
    QCOMPARE(f.SaveColorValue(value), code);
}

void tst_FunctionsColours::colourCodesRoundTrip()
{
    // A code such as 0A0B0C would come back changed if the leading zero of a pair were lost.
    for (const QString code : {"000000", "FF8000", "0A0B0C", "FFFFFF", "7F007F"})
        QCOMPARE(f.SaveColorValue(f.GetBackColorValue(code)), code);
}

void tst_FunctionsColours::colorValueHelper()
{
    QCOMPARE(ColorValue(255, 0, 0), 255);
    QCOMPARE(ColorFromValue(16711680), QColor(0, 0, 255));
    QCOMPARE(ValueFromColor(QColor(0x12, 0x34, 0x56)), f.GetBackColorValue("123456"));
}

void tst_FunctionsColours::encodeDecodeTwiceGivesTheInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("empty") << "";
    QTest::newRow("password") << "Secret-Pass 1";
    QTest::newRow("ANSI letters") << QString::fromUtf8("Grüße €5");
    QTest::newRow("longer than both keys") << QString("abcdefghij").repeated(10);
    // The keys have 47 and 46 characters and these lengths share no divisor, so the pairing
    // repeats after 2162 characters; 2200 goes past that.
    QTest::newRow("longer than the key period") << QString("x").repeated(2200);
}

void tst_FunctionsColours::encodeDecodeTwiceGivesTheInput()
{
    QFETCH(QString, input);
    const QString scrambled = f.EncodeDecode(input);
    QCOMPARE(scrambled.size(), input.size());
    // An empty text scrambles to itself, so it cannot be expected to differ.
    if (!input.isEmpty())
        QVERIFY(scrambled != input);
    QCOMPARE(f.EncodeDecode(scrambled), input);
}

void tst_FunctionsColours::encodeDecodeUsesTheConfiguredKeys()
{
    // Every pairing of the two keys' characters (47 x 46 positions), against the digest of the
    // output with the installation's default keys: stored passwords depend on them.
    const QByteArray scrambled = text::ToWindows1252(f.EncodeDecode(QString(47 * 46, u'x')));
    QCOMPARE(QCryptographicHash::hash(scrambled, QCryptographicHash::Sha256).toHex(),
             QByteArray("79a112ad2a240696922e271fc956295991a153b5dccdc8f985efc4d74fee008d"));
    // A short case that can be read beside the digest, which only tells that something changed.
    QCOMPARE(f.ConvertToHex(f.EncodeDecode("old one")), QStringLiteral("111A3719356C48"));
}

void tst_FunctionsColours::hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    QTest::newRow("ASCII") << "Ab"
                           << "4162";
    // The euro sign is the one byte 80 in Windows-1252, so two characters give four digits.
    QTest::newRow("ANSI euro") << QString::fromUtf8("a€") << "6180";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_FunctionsColours::hex()
{
    QFETCH(QString, text);
    QFETCH(QString, hex);
    QCOMPARE(f.ConvertToHex(text), hex);
    QCOMPARE(f.ConvertFromHex(hex), text);
    QCOMPARE(f.ConvertFromHex(hex.toLower()), text);
}

void tst_FunctionsColours::formatCurrency_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("dollarSign");
    QTest::addColumn<bool>("fourPlaces");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "5" << false << false << "5.00";
    QTest::newRow("dollar") << "12.5" << true << false << "$12.50";
    QTest::newRow("half rounds up") << "2.345" << false << false << "2.35";
    // Halves go away from zero and must be seen in decimal: as a double, -1.005 lies slightly
    // nearer to zero and would round to -1.00.
    QTest::newRow("negative half") << "-1.005" << false << false << "-1.01";
    QTest::newRow("four places") << "1.23456" << false << true << "1.2346";
    QTest::newRow("below one") << "0.5" << true << false << "$0.50";
    // Text that is not a number comes back as it is, without the dollar sign asked for.
    QTest::newRow("not a number") << "abc" << true << false << "abc";
}

void tst_FunctionsColours::formatCurrency()
{
    QFETCH(QString, amount);
    QFETCH(bool, dollarSign);
    QFETCH(bool, fourPlaces);
    QFETCH(QString, expected);
    QCOMPARE(f.FormatCurrency(amount, dollarSign, fourPlaces), expected);
}

void tst_FunctionsColours::encodeDecodeKeysCycleIndependently()
{
    // The 47-character key is "a" then "b"s, the 46-character one "c" then "d"s: position 47
    // (from 1) meets the second key's first character again, position 48 the first key's.
    QVFunctionsColours::SetEncodeDecodeKeys(QByteArray("a") + QByteArray(46, 'b'),
                                            QByteArray("c") + QByteArray(45, 'd'));
    const QString scrambled = f.EncodeDecode(QString(100, u'x'));
    // XOR of x with a and c gives z, with b and d a tilde, with b and c y, and with a and d a
    // closing brace. The four differ, so a wrong pairing cannot pass.
    const auto expected = [](char k47, char k46) { return QChar('x' ^ k47 ^ k46); };
    QCOMPARE(scrambled[0], expected('a', 'c'));
    QCOMPARE(scrambled[1], expected('b', 'd'));
    QCOMPARE(scrambled[46], expected('b', 'c'));
    QCOMPARE(scrambled[47], expected('a', 'd'));
    // Index 92 is 2 * 46, so the second key begins again while the first, at its index 45, still
    // gives b.
    QCOMPARE(scrambled[92], expected('b', 'c'));
    // Index 94 is 2 * 47, so the first key begins again while the second is at its index 2.
    QCOMPARE(scrambled[94], expected('a', 'd'));
}

QTEST_MAIN(tst_FunctionsColours)
#include "tst_FunctionsColours.moc"
