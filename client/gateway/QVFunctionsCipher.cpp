#include "QVFunctionsCipher.h"

#include "QVConfigFile.h"
#include "Windows1252.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QtEndian>
#include <array>
#include <bzlib.h>
#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <string_view>

namespace
{

const QString kPassPhraseFileName = QStringLiteral("cipher-passphrase");
const QByteArray kCompressedMagic("\xE1\xA7\x94\xB3", 4);
constexpr qsizetype kCompressedHeaderSize = 8;
constexpr quint32 kInflateSlack = 20;
constexpr quint32 kMaxInflatedSize = 64 * 1024 * 1024;

struct PassPhraseStore {
    QMutex mutex;
    QString strSet;
    std::optional<QString> strFromFile;
};

PassPhraseStore& passPhraseStore()
{
    static PassPhraseStore store;
    return store;
}

QString passPhraseFromFile()
{
#ifdef QV_CIPHER_PASSPHRASE_FILE
    const QString strBuildTreeCopy = QStringLiteral(QV_CIPHER_PASSPHRASE_FILE);
#else
    const QString strBuildTreeCopy;
#endif
    const std::optional<QByteArrayList> lines =
        config::LinesBesideProgram(kPassPhraseFileName, strBuildTreeCopy);
    if (!lines) {
        qWarning("Payload cipher: no pass phrase set and no %s file found",
                 qPrintable(kPassPhraseFileName));
        return {};
    }
    return lines->isEmpty() ? QString() : QString::fromUtf8(lines->first());
}

// The 16-byte key, or nothing when no pass phrase is configured.
std::optional<QByteArray> cipherKey()
{
    PassPhraseStore& store = passPhraseStore();
    QMutexLocker lock(&store.mutex);
    QString strPassPhrase = store.strSet;
    if (strPassPhrase.isEmpty()) {
        if (!store.strFromFile)
            store.strFromFile = passPhraseFromFile();
        strPassPhrase = *store.strFromFile;
    }
    if (strPassPhrase.isEmpty())
        return std::nullopt;
    return QCryptographicHash::hash(text::ToWindows1252(strPassPhrase), QCryptographicHash::Md5);
}

std::optional<QByteArray> aes128Cbc(const QByteArray& key, const QByteArray& input, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    const unsigned char iv[16] = {};
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx || input.size() > INT_MAX - 32 ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes, iv, encrypt ? 1 : 0) !=
            1)
        return std::nullopt;
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
        return std::nullopt;
    output.truncate(written + finalWritten);
    return output;
}

constexpr std::array<bool, 256> kBase64Alphabet = [] {
    std::array<bool, 256> alphabet{};
    for (char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        alphabet[uchar(c)] = true;
    return alphabet;
}();

// Standard Base64 with "=" padding, carriage returns and line feeds ignored; nothing when the
// text is not Base64. OpenSSL's block decoder is several times faster than Qt's on cipher text,
// but lenient about "=", so the text is checked first.
std::optional<QByteArray> fromBase64(QByteArray text)
{
    if (text.contains('\r') || text.contains('\n'))
        text.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (text.size() % 4 != 0 || text.size() > INT_MAX)
        return std::nullopt;
    const qsizetype padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    const auto* chars = reinterpret_cast<const uchar*>(text.constData());
    bool valid = true;
    for (qsizetype i = 0; i < text.size() - padding; ++i)
        valid &= kBase64Alphabet[chars[i]];
    if (!valid)
        return std::nullopt;
    QByteArray bytes(text.size() / 4 * 3, Qt::Uninitialized);
    if (EVP_DecodeBlock(reinterpret_cast<uchar*>(bytes.data()), chars, int(text.size())) < 0)
        return std::nullopt;
    bytes.chop(padding);
    return bytes;
}

// Unpacks the compressed form: magic, uncompressed length (32-bit little-endian), bzip2
// stream. The output may not exceed the stored length plus a small slack, nor a fixed cap.
std::optional<QByteArray> inflateCompressedForm(const QByteArray& packed)
{
    if (packed.isEmpty())
        return QByteArray();
    if (packed.size() < kCompressedHeaderSize || !packed.startsWith(kCompressedMagic))
        return std::nullopt;
    const quint32 storedLength = qFromLittleEndian<quint32>(packed.constData() + 4);
    if (storedLength == 0)
        return QByteArray();
    if (storedLength > kMaxInflatedSize)
        return std::nullopt;
    const qsizetype limit = qsizetype(storedLength) + kInflateSlack;

    bz_stream stream = {};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK)
        return std::nullopt;
    std::unique_ptr<bz_stream, decltype(&BZ2_bzDecompressEnd)> guard(&stream, BZ2_bzDecompressEnd);
    const qsizetype compressedSize = packed.size() - kCompressedHeaderSize;
    if (compressedSize > qsizetype(UINT_MAX))
        return std::nullopt;
    stream.next_in = const_cast<char*>(packed.constData() + kCompressedHeaderSize);
    stream.avail_in = unsigned(compressedSize);

    // The buffer grows up to one byte beyond the limit, which tells an overflow apart from a
    // stream that ends exactly at the limit.
    QByteArray output(qMin(limit + 1, qMax<qsizetype>(4096, 8 * compressedSize)),
                      Qt::Uninitialized);
    qsizetype produced = 0;
    for (;;) {
        stream.next_out = output.data() + produced;
        stream.avail_out = unsigned(output.size() - produced);
        const int rc = BZ2_bzDecompress(&stream);
        produced = output.size() - stream.avail_out;
        if (rc == BZ_STREAM_END)
            break;
        if (rc != BZ_OK || stream.avail_out != 0 || output.size() > limit)
            return std::nullopt;
        output.resize(qMin(limit + 1, output.size() * 2));
    }
    if (produced > limit)
        return std::nullopt;
    output.truncate(produced);
    return output;
}

} // namespace

QString QVFunctionsCipher::EncryptCompress(const QString& strUnencrypted) const
{
    if (strUnencrypted.isEmpty())
        return {};
    const std::optional<QByteArray> key = cipherKey();
    if (!key)
        return {};
    const std::optional<QByteArray> cipherText =
        aes128Cbc(*key, text::ToWindows1252(strUnencrypted), true);
    if (!cipherText)
        return {};
    return QString::fromLatin1(cipherText->toBase64());
}

QString QVFunctionsCipher::DecryptInflate(const QString& strEncrypted, bool blnUseCompression) const
{
    const std::optional<QByteArray> cipherText = fromBase64(strEncrypted.toLatin1());
    if (!cipherText || cipherText->isEmpty())
        return {};
    const std::optional<QByteArray> key = cipherKey();
    if (!key)
        return {};
    std::optional<QByteArray> plain = aes128Cbc(*key, *cipherText, false);
    if (plain && blnUseCompression) {
        const std::optional<QByteArray> packed = fromBase64(*plain);
        plain = packed ? inflateCompressedForm(*packed) : std::nullopt;
    }
    if (!plain)
        return {};
    return text::FromWindows1252(*plain);
}

void QVFunctionsCipher::SetPassPhrase(const QString& strPassPhrase)
{
    PassPhraseStore& store = passPhraseStore();
    QMutexLocker lock(&store.mutex);
    store.strSet = strPassPhrase;
}
