/*
 * Makes reference cipher texts and compressed streams by piping bytes through the openssl and
 * bzip2 programs. Each of these calls goes through run, which gives no value on failure.
 * Encrypting and compressing turn that into an empty array, while decrypting and decompressing
 * pass it on, so an empty result stays distinct from a failed one. Callers ask HasOpenSsl or
 * HasBzip2 first and skip the test without the program.
 */
#include "CipherTestTools.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <iterator>

namespace cli
{
namespace
{

std::optional<QByteArray> run(const QString& program, const QStringList& arguments,
                              const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    process.write(input);
    // Both programs read until end of input; with the channel left open they would wait for more
    // and run into the 60 second limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

QStringList encArguments(const QByteArray& passPhrase)
{
    // Passing -K and -iv as hex uses the key as it is, with no salt, so the same text gives the
    // same cipher text each time.
    return {QStringLiteral("enc"),     QStringLiteral("-aes-128-cbc"),
            QStringLiteral("-K"),      QString::fromLatin1(KeyHex(passPhrase)),
            QStringLiteral("-iv"),     QStringLiteral("00000000000000000000000000000000"),
            QStringLiteral("-base64"), QStringLiteral("-A")};
}

} // namespace

QByteArray Windows1252(const QString& text)
{
    // Code points of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
    static const char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray bytes;
    for (QChar c : text) {
        // The index in the table is the byte's distance from 0x80: U+201C stands at index 19 and
        // becomes 0x93.
        const char16_t* found = std::find(std::begin(high), std::end(high), c.unicode());
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            bytes += char(c.unicode());
        else if (found != std::end(high) && c.unicode() != 0)
            bytes += char(0x80 + (found - std::begin(high)));
        else
            bytes += '?';
    }
    return bytes;
}

bool HasOpenSsl()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

bool HasBzip2()
{
    return !QStandardPaths::findExecutable(QStringLiteral("bzip2")).isEmpty();
}

QByteArray KeyHex(const QByteArray& passPhrase)
{
    return QCryptographicHash::hash(passPhrase, QCryptographicHash::Md5).toHex();
}

QByteArray OpenSslEncrypt(const QByteArray& passPhrase, const QByteArray& plain)
{
    return run(QStringLiteral("openssl"), encArguments(passPhrase), plain)
        .value_or(QByteArray())
        .trimmed();
}

std::optional<QByteArray> OpenSslDecrypt(const QByteArray& passPhrase, const QByteArray& base64)
{
    QStringList arguments = encArguments(passPhrase);
    arguments << QStringLiteral("-d");
    return run(QStringLiteral("openssl"), arguments, base64 + '\n');
}

QByteArray Bzip2(const QByteArray& data, int level)
{
    return run(QStringLiteral("bzip2"), {QStringLiteral("-%1").arg(level), QStringLiteral("-c")},
               data)
        .value_or(QByteArray());
}

std::optional<QByteArray> Bunzip2(const QByteArray& stream)
{
    return run(QStringLiteral("bzip2"), {QStringLiteral("-d"), QStringLiteral("-c")}, stream);
}

QByteArray Container(quint32 storedLength, const QByteArray& stream)
{
    QByteArray packed("\xE1\xA7\x94\xB3", 4);
    // The four bytes added here are not initialised until the length is written over them; a
    // length of 10 gives 0A 00 00 00.
    packed.resize(8);
    qToLittleEndian(storedLength, packed.data() + 4);
    return packed + stream;
}

} // namespace cli
