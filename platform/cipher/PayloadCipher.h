#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The payload cipher: AES-128-CBC with a zero initial vector and PKCS#7 padding over the text's
// Windows-1252 bytes, carried as Base64 without line breaks. Optionally the bytes travel in the
// compressed form, itself as Base64, inside the cipher text. Every call builds its cipher afresh.
namespace cipher
{

// The 16-byte key of a pass phrase: MD5 of its Windows-1252 bytes.
QByteArray KeyOf(const QString& passPhrase);

// Base64 cipher text of the text; "" when there is nothing to encipher (an empty text that is
// not compressed) and on any failure.
QString Encipher(const QByteArray& key, const QString& text, bool compressed);
// The same for a text given as its Windows-1252 bytes (uncompressed), the Base64 as bytes: no
// conversion on the way, for long answers.
QByteArray EncipherBytes(const QByteArray& key, const QByteArray& windows1252);
// The Base64 that follows the cipher text of a first part of a text, for the rest of the text:
// lastBlock is the first part's last 16-byte cipher block. The first part's Base64 and this,
// one after the other, are EncipherBytes of the whole text when that part is a multiple of 48
// bytes long (whole cipher blocks and whole Base64 groups).
QByteArray EncipherBytesAfter(const QByteArray& key, QByteArrayView lastBlock,
                              const QByteArray& windows1252);
// The length of EncipherBytes of a text of this length.
qsizetype EncipheredSize(qsizetype length);
// One piece of a text enciphered after those before it, its Base64 appended to out: chain is
// the last 16-byte cipher block before it (zeros at the start) and becomes the piece's own. A
// piece but the last is a multiple of 48 bytes; the last is padded. The pieces' Base64, one
// after the other, is EncipherBytes of the whole text. False on failure (out as it was).
bool EncipherPiece(const QByteArray& key, QByteArray& chain, QByteArrayView windows1252, bool last,
                   QByteArray& out);
// The text of Base64 cipher text; "" on any failure: not strict Base64, no cipher text, bad
// padding (a wrong key), or with compressed a deciphered text that is not the compressed form.
QString Decipher(const QByteArray& key, const QString& cipherText, bool compressed);

// One AES-128-CBC pass from the initial vector (16 bytes; empty: zero); nothing on failure,
// such as bad padding when deciphering.
std::optional<QByteArray> Aes128Cbc(const QByteArray& key, const QByteArray& input, bool encrypt,
                                    QByteArrayView iv = {});

// Standard Base64 with "=" padding, carriage returns and line feeds ignored; nothing when the
// text is not Base64.
std::optional<QByteArray> FromBase64(QByteArray text);

} // namespace cipher
