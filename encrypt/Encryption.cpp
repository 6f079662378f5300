#include "Encryption.h"

#include "CompressedForm.h"
#include "Windows1252.h"

#include <QCryptographicHash>
#include <QFile>
#include <array>
#include <climits>
#include <memory>
#include <openssl/evp.h>
#include <string_view>

namespace
{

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

bool lowWordIsTrue(quint32 value)
{
    const quint16 low = value & 0xFFFF;
    return low == 1 || low == 0xFFFF;
}

} // namespace

Encryption::Encryption(const QString& strPassPhrase)
    : m_passPhrase(text::ToWindows1252(strPassPhrase))
{
}

std::optional<Encryption> Encryption::FromPassPhraseFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return Encryption(QString::fromUtf8(line));
}

QByteArray Encryption::cipherKey() const
{
    return QCryptographicHash::hash(m_passPhrase, QCryptographicHash::Md5);
}

bool Encryption::CompressionRequested(const std::optional<QVariant>& blnCompresssion)
{
    if (!blnCompresssion)
        return false;
    switch (blnCompresssion->typeId()) {
    case QMetaType::Bool:
        return blnCompresssion->toBool();
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return lowWordIsTrue(quint32(blnCompresssion->toLongLong()));
    default:
        return false;
    }
}

QString Encryption::EncryptSQLData(const QString& strText,
                                   const std::optional<QVariant>& blnCompresssion) const
{
    if (m_passPhrase.isEmpty())
        return {};
    QByteArray plain = text::ToWindows1252(strText);
    if (CompressionRequested(blnCompresssion)) {
        const std::optional<QByteArray> packed = compressed_form::Pack(plain);
        if (!packed)
            return {};
        plain = packed->toBase64();
    }
    if (plain.isEmpty())
        return {};
    const std::optional<QByteArray> cipherText = aes128Cbc(cipherKey(), plain, true);
    if (!cipherText)
        return {};
    return QString::fromLatin1(cipherText->toBase64());
}

QString Encryption::DecryptSQLData(const QString& strText,
                                   const std::optional<QVariant>& blnCompresssion) const
{
    if (m_passPhrase.isEmpty())
        return {};
    const std::optional<QByteArray> cipherText = fromBase64(text::ToWindows1252(strText));
    if (!cipherText || cipherText->isEmpty())
        return {};
    std::optional<QByteArray> plain = aes128Cbc(cipherKey(), *cipherText, false);
    if (plain && CompressionRequested(blnCompresssion)) {
        const std::optional<QByteArray> packed = fromBase64(*plain);
        plain = packed ? compressed_form::Unpack(*packed) : std::nullopt;
    }
    if (!plain)
        return {};
    return text::FromWindows1252(*plain);
}
