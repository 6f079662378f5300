/*
 * Turns text into Base64 AES-128-CBC cipher text and back. Encipher takes the text through
 * Windows-1252 bytes, optional packing, Aes128Cbc and Base64, and Decipher undoes those steps in
 * reverse. The byte variants go through EncipherPiece instead, which hands the last cipher block
 * on so that a long text can be enciphered in pieces. Both AES paths share one OpenSSL context per
 * thread, and each call sets key, initial vector and direction on it before use.
 */
#include "PayloadCipher.h"

#include "CompressedForm.h"
#include "Windows1252.h"

#include <QCryptographicHash>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <string_view>

namespace cipher
{
namespace
{

constexpr std::array<bool, 256> kBase64Alphabet = [] {
    std::array<bool, 256> alphabet{};
    for (char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"))
        alphabet[uchar(c)] = true;
    return alphabet;
}();

// Fetched once: a cipher named at each use is looked up again in every call.
const EVP_CIPHER* Aes128CbcCipher()
{
    static const std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(
        EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), EVP_CIPHER_free);
    return cipher.get();
}

// One context per thread, set to the cipher once and keyed anew for each use.
EVP_CIPHER_CTX* ThreadContext()
{
    thread_local const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        [] {
            EVP_CIPHER_CTX* made = EVP_CIPHER_CTX_new();
            if (made && Aes128CbcCipher() &&
                EVP_CipherInit_ex(made, Aes128CbcCipher(), nullptr, nullptr, nullptr, 1) == 1)
                return made;
            // Freeing null is allowed, so this covers a failed allocation as well as a failed
            // setup. The null is kept, and later calls on this thread fail on it.
            EVP_CIPHER_CTX_free(made);
            return static_cast<EVP_CIPHER_CTX*>(nullptr);
        }(),
        EVP_CIPHER_CTX_free);
    return context.get();
}

} // namespace

QByteArray KeyOf(const QString& passPhrase)
{
    return QCryptographicHash::hash(text::ToWindows1252(passPhrase), QCryptographicHash::Md5);
}

std::optional<QByteArray> Aes128Cbc(const QByteArray& key, const QByteArray& input, bool encrypt,
                                    QByteArrayView iv)
{
    EVP_CIPHER_CTX* const ctx = ThreadContext();
    // Stays zero when iv is empty; a length other than 0 or 16 is refused below.
    unsigned char initial[16] = {};
    if (iv.size() == 16)
        std::memcpy(initial, iv.data(), sizeof(initial));
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    // The size check keeps the int cast below in range, with room for padding. The null cipher
    // argument keeps the cipher set in ThreadContext, while key, vector and direction are
    // replaced, so nothing of an earlier call carries over.
    if (!ctx || key.size() != 16 || input.size() > INT_MAX - 32 ||
        (!iv.isEmpty() && iv.size() != 16) ||
        EVP_CipherInit_ex(ctx, nullptr, nullptr, keyBytes, initial, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes: 16 bytes of text give 32 of cipher text.
    QByteArray output(input.size() + 16, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx, out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, out + written, &finalWritten) != 1)
        return std::nullopt;
    output.truncate(written + finalWritten);
    return output;
}

// OpenSSL's block decoder is several times faster than Qt's on cipher text, but lenient about
// "=", so the text is checked first.
std::optional<QByteArray> FromBase64(QByteArray text)
{
    if (text.contains('\r') || text.contains('\n'))
        text.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (text.size() % 4 != 0 || text.size() > INT_MAX)
        return std::nullopt;
    // At most two "=" are set aside; a third falls in the range checked below and is not in the
    // alphabet, so "A===" is refused.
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
    // The decoder counts "=" as zero bits and gives three bytes for each group: "TQ==" decodes to
    // 3 bytes, of which 1 stays.
    bytes.chop(padding);
    return bytes;
}

QString Encipher(const QByteArray& key, const QString& text, bool compressed)
{
    QByteArray plain = text::ToWindows1252(text);
    if (compressed) {
        const std::optional<QByteArray> packed = compressed_form::Pack(plain);
        if (!packed)
            return {};
        plain = packed->toBase64();
    }
    // Not the case for compressed text: an empty one packs to an 8-byte header, 12 Base64
    // characters, which become one cipher block and 24 characters.
    if (plain.isEmpty())
        return {};
    const std::optional<QByteArray> cipherText = Aes128Cbc(key, plain, true);
    if (!cipherText)
        return {};
    return QString::fromLatin1(cipherText->toBase64());
}

QByteArray EncipherBytes(const QByteArray& key, const QByteArray& windows1252)
{
    // EncipherBytesAfter would give a lone padding block here, as it must when the rest of a split
    // text is empty.
    if (windows1252.isEmpty())
        return {};
    return EncipherBytesAfter(key, {}, windows1252);
}

QByteArray EncipherBytesAfter(const QByteArray& key, QByteArrayView lastBlock,
                              const QByteArray& windows1252)
{
    // The size bound keeps the length of the Base64 below INT_MAX.
    if ((!lastBlock.isEmpty() && lastBlock.size() != 16) ||
        windows1252.size() > INT_MAX / 4 * 3 - 32)
        return {};
    QByteArray chain = lastBlock.isEmpty() ? QByteArray(16, '\0') : lastBlock.toByteArray();
    QByteArray base64;
    base64.reserve(EncipheredSize(windows1252.size()));
    if (!EncipherPiece(key, chain, windows1252, true, base64))
        return {};
    return base64;
}

qsizetype EncipheredSize(qsizetype length)
{
    // Padding goes up to the next whole block, adding a full one when the length is already whole,
    // and Base64 rounds up to whole groups: 48 bytes become 64, then 22 groups, 88 characters.
    return ((length / 16 + 1) * 16 + 2) / 3 * 4;
}

bool EncipherPiece(const QByteArray& key, QByteArray& chain, QByteArrayView windows1252, bool last,
                   QByteArray& out)
{
    EVP_CIPHER_CTX* const ctx = ThreadContext();
    const qsizetype length = windows1252.size();
    // A piece before the last must end on both a cipher block and a Base64 group, and 48 is the
    // least common multiple of 16 and 3; otherwise "=" would land in the middle of the joined
    // text.
    if (!ctx || key.size() != 16 || chain.size() != 16 || (!last && length % 48 != 0) ||
        EVP_CipherInit_ex(ctx, nullptr, nullptr,
                          reinterpret_cast<const unsigned char*>(key.constData()),
                          reinterpret_cast<const unsigned char*>(chain.constData()), 1) != 1)
        return false;
    // Enciphered a part at a time and each part put in Base64 at once (OpenSSL's block
    // encoder: the same text as QByteArray::toBase64, several times faster), without the whole
    // cipher text between. A part is whole cipher blocks and whole Base64 groups.
    constexpr int kPart = 48 * 1024;
    // The extra 16 bytes take the padding block when a full part is also the end of the text.
    unsigned char part[kPart + 16];
    const qsizetype had = out.size();
    // One byte more for the null that EVP_EncodeBlock writes after its text; the truncate at the
    // end cuts it off.
    out.resize(had + (last ? EncipheredSize(length) : length / 3 * 4) + 1);
    auto* to = reinterpret_cast<uchar*>(out.data()) + had;
    const auto* from = reinterpret_cast<const unsigned char*>(windows1252.data());
    qsizetype at = 0;
    int written = 0;
    while (true) {
        const int take = int(std::min<qsizetype>(kPart, length - at));
        if (EVP_CipherUpdate(ctx, part, &written, from + at, take) != 1) {
            out.truncate(had);
            return false;
        }
        at += take;
        // Tested after the update, so an empty last piece still passes through once and gets its
        // padding block.
        if (at == length) {
            int finalWritten = 0;
            if (last && EVP_CipherFinal_ex(ctx, part + written, &finalWritten) != 1) {
                out.truncate(had);
                return false;
            }
            written += finalWritten;
            to += EVP_EncodeBlock(to, part, written);
            break;
        }
        to += EVP_EncodeBlock(to, part, written);
    }
    // The last cipher block, for the piece after this one.
    if (written >= 16)
        std::memcpy(chain.data(), part + written - 16, 16);
    out.truncate(to - reinterpret_cast<uchar*>(out.data()));
    return true;
}

QString Decipher(const QByteArray& key, const QString& cipherText, bool compressed)
{
    const std::optional<QByteArray> bytes = FromBase64(text::ToWindows1252(cipherText));
    if (!bytes || bytes->isEmpty())
        return {};
    std::optional<QByteArray> plain = Aes128Cbc(key, *bytes, false);
    if (plain && compressed) {
        const std::optional<QByteArray> packed = FromBase64(*plain);
        plain = packed ? compressed_form::Unpack(*packed) : std::nullopt;
    }
    if (!plain)
        return {};
    return text::FromWindows1252(*plain);
}

} // namespace cipher
