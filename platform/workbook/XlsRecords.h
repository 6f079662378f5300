#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <functional>

// The records of a BIFF5 or BIFF8 workbook stream: a 16-bit type, a 16-bit length, its data.
namespace workbook::biff
{

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;

template <typename T> T Read(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return qFromLittleEndian(value);
}

// Calls visit(type, at) for each record from at (the offset of its header), up to the first that
// runs past the stream's end, and with toEof up to the first end-of-file record.
template <typename Visit>
void Records(const QByteArray& stream, qint64 at, bool toEof, const Visit& visit)
{
    while (at >= 0 && at + 4 <= stream.size()) {
        const quint16 type = Read<quint16>(stream.constData() + at);
        const quint16 length = Read<quint16>(stream.constData() + at + 2);
        if ((toEof && type == kEof) || at + 4 + length > stream.size())
            return;
        visit(type, at);
        at += 4 + length;
    }
}

// Reads the data of one record and of the CONTINUE records that follow it as one run, every
// read checked against what the records hold. A string's characters that go on into a CONTINUE
// record start there with a flags byte of their own (BIFF8).
class Cursor
{
public:
    // The record whose header is at offset at of stream.
    Cursor(const QByteArray& stream, qint64 at);

    // False once a read ran past the records; every read after it gives zeros.
    bool ok() const { return m_ok; }
    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    void skip(qint64 bytes);
    // The bytes left in the current record, not counting CONTINUE records.
    qint64 leftInRecord() const { return m_end - m_at; }

    // A BIFF8 string: a character count of countBytes (1 or 2) bytes, a flags byte, its runs and
    // extension skipped.
    QString unicodeString(int countBytes);
    // A BIFF8 string's characters after the count and flags: chars characters.
    QString characters(qint64 chars, quint8 flags);
    // A BIFF5 string: a count of countBytes bytes and as many bytes, decoded by decode.
    QString byteString(int countBytes, const std::function<QString(const QByteArray&)>& decode);

private:
    bool fetch(char* out, qint64 bytes);
    bool nextRecord();

    const QByteArray& m_stream;
    qint64 m_at = 0;  // the next byte
    qint64 m_end = 0; // the end of the current record's data
    bool m_ok = true;
};

} // namespace workbook::biff
