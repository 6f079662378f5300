#include "quorvaneencrypt.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <dlfcn.h>
#include <optional>

// The C interface of libquorvaneencrypt as a gateway page sees it: loaded with dlopen, this
// program does not link the library.
namespace
{

const QByteArray kCheckNetwork("EXEC qv_CheckNetwork");
const QByteArray kCheckNetworkCipher("8q2P6tdWefuosAbjysSg3jRv0+Mp7q8chvPbQk1iPHs=");

struct CInterface {
    void* handle = nullptr;
    decltype(&qv_encryption_create) create = nullptr;
    decltype(&qv_encryption_create_from_file) createFromFile = nullptr;
    decltype(&qv_encryption_destroy) destroy = nullptr;
    decltype(&qv_encrypt_sql_data) encrypt = nullptr;
    decltype(&qv_decrypt_sql_data) decrypt = nullptr;
    decltype(&qv_free) free = nullptr;

    template <typename F> void resolve(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(handle, name));
    }

    CInterface() : handle(dlopen(QVENCRYPT_LIBRARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            return;
        resolve(create, "qv_encryption_create");
        resolve(createFromFile, "qv_encryption_create_from_file");
        resolve(destroy, "qv_encryption_destroy");
        resolve(encrypt, "qv_encrypt_sql_data");
        resolve(decrypt, "qv_decrypt_sql_data");
        resolve(free, "qv_free");
    }
    ~CInterface()
    {
        if (handle)
            dlclose(handle);
    }
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;

    bool complete() const
    {
        return handle && create && createFromFile && destroy && encrypt && decrypt && free;
    }

    // Calls encrypt or decrypt and hands back the result; nothing unless it answers S_OK.
    std::optional<QByteArray> call(decltype(&qv_encrypt_sql_data) method,
                                   const qv_encryption* encryption, const QByteArray& text,
                                   const qv_variant* flag) const
    {
        char* result = nullptr;
        size_t length = 0;
        if (method(encryption, text.constData(), size_t(text.size()), flag, &result, &length) !=
            QV_S_OK)
            return std::nullopt;
        QByteArray copy(result, qsizetype(length));
        free(result);
        return copy;
    }
};

} // namespace

class tst_EncryptionCInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip();
    void passPhraseFile();
    void argumentErrors();
    void flagTable_data();
    void flagTable();

private:
    CInterface c;
};

void tst_EncryptionCInterface::initTestCase()
{
    if (!c.handle)
        QFAIL(dlerror());
    QVERIFY(c.complete());
}

void tst_EncryptionCInterface::roundTrip()
{
    qv_encryption* handle = c.create("SamplePass1");
    QVERIFY(handle);
    QCOMPARE(c.call(c.encrypt, handle, kCheckNetwork, nullptr), kCheckNetworkCipher);
    QCOMPARE(c.call(c.decrypt, handle, kCheckNetworkCipher, nullptr), kCheckNetwork);

    const QByteArray utf8 = QString::fromUtf8("Grüße € – ½").toUtf8();
    const std::optional<QByteArray> cipher = c.call(c.encrypt, handle, utf8, nullptr);
    QVERIFY(cipher && !cipher->isEmpty());
    QCOMPARE(c.call(c.decrypt, handle, *cipher, nullptr), utf8);

    const qv_variant yes{QV_VT_BOOL, -1};
    const std::optional<QByteArray> packed = c.call(c.encrypt, handle, utf8, &yes);
    QVERIFY(packed && *packed != *cipher);
    QCOMPARE(c.call(c.decrypt, handle, *packed, &yes), utf8);

    QCOMPARE(c.call(c.decrypt, handle, "not Base64!", nullptr), QByteArray());
    QCOMPARE(c.call(c.encrypt, handle, QByteArray(), nullptr), QByteArray());
    c.destroy(handle);
}

void tst_EncryptionCInterface::passPhraseFile()
{
    QVERIFY(!c.createFromFile("/nonexistent/cipher-passphrase"));
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("SamplePass1\n");
    file.close();
    qv_encryption* fromFile = c.createFromFile(QFile::encodeName(file.fileName()).constData());
    QVERIFY(fromFile);
    QCOMPARE(c.call(c.decrypt, fromFile, kCheckNetworkCipher, nullptr), kCheckNetwork);
    c.destroy(fromFile);
}

void tst_EncryptionCInterface::argumentErrors()
{
    QVERIFY(!c.create(""));
    QVERIFY(!c.create(nullptr));
    qv_encryption* handle = c.create("SamplePass1");
    char* result = nullptr;
    QCOMPARE(c.encrypt(handle, "x", 1, nullptr, nullptr, nullptr), QV_E_POINTER);
    QCOMPARE(c.encrypt(nullptr, "x", 1, nullptr, &result, nullptr), QV_E_POINTER);
    QCOMPARE(c.decrypt(handle, nullptr, 3, nullptr, &result, nullptr), QV_E_POINTER);
    QCOMPARE(c.encrypt(handle, nullptr, 0, nullptr, &result, nullptr), QV_S_OK);
    QVERIFY(result);
    QCOMPARE(QByteArray(result), QByteArray());
    c.free(result);
    c.destroy(handle);
}

void tst_EncryptionCInterface::flagTable_data()
{
    QTest::addColumn<bool>("omitted");
    QTest::addColumn<int>("vt");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("compresses");
    QTest::newRow("null pointer") << true << 0 << 0 << false;
    QTest::newRow("omitted") << false << int(QV_VT_ERROR) << int(0x80020004) << false;
    QTest::newRow("error type, value 1") << false << int(QV_VT_ERROR) << 1 << false;
    QTest::newRow("empty") << false << int(QV_VT_EMPTY) << 0 << false;
    QTest::newRow("Boolean true") << false << int(QV_VT_BOOL) << -1 << true;
    QTest::newRow("Boolean false") << false << int(QV_VT_BOOL) << 0 << false;
    QTest::newRow("Boolean 2") << false << int(QV_VT_BOOL) << 2 << false;
    QTest::newRow("32-bit 1") << false << int(QV_VT_I4) << 1 << true;
    QTest::newRow("32-bit -1") << false << int(QV_VT_I4) << -1 << true;
    QTest::newRow("32-bit 0") << false << int(QV_VT_I4) << 0 << false;
    QTest::newRow("32-bit 2") << false << int(QV_VT_I4) << 2 << false;
    QTest::newRow("16-bit -1") << false << int(QV_VT_I2) << 0xFFFF << true;
    QTest::newRow("unsigned 16-bit 1") << false << int(QV_VT_UI2) << 1 << true;
    QTest::newRow("text") << false << int(QV_VT_BSTR) << 1 << false;
    QTest::newRow("32-bit 1 by reference") << false << int(QV_VT_I4 | QV_VT_BYREF) << 1 << false;
    QTest::newRow("Boolean by reference") << false << int(QV_VT_BOOL | QV_VT_BYREF) << -1 << false;
}

void tst_EncryptionCInterface::flagTable()
{
    QFETCH(bool, omitted);
    QFETCH(int, vt);
    QFETCH(int, value);
    QFETCH(bool, compresses);
    qv_encryption* handle = c.create("SamplePass1");
    const qv_variant flag{quint16(vt), qint32(value)};
    const qv_variant* argument = omitted ? nullptr : &flag;
    const std::optional<QByteArray> cipher = c.call(c.encrypt, handle, kCheckNetwork, argument);
    QVERIFY(cipher);
    QCOMPARE(*cipher == kCheckNetworkCipher, !compresses);
    QCOMPARE(c.call(c.decrypt, handle, *cipher, argument), kCheckNetwork);
    c.destroy(handle);
}

QTEST_GUILESS_MAIN(tst_EncryptionCInterface)
#include "tst_encryptioncinterface.moc"
