/*
 * Turns a pass phrase into a key once and hands it, with the caller's text or bytes, to the
 * functions of the cipher namespace. An empty key is the one sign of a missing pass phrase, and
 * each enciphering or deciphering method tests it before calling the cipher. The calls share
 * nothing else, so the chain of a text sent in pieces belongs to the caller.
 */
#include "Encryption.h"

#include "PayloadCipher.h"

#include <QFile>

namespace
{

// The high word is ignored: 0x00010001 counts as true, 0x00010000 as false, and -1 is true through
// 0xFFFF.
bool lowWordIsTrue(quint32 value)
{
    const quint16 low = value & 0xFFFF;
    return low == 1 || low == 0xFFFF;
}

} // namespace

Encryption::Encryption(const QString& strPassPhrase)
    : m_key(strPassPhrase.isEmpty() ? QByteArray() : cipher::KeyOf(strPassPhrase))
{
}

std::optional<Encryption> Encryption::FromPassPhraseFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.readLine(4096);
    // Removes a CRLF ending as well as a plain LF; trailing blanks remain part of the pass phrase.
    // A line longer than the 4096-byte limit is cut there.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    return Encryption(QString::fromUtf8(line));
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
        // Widening keeps the sign, so a 16-bit -1 becomes 0xFFFFFFFF and its low word still reads
        // 0xFFFF.
        return lowWordIsTrue(quint32(blnCompresssion->toLongLong()));
    default:
        return false;
    }
}

QString Encryption::EncryptSQLData(const QString& strText,
                                   const std::optional<QVariant>& blnCompresssion) const
{
    if (m_key.isEmpty())
        return {};
    return cipher::Encipher(m_key, strText, CompressionRequested(blnCompresssion));
}

QByteArray Encryption::EncryptSQLBytes(const QByteArray& windows1252Text) const
{
    if (m_key.isEmpty())
        return {};
    return cipher::EncipherBytes(m_key, windows1252Text);
}

QByteArray Encryption::EncryptSQLBytesAfter(QByteArrayView lastCipherBlock,
                                            const QByteArray& windows1252Rest) const
{
    if (m_key.isEmpty() || lastCipherBlock.size() != 16)
        return {};
    return cipher::EncipherBytesAfter(m_key, lastCipherBlock, windows1252Rest);
}

bool Encryption::EncryptSQLBytesPiece(QByteArray& chain, QByteArrayView windows1252Piece, bool last,
                                      QByteArray& out) const
{
    // Without a key the cipher is not called, so chain and out stay untouched.
    return !m_key.isEmpty() && cipher::EncipherPiece(m_key, chain, windows1252Piece, last, out);
}

qsizetype Encryption::EncryptedSQLBytesSize(qsizetype textLength)
{
    return cipher::EncipheredSize(textLength);
}

QString Encryption::DecryptSQLData(const QString& strText,
                                   const std::optional<QVariant>& blnCompresssion) const
{
    if (m_key.isEmpty())
        return {};
    return cipher::Decipher(m_key, strText, CompressionRequested(blnCompresssion));
}
