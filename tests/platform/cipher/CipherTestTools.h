#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Test vectors made outside the code under test: the openssl and bzip2 command lines, and a
// Windows-1252 table of its own.
namespace cli
{

// Windows-1252 bytes of text whose characters the code page holds.
QByteArray Windows1252(const QString& text);

bool HasOpenSsl();
bool HasBzip2();

// Hexadecimal MD5 of the pass phrase bytes: the AES-128 key.
QByteArray KeyHex(const QByteArray& passPhrase);
// openssl enc -aes-128-cbc with a zero IV: plain bytes to one-line Base64, and back.
QByteArray OpenSslEncrypt(const QByteArray& passPhrase, const QByteArray& plain);
std::optional<QByteArray> OpenSslDecrypt(const QByteArray& passPhrase, const QByteArray& base64);
// bzip2 -<level> and bzip2 -d over standard input and output.
QByteArray Bzip2(const QByteArray& data, int level);
std::optional<QByteArray> Bunzip2(const QByteArray& stream);

// The compressed form: magic E1 A7 94 B3, 32-bit little-endian length, stream.
QByteArray Container(quint32 storedLength, const QByteArray& stream);

} // namespace cli
