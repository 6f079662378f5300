#include "CipherTestTools.h"
#include "Encryption.h"

#include <QTemporaryFile>
#include <QTest>
#include <QtEndian>

namespace
{

const QString kPassPhrase = QStringLiteral("SamplePass1");
const QByteArray kPassPhraseBytes = kPassPhrase.toLatin1();

// The compressed form enciphered as the peer sends it: Base64 of the container, enciphered.
QString encipheredContainer(const Encryption& encryption, const QByteArray& container)
{
    return encryption.EncryptSQLData(QString::fromLatin1(container.toBase64()));
}

} // namespace

class tst_Encryption : public QObject
{
    Q_OBJECT

private slots:
    void knownVectors_data();
    void knownVectors();
    void openSslBothWays_data();
    void openSslBothWays();
    void sixteenBytesGiveFortyFourCharacters();
    void lineBreaksInCipherTextAreIgnored();
    void outsideWindows1252BecomesQuestionMark();
    void emptyInput();
    void compressedFormMatchesBzip2();
    void streamFromBzip2Inflates();
    void compressedRoundTrip_data();
    void compressedRoundTrip();
    void flagTable_data();
    void flagTable();
    void failuresGiveEmptyText_data();
    void failuresGiveEmptyText();
    void inflateStopsAtLimit_data();
    void inflateStopsAtLimit();
    void passPhraseFile();
    void bytesAsText_data();
    void bytesAsText();

private:
    Encryption encryption{kPassPhrase};
};

void tst_Encryption::knownVectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("check network") << "EXEC qv_CheckNetwork"
                                   << "8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs=";
    QTest::newRow("version check") << "EXECUTE qv_VersionCheck"
                                   << "RutDEdCCdtsF4oePL6xGJYf5tsDjuZGnAWmpTrqOs2U=";
    QTest::newRow("one block") << "0123456789ABCDEF"
                               << "fiDGOk6/CeJR+FdcATx259sTY1mobJVQHXccsTMh+Gs=";
}

void tst_Encryption::knownVectors()
{
    QFETCH(QString, plain);
    QFETCH(QString, cipher);
    QCOMPARE(encryption.EncryptSQLData(plain), cipher);
    QCOMPARE(encryption.DecryptSQLData(cipher), plain);
}

void tst_Encryption::openSslBothWays_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("statement") << "EXEC qv_GetUserStatuses 12, 'O''Brien'";
    QTest::newRow("one character") << "x";
    QTest::newRow("fifteen") << "123456789012345";
    QTest::newRow("windows-1252") << QString::fromUtf8("Grüße – “Café” € ½ ÿ");
    QTest::newRow("line breaks") << "line one\r\nline two\n\ttab";
    QTest::newRow("long") << QString(5000, QChar(u'q')) + QStringLiteral("end");
}

void tst_Encryption::openSslBothWays()
{
    if (!cli::HasOpenSsl())
        QSKIP("openssl is not installed");
    QFETCH(QString, plain);
    const QByteArray fromOpenSsl = cli::OpenSslEncrypt(kPassPhraseBytes, cli::Windows1252(plain));
    QVERIFY(!fromOpenSsl.isEmpty());
    QCOMPARE(encryption.EncryptSQLData(plain), QString::fromLatin1(fromOpenSsl));
    QCOMPARE(encryption.DecryptSQLData(QString::fromLatin1(fromOpenSsl)), plain);
    QCOMPARE(cli::OpenSslDecrypt(kPassPhraseBytes, encryption.EncryptSQLData(plain).toLatin1()),
             cli::Windows1252(plain));
}

void tst_Encryption::sixteenBytesGiveFortyFourCharacters()
{
    const QString plain = QStringLiteral("abcdefghijklmnop");
    const QString cipher = encryption.EncryptSQLData(plain);
    QCOMPARE(cipher.size(), 44);
    QCOMPARE(QByteArray::fromBase64(cipher.toLatin1()).size(), 32);
    QCOMPARE(encryption.EncryptSQLData(plain), cipher);
}

void tst_Encryption::lineBreaksInCipherTextAreIgnored()
{
    const QString plain = QStringLiteral("EXEC qv_GetStatusList 1, 2, 3, 'a rather longer text'");
    QString cipher = encryption.EncryptSQLData(plain);
    for (qsizetype at = cipher.size() - 8; at > 0; at -= 8)
        cipher.insert(at, at % 16 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    QCOMPARE(encryption.DecryptSQLData(cipher), plain);
}

void tst_Encryption::outsideWindows1252BecomesQuestionMark()
{
    const QString cipher = encryption.EncryptSQLData(QString::fromUtf8("Ωmega €"));
    QCOMPARE(encryption.DecryptSQLData(cipher), QString::fromUtf8("?mega €"));
}

void tst_Encryption::emptyInput()
{
    QCOMPARE(encryption.EncryptSQLData(QString()), QString());
    QCOMPARE(encryption.DecryptSQLData(QString()), QString());
    QCOMPARE(encryption.DecryptSQLData(QString(), true), QString());

    // With the flag an empty text still travels as the 8-byte container of length 0.
    const QString cipher = encryption.EncryptSQLData(QString(), true);
    QVERIFY(!cipher.isEmpty());
    const QString packedText = encryption.DecryptSQLData(cipher);
    QCOMPARE(packedText.size(), 12);
    QCOMPARE(QByteArray::fromBase64(packedText.toLatin1()), cli::Container(0, {}));
    QCOMPARE(encryption.DecryptSQLData(cipher, true), QString());
}

void tst_Encryption::compressedFormMatchesBzip2()
{
    if (!cli::HasBzip2())
        QSKIP("bzip2 is not installed");
    const QString plain = QString::fromUtf8("Änderung – ").repeated(400);
    const QString packedText = encryption.DecryptSQLData(encryption.EncryptSQLData(plain, true));
    const QByteArray packed = QByteArray::fromBase64(packedText.toLatin1());
    QVERIFY(packed.startsWith(QByteArray("\xE1\xA7\x94\xB3", 4)));
    QCOMPARE(qFromLittleEndian<quint32>(packed.constData() + 4),
             quint32(cli::Windows1252(plain).size()));
    const QByteArray stream = packed.mid(8);
    QVERIFY(stream.startsWith("BZh3"));
    QCOMPARE(cli::Bunzip2(stream), cli::Windows1252(plain));
}

void tst_Encryption::streamFromBzip2Inflates()
{
    if (!cli::HasBzip2())
        QSKIP("bzip2 is not installed");
    const QString plain =
        QString::fromUtf8("<z:row Name='Zoë' Comment='Out – back at 3'/>\n").repeated(50);
    const QByteArray bytes = cli::Windows1252(plain);
    const QByteArray packed = cli::Container(quint32(bytes.size()), cli::Bzip2(bytes, 3));
    QCOMPARE(encryption.DecryptSQLData(encipheredContainer(encryption, packed), true), plain);
}

void tst_Encryption::compressedRoundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("short") << "a";
    QTest::newRow("statement") << "EXEC qv_GetBoard 7";
    QTest::newRow("windows-1252") << QString::fromUtf8("€ ‰ Š ž Ÿ ¿ ß");
    QTest::newRow("beyond one block") << QString::fromLatin1("abcdefghij").repeated(40000);
}

void tst_Encryption::compressedRoundTrip()
{
    QFETCH(QString, plain);
    const QString cipher = encryption.EncryptSQLData(plain, true);
    QCOMPARE(encryption.DecryptSQLData(cipher, true), plain);
}

void tst_Encryption::flagTable_data()
{
    QTest::addColumn<bool>("omitted");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<bool>("compresses");
    QTest::newRow("omitted") << true << QVariant() << false;
    QTest::newRow("empty variant") << false << QVariant() << false;
    QTest::newRow("true") << false << QVariant(true) << true;
    QTest::newRow("false") << false << QVariant(false) << false;
    QTest::newRow("integer 1") << false << QVariant(1) << true;
    QTest::newRow("integer -1") << false << QVariant(-1) << true;
    QTest::newRow("integer 0") << false << QVariant(0) << false;
    QTest::newRow("integer 2") << false << QVariant(2) << false;
    QTest::newRow("16-bit -1") << false << QVariant::fromValue(qint16(-1)) << true;
    QTest::newRow("unsigned 0xFFFF") << false << QVariant(0xFFFFu) << true;
    QTest::newRow("low word 1") << false << QVariant(0x10001) << true;
    QTest::newRow("text 1") << false << QVariant(QStringLiteral("1")) << false;
    QTest::newRow("text True") << false << QVariant(QStringLiteral("True")) << false;
    QTest::newRow("double 1") << false << QVariant(1.0) << false;
    QTest::newRow("64-bit 1") << false << QVariant(qint64(1)) << false;
}

void tst_Encryption::flagTable()
{
    QFETCH(bool, omitted);
    QFETCH(QVariant, argument);
    QFETCH(bool, compresses);
    const std::optional<QVariant> flag = omitted ? std::nullopt : std::optional(argument);
    QCOMPARE(Encryption::CompressionRequested(flag), compresses);

    const QString plain = QStringLiteral("EXEC qv_CheckNetwork");
    const QString enciphered = encryption.EncryptSQLData(plain, flag);
    QCOMPARE(enciphered == encryption.EncryptSQLData(plain), !compresses);
    QCOMPARE(encryption.DecryptSQLData(enciphered, flag), plain);
    QCOMPARE(encryption.DecryptSQLData(encryption.EncryptSQLData(plain, true), flag) == plain,
             compresses);
}

void tst_Encryption::failuresGiveEmptyText_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<bool>("compressed");
    const Encryption other(QStringLiteral("OtherPass22"));
    const QString statement = QStringLiteral("EXEC qv_GetUserStatuses 12");
    const QString bzip2Text = QString::fromLatin1("hello hello hello hello").repeated(3);
    QTest::newRow("not Base64") << "not Base64 at all!" << false;
    QTest::newRow("Base64 of a partial block") << "QUJDRA==" << false;
    QTest::newRow("plus read as blank") << "fiDGOk6/CeJR FdcATx259sTY1mobJVQHXccsTMh+Gs=" << false;
    QTest::newRow("padding missing") << "8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs" << false;
    QTest::newRow("padding inside") << "8q2P6tdWefuosAbj=sSg3jRv0+Mp7q8chvPbQk1iPHs=" << false;
    QTest::newRow("other pass phrase") << other.EncryptSQLData(statement) << false;
    QTest::newRow("other pass phrase, one block")
        << other.EncryptSQLData(QStringLiteral("0123456789ABCDEF")) << false;
    QTest::newRow("flag on plain cipher text") << encryption.EncryptSQLData(statement) << true;
    QTest::newRow("flag on Base64 without magic")
        << encryption.EncryptSQLData(QStringLiteral("QUJDREVGR0hJSktM")) << true;
    QTest::newRow("container with broken stream")
        << encipheredContainer(encryption, cli::Container(10, "BZh3 not a stream")) << true;
    const QByteArray packed = QByteArray::fromBase64(
        encryption.DecryptSQLData(encryption.EncryptSQLData(bzip2Text, true)).toLatin1());
    QTest::newRow("truncated stream")
        << encipheredContainer(encryption, packed.left(packed.size() - 6)) << true;
    QTest::newRow("header only, length not 0")
        << encipheredContainer(encryption, cli::Container(5, {})) << true;
}

void tst_Encryption::failuresGiveEmptyText()
{
    QFETCH(QString, cipher);
    QFETCH(bool, compressed);
    QVERIFY(!cipher.isEmpty());
    QCOMPARE(encryption.DecryptSQLData(cipher, compressed), QString());
}

void tst_Encryption::inflateStopsAtLimit_data()
{
    QTest::addColumn<quint32>("storedLength");
    QTest::addColumn<int>("actualLength");
    QTest::addColumn<bool>("inflates");
    QTest::newRow("exact") << 1000u << 1000 << true;
    QTest::newRow("shorter than stored") << 1000u << 10 << true;
    QTest::newRow("stored plus 20") << 1000u << 1020 << true;
    QTest::newRow("stored plus 21") << 1000u << 1021 << false;
    QTest::newRow("expands far beyond stored") << 1000u << 10 * 1024 * 1024 << false;
    QTest::newRow("huge stored length") << 0xFFFFFFFFu << 100 << false;
    QTest::newRow("stored length above cap") << 64u * 1024 * 1024 + 1 << 100 << false;
}

void tst_Encryption::inflateStopsAtLimit()
{
    if (!cli::HasBzip2())
        QSKIP("bzip2 is not installed");
    QFETCH(quint32, storedLength);
    QFETCH(int, actualLength);
    QFETCH(bool, inflates);
    const QByteArray bytes(actualLength, 'z');
    const QByteArray packed = cli::Container(storedLength, cli::Bzip2(bytes, 3));
    const QString plain = encryption.DecryptSQLData(encipheredContainer(encryption, packed), true);
    QCOMPARE(plain, inflates ? QString::fromLatin1(bytes) : QString());
}

void tst_Encryption::passPhraseFile()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("SamplePass1\r\nsecond line\n");
    file.close();
    const std::optional<Encryption> fromFile = Encryption::FromPassPhraseFile(file.fileName());
    QVERIFY(fromFile);
    QCOMPARE(fromFile->EncryptSQLData(QStringLiteral("EXEC qv_CheckNetwork")),
             QStringLiteral("8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs="));

    QVERIFY(!Encryption::FromPassPhraseFile(file.fileName() + QStringLiteral(".missing")));
    QVERIFY(file.open());
    file.resize(0);
    file.write("\n");
    file.close();
    QVERIFY(!Encryption::FromPassPhraseFile(file.fileName()));

    const Encryption empty{QString()};
    QCOMPARE(empty.EncryptSQLData(QStringLiteral("text")), QString());
}

// Enciphering the Windows-1252 bytes gives what enciphering the text gives.
void tst_Encryption::bytesAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one block less one") << QString(15, u'a');
    QTest::newRow("one block") << QString(16, u'b');
    QTest::newRow("one block and one") << QString(17, u'c');
    QTest::newRow("letters beyond ASCII") << QStringLiteral("caf\u00e9, na\u00efve \u00bd");
    QTest::newRow("a megabyte") << QString(1 << 20, u'z');
    // Around the pieces the bytes are enciphered in (48 KiB).
    QTest::newRow("a piece less one") << QString(48 * 1024 - 1, u'd');
    QTest::newRow("a piece") << QString(48 * 1024, u'e');
    QTest::newRow("a piece and a block") << QString(48 * 1024 + 16, u'f');
    QTest::newRow("two pieces and one") << QStringLiteral("0123456789abcdef").repeated(6144) + u'g';
}

void tst_Encryption::bytesAsText()
{
    QFETCH(QString, text);
    const Encryption encryption(kPassPhrase);
    // Below U+0080 and from U+00A0, Windows-1252 bytes are the Latin-1 ones.
    QCOMPARE(QString::fromLatin1(encryption.EncryptSQLBytes(text.toLatin1())),
             encryption.EncryptSQLData(text));
    QCOMPARE(Encryption(QString()).EncryptSQLBytes("text"), QByteArray());
}

QTEST_GUILESS_MAIN(tst_Encryption)
#include "tst_encryption.moc"
