/*
 * Checks which pass phrase the client encrypts with, by comparing it with an Encryption object
 * keyed straight from the configuration file. The steps build on each other: the cipher text made
 * under the configured phrase is used again after another phrase is set and after it is cleared.
 */
#include "Encryption.h"
#include "QVFunctionsCipher.h"

#include <QFile>
#include <QTest>

// Where the client's pass phrase comes from: the setter, else the configuration file, read once.
class tst_CipherPassPhrase : public QObject
{
    Q_OBJECT

private slots:
    void configurationFileUntilSet();
};

void tst_CipherPassPhrase::configurationFileUntilSet()
{
    QFile file(QStringLiteral(QV_CIPHER_PASSPHRASE_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray configured = file.readLine().trimmed();
    QCOMPARE(configured.size(), 11);
    const Encryption server{QString::fromLatin1(configured)};

    QVFunctionsCipher functions;
    const QString plain = QStringLiteral("EXEC qv_CheckNetwork");
    const QString cipher = functions.EncryptCompress(plain);
    QVERIFY(!cipher.isEmpty());
    QCOMPARE(cipher, server.EncryptSQLData(plain));

    // The setter is static, so the existing object must follow the change.
    QVFunctionsCipher::SetPassPhrase(QStringLiteral("SamplePass1"));
    QCOMPARE(functions.EncryptCompress(plain),
             QStringLiteral("8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs="));
    QCOMPARE(functions.DecryptInflate(cipher, false), QString());

    // A null phrase brings the configured one back, so the first cipher text is readable again.
    QVFunctionsCipher::SetPassPhrase(QString());
    QCOMPARE(functions.EncryptCompress(plain), cipher);
    QCOMPARE(functions.DecryptInflate(cipher, false), plain);
}

QTEST_GUILESS_MAIN(tst_CipherPassPhrase)
#include "tst_cipherpassphrase.moc"
