/*
 * Tests the client's encryption and decryption against fixed vectors, the openssl and bzip2
 * programs, and the server's Encryption class. With a fixed key and IV the cipher text is
 * repeatable, so results are compared whole and not just by a round trip. Most cases run through
 * data rows, and bad input is expected to give an empty text. Tests that need an outside program
 * skip themselves when it is not installed.
 */
#include "CipherTestTools.h"
#include "Encryption.h"
#include "QVFunctionsCipher.h"

#include <QTest>
#include <future>
#include <vector>

namespace
{

const QString kPassPhrase = QStringLiteral("SamplePass1");
// Initialised after kPassPhrase because it stands below it; swapping the two lines would take the
// bytes of a string not yet constructed.
const QByteArray kPassPhraseBytes = kPassPhrase.toLatin1();

} // namespace

class tst_QVFunctionsCipher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void knownVectors_data();
    void knownVectors();
    void openSslBothWays_data();
    void openSslBothWays();
    void sixteenCharactersGiveFortyFour();
    void lineBreaksInCipherTextAreIgnored();
    void outsideWindows1252BecomesQuestionMark();
    void failuresGiveEmptyText_data();
    void failuresGiveEmptyText();
    void failuresLeaveLaterCallsSound();
    void serverAndClientReadEachOther_data();
    void serverAndClientReadEachOther();
    void inflatesServerCompressedForm();
    void inflatesStreamFromBzip2();
    void inflateStopsAtLimit_data();
    void inflateStopsAtLimit();

private:
    QVFunctionsCipher functions;
    const Encryption server{kPassPhrase};
};

// Qt Test calls this before each test function and each data row. The pass phrase is shared by all
// QVFunctionsCipher objects, so it is set afresh here and no test depends on what ran before.
void tst_QVFunctionsCipher::init()
{
    QVFunctionsCipher::SetPassPhrase(kPassPhrase);
}

void tst_QVFunctionsCipher::knownVectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("check network") << "EXEC qv_CheckNetwork"
                                   << "8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs=";
    QTest::newRow("version check") << "EXECUTE qv_VersionCheck"
                                   << "RutDEdCCdtsF4oePL6xGJYf5tsDjuZGnAWmpTrqOs2U=";
    // A text of exactly 16 bytes gets a whole extra block of padding: 32 bytes, which are 44
    // Base64 characters.
    QTest::newRow("one block") << "0123456789ABCDEF"
                               << "fiDGOk6/CeJR+FdcATx259sTY1mobJVQHXccsTMh+Gs=";
}

void tst_QVFunctionsCipher::knownVectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    QCOMPARE(functions.EncryptCompress(plain), cipher);
    QCOMPARE(functions.DecryptInflate(cipher, false), plain);
}

void tst_QVFunctionsCipher::openSslBothWays_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("statement") << "EXEC qv_SetStatus @ContactSys = 5, @Comment = 'O''Neill'";
    QTest::newRow("one character") << "x";
    QTest::newRow("windows-1252") << QString::fromUtf8("Grüße – “Café” € ½ ÿ");
    QTest::newRow("line breaks") << "first\r\nsecond\n\tthird";
    QTest::newRow("rowset") << QStringLiteral("<z:row Name='Zoë'/>").repeated(300);
}

void tst_QVFunctionsCipher::openSslBothWays()
{
    if (!cli::HasOpenSsl())
        QSKIP("openssl is not installed");
    QFETCH(QString, plain);
    // openssl takes bytes, so the text is first turned into Windows-1252 by the test's own table;
    // a wrong mapping in the client then shows up as a different cipher text.
    const QByteArray fromOpenSsl = cli::OpenSslEncrypt(kPassPhraseBytes, cli::Windows1252(plain));
    // Padding makes even an empty text a full block, so an empty result can only mean that openssl
    // failed.
    QVERIFY(!fromOpenSsl.isEmpty());
    QCOMPARE(functions.EncryptCompress(plain), QString::fromLatin1(fromOpenSsl));
    QCOMPARE(functions.DecryptInflate(QString::fromLatin1(fromOpenSsl), false), plain);
}

void tst_QVFunctionsCipher::sixteenCharactersGiveFortyFour()
{
    // Eight characters beyond ASCII and eight within it take one byte each in Windows-1252: 16
    // bytes, padded to 32, and 32 bytes make 11 Base64 groups of 4.
    const QString plain = QString::fromUtf8("ÄÖÜäöüß€abcdefgh");
    QCOMPARE(plain.size(), 16);
    const QString cipher = functions.EncryptCompress(plain);
    QCOMPARE(cipher.size(), 44);
    QCOMPARE(functions.EncryptCompress(plain), cipher);
    QCOMPARE(functions.DecryptInflate(cipher, false), plain);
}

void tst_QVFunctionsCipher::lineBreaksInCipherTextAreIgnored()
{
    if (!cli::HasOpenSsl())
        QSKIP("openssl is not installed");
    const QString plain =
        QStringLiteral("EXEC qv_GetUserStatuses 1, 'a longer text than one line'").repeated(3);
    // openssl without -A breaks its Base64 into lines of 64.
    QString cipher = QString::fromLatin1(cli::OpenSslEncrypt(kPassPhraseBytes, plain.toLatin1()));
    // The step is 64 characters plus the two just inserted. The 168 byte text gives 236 Base64
    // characters, broken at 64, 130 and 196; the size is read anew each round because the string
    // grows.
    for (qsizetype at = 64; at < cipher.size(); at += 66)
        cipher.insert(at, QStringLiteral("\r\n"));
    QCOMPARE(functions.DecryptInflate(cipher + QStringLiteral("\n"), false), plain);
}

void tst_QVFunctionsCipher::outsideWindows1252BecomesQuestionMark()
{
    const QString cipher = functions.EncryptCompress(QString::fromUtf8("Ωmega 日本 €"));
    // Each character without a Windows-1252 byte costs one question mark, so two Japanese
    // characters give two, while the euro sign survives.
    QCOMPARE(functions.DecryptInflate(cipher, false), QString::fromUtf8("?mega ?? €"));
}

void tst_QVFunctionsCipher::failuresGiveEmptyText_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<bool>("compressed");
    const Encryption other(QStringLiteral("OtherPass22"));
    const QString statement = QStringLiteral("EXEC qv_GetUserStatuses 12");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("empty, compressed") << QString() << true;
    QTest::newRow("line breaks only") << "\r\n" << false;
    QTest::newRow("not Base64") << "this is not Base64!" << false;
    QTest::newRow("characters beyond Latin-1") << QString::fromUtf8("QUJD€EFG") << false;
    // Valid Base64, but it decodes to the 4 bytes ABCD, which is no multiple of the 16 byte block.
    QTest::newRow("partial block") << "QUJDRA==" << false;
    // The one block vector with its first plus sign turned into a blank, as form decoding of a URL
    // does.
    QTest::newRow("plus read as blank") << "fiDGOk6/CeJR FdcATx259sTY1mobJVQHXccsTMh+Gs=" << false;
    QTest::newRow("padding missing") << "8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs" << false;
    QTest::newRow("padding inside") << "8q2P6tdWefuosAbj=sSg3jRv0+Mp7q8chvPbQk1iPHs=" << false;
    // Whether the garbage from a wrong key ends in valid looking padding is chance, but with fixed
    // keys, IV and text the outcome is the same on every run.
    QTest::newRow("other pass phrase") << other.EncryptSQLData(statement) << false;
    QTest::newRow("compressed flag on plain cipher text")
        << server.EncryptSQLData(statement) << true;
    // Decrypts and decodes well, to the 12 bytes ABCDEFGHIJKL, so only the missing magic can stop
    // it.
    QTest::newRow("compressed flag, Base64 without magic")
        << server.EncryptSQLData(QStringLiteral("QUJDREVGR0hJSktM")) << true;
    // The magic is right and the stream opens like a bzip2 file, so the failure has to come from
    // decompressing.
    QTest::newRow("broken stream")
        << server.EncryptSQLData(QString::fromLatin1(cli::Container(10, "BZh3 broken").toBase64()))
        << true;
}

void tst_QVFunctionsCipher::failuresGiveEmptyText()
{
    QFETCH(QString, cipher);
    QFETCH(bool, compressed);
    QCOMPARE(functions.DecryptInflate(cipher, compressed), QString());
}

// Each thread keeps its cipher state between calls: a failure must not spoil the next call, and
// threads must not share it.
void tst_QVFunctionsCipher::failuresLeaveLaterCallsSound()
{
    const QString plain = QStringLiteral("EXEC qv_CheckNetwork");
    const QString cipher = QStringLiteral("8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs=");
    const QString otherKey =
        Encryption(QStringLiteral("OtherPass22")).EncryptSQLData(QStringLiteral("EXEC qv_X 12"));
    // Each round puts a failing call directly before a good one: a wrong key before a decryption,
    // then a partial block before an encryption. It returns a bool because it also runs on other
    // threads, where the result has to travel back through a future.
    const auto rounds = [&] {
        for (int i = 0; i < 200; ++i) {
            if (!server.DecryptSQLData(otherKey).isEmpty() ||
                server.DecryptSQLData(cipher) != plain || server.EncryptSQLData(plain) != cipher ||
                !server.DecryptSQLData(QStringLiteral("QUJDRA==")).isEmpty() ||
                server.EncryptSQLData(plain) != cipher)
                return false;
        }
        return true;
    };
    QVERIFY(rounds());
    // Declared after everything rounds refers to. Should a QVERIFY below return early, the futures
    // are destroyed first, and those from std::async wait for their threads, so no thread outlives
    // the strings it reads.
    std::vector<std::future<bool>> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(std::async(std::launch::async, rounds));
    for (std::future<bool>& thread : threads)
        QVERIFY(thread.get());
}

void tst_QVFunctionsCipher::serverAndClientReadEachOther_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("statement") << "EXEC qv_GetBoard 7, 'Zoë'";
    QTest::newRow("one block") << "0123456789ABCDEF";
    QTest::newRow("windows-1252") << QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ ¡¢£¤¥¦§¨©ª«¬");
    QTest::newRow("rowset")
        << QStringLiteral("<rs:data><z:row A='1' B='x'/></rs:data>").repeated(500);
}

void tst_QVFunctionsCipher::serverAndClientReadEachOther()
{
    QFETCH(QString, plain);
    QCOMPARE(server.DecryptSQLData(functions.EncryptCompress(plain)), plain);
    QCOMPARE(functions.DecryptInflate(server.EncryptSQLData(plain), false), plain);
    QCOMPARE(server.EncryptSQLData(plain), functions.EncryptCompress(plain));
}

void tst_QVFunctionsCipher::inflatesServerCompressedForm()
{
    const QString plain = QString::fromUtf8("<z:row Comment='Back at 3 – café'/>\n").repeated(200);
    const QString cipher = server.EncryptSQLData(plain, true);
    QCOMPARE(functions.DecryptInflate(cipher, true), plain);
    // Not asked to inflate, the client reads the compressed form's Base64 text.
    const QByteArray packed =
        QByteArray::fromBase64(functions.DecryptInflate(cipher, false).toLatin1());
    QVERIFY(packed.startsWith(QByteArray("\xE1\xA7\x94\xB3", 4)));
    // An empty text travels as the bare container of length 0.
    QCOMPARE(functions.DecryptInflate(server.EncryptSQLData(QString(), true), true), QString());
}

// Builds the compressed form without the server: Windows-1252 bytes, bzip2, container, Base64
// text, and then the normal encryption, which adds a second Base64 layer.
void tst_QVFunctionsCipher::inflatesStreamFromBzip2()
{
    if (!cli::HasBzip2())
        QSKIP("bzip2 is not installed");
    const QString plain = QString::fromUtf8("Grüße, Zoë! ").repeated(100);
    const QByteArray bytes = cli::Windows1252(plain);
    const QByteArray packed = cli::Container(quint32(bytes.size()), cli::Bzip2(bytes, 3));
    const QString cipher = functions.EncryptCompress(QString::fromLatin1(packed.toBase64()));
    QCOMPARE(functions.DecryptInflate(cipher, true), plain);
}

// The rows pin the limit from both sides: with 5000 stored, 5020 bytes still inflate and 5021 do
// not. The u suffixes matter, since Qt Test checks each value's type against its column.
void tst_QVFunctionsCipher::inflateStopsAtLimit_data()
{
    QTest::addColumn<quint32>("storedLength");
    QTest::addColumn<int>("actualLength");
    QTest::addColumn<bool>("inflates");
    QTest::newRow("exact") << 5000u << 5000 << true;
    QTest::newRow("stored plus 20") << 5000u << 5020 << true;
    QTest::newRow("stored plus 21") << 5000u << 5021 << false;
    // A run of 16 MiB of one character compresses to very little, so a short cipher text stands
    // for a huge result.
    QTest::newRow("expands far beyond stored") << 100u << 16 * 1024 * 1024 << false;
    // The real data is only 100 bytes here and in the next row, so it is the stored length alone
    // that is refused. The next row is one byte above 64 MiB.
    QTest::newRow("huge stored length") << 0xFFFFFFFFu << 100 << false;
    QTest::newRow("stored length above cap") << 64u * 1024 * 1024 + 1 << 100 << false;
}

void tst_QVFunctionsCipher::inflateStopsAtLimit()
{
    if (!cli::HasBzip2())
        QSKIP("bzip2 is not installed");
    QFETCH(quint32, storedLength);
    QFETCH(int, actualLength);
    QFETCH(bool, inflates);
    const QByteArray bytes(actualLength, '0');
    const QByteArray packed = cli::Container(storedLength, cli::Bzip2(bytes, 9));
    const QString cipher = functions.EncryptCompress(QString::fromLatin1(packed.toBase64()));
    QCOMPARE(functions.DecryptInflate(cipher, true),
             inflates ? QString::fromLatin1(bytes) : QString());
}

QTEST_GUILESS_MAIN(tst_QVFunctionsCipher)
#include "tst_qvfunctionscipher.moc"
