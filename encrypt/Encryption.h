#pragma once

#include "EncryptExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// The server's payload cipher: AES-128-CBC, key = MD5 of the pass phrase's windows-1252 bytes,
// zero initial vector, PKCS#7 padding, Base64 without line breaks; optionally the text travels
// in the compressed form (Base64 of magic E1 A7 94 B3, 32-bit length, bzip2 stream).
// It holds only the key; every call builds its cipher afresh. A failure gives "".
class QVENCRYPT_EXPORT Encryption
{
public:
    explicit Encryption(const QString& strPassPhrase);
    // The pass phrase on the first line of a file; nothing when the file cannot be read or
    // that line is empty.
    static std::optional<Encryption> FromPassPhraseFile(const QString& strPath);

    // blnCompresssion is the optional argument as a script hands it over: nullopt when omitted.
    QString EncryptSQLData(const QString& strText,
                           const std::optional<QVariant>& blnCompresssion = std::nullopt) const;
    // EncryptSQLData of a text given as its Windows-1252 bytes, uncompressed, the cipher text
    // as bytes: for long answers, without converting them on the way.
    QByteArray EncryptSQLBytes(const QByteArray& windows1252Text) const;
    // The cipher text of the rest of a text whose first part (a multiple of 48 bytes) was
    // enciphered already, lastCipherBlock its last 16 bytes of cipher text: that part's Base64
    // and this one after the other are EncryptSQLBytes of the whole text.
    QByteArray EncryptSQLBytesAfter(QByteArrayView lastCipherBlock,
                                    const QByteArray& windows1252Rest) const;
    // EncryptSQLBytes of a long text given a piece at a time, each piece's cipher text appended
    // to out: chain holds the last cipher block so far (16 zero bytes at the start, or
    // lastCipherBlock as above) and is moved on; every piece but the last is a multiple of
    // 48 bytes. False on failure.
    bool EncryptSQLBytesPiece(QByteArray& chain, QByteArrayView windows1252Piece, bool last,
                              QByteArray& out) const;
    // The length of EncryptSQLBytes of a text of this length.
    static qsizetype EncryptedSQLBytesSize(qsizetype textLength);
    QString DecryptSQLData(const QString& strText,
                           const std::optional<QVariant>& blnCompresssion = std::nullopt) const;

    // Compression is asked only by a Boolean true, or by a 16- or 32-bit integer whose low
    // 16 bits are 1 or 0xFFFF (-1). Omitted, false, other numbers, texts and values of any other
    // type leave it off; no value is converted from another type.
    static bool CompressionRequested(const std::optional<QVariant>& blnCompresssion);

private:
    QByteArray m_key; // empty without a pass phrase
};
