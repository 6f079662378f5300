#include "XlsRecords.h"

namespace workbook::biff
{

namespace
{

constexpr quint8 kHighBytes = 0x01; // characters of two bytes, else of one
constexpr quint8 kExtended = 0x04;  // an extension block follows the runs
constexpr quint8 kRich = 0x08;      // formatting runs follow the characters

} // namespace

Cursor::Cursor(const QByteArray& stream, qint64 at) : m_stream(stream)
{
    if (at < 0 || at + 4 > stream.size()) {
        m_ok = false;
        return;
    }
    m_at = at + 4;
    m_end = std::min<qint64>(m_at + Read<quint16>(stream.constData() + at + 2), stream.size());
}

bool Cursor::nextRecord()
{
    if (m_end + 4 > m_stream.size() || Read<quint16>(m_stream.constData() + m_end) != kContinue)
        return false;
    const qint64 at = m_end;
    m_at = at + 4;
    m_end = std::min<qint64>(m_at + Read<quint16>(m_stream.constData() + at + 2), m_stream.size());
    return true;
}

bool Cursor::fetch(char* out, qint64 bytes)
{
    while (m_ok && bytes > 0) {
        if (m_at == m_end && !nextRecord()) {
            m_ok = false;
            break;
        }
        const qint64 part = std::min(bytes, m_end - m_at);
        if (out) {
            std::memcpy(out, m_stream.constData() + m_at, size_t(part));
            out += part;
        }
        m_at += part;
        bytes -= part;
    }
    return m_ok;
}

quint8 Cursor::u8()
{
    char b = 0;
    return fetch(&b, 1) ? quint8(b) : 0;
}

quint16 Cursor::u16()
{
    char b[2] = {};
    return fetch(b, 2) ? Read<quint16>(b) : 0;
}

quint32 Cursor::u32()
{
    char b[4] = {};
    return fetch(b, 4) ? Read<quint32>(b) : 0;
}

double Cursor::f64()
{
    char b[8] = {};
    if (!fetch(b, 8))
        return 0;
    const quint64 bits = Read<quint64>(b);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Cursor::skip(qint64 bytes)
{
    fetch(nullptr, bytes);
}

QString Cursor::characters(qint64 chars, quint8 flags)
{
    QString text;
    while (m_ok && chars > 0) {
        if (m_at == m_end) {
            // Characters going on into a CONTINUE record begin with their own flags.
            if (!nextRecord()) {
                m_ok = false;
                break;
            }
            flags = u8();
            continue;
        }
        const int width = flags & kHighBytes ? 2 : 1;
        const qint64 here = std::min(chars, (m_end - m_at) / width);
        if (here == 0) { // half a character before the record's end
            m_ok = false;
            break;
        }
        const char* at = m_stream.constData() + m_at;
        if (width == 2) {
            const qsizetype from = text.size();
            text.resize(from + here);
            for (qint64 i = 0; i < here; ++i)
                text[from + i] = QChar(Read<quint16>(at + 2 * i));
        } else {
            text += QString::fromLatin1(at, here);
        }
        m_at += here * width;
        chars -= here;
    }
    return m_ok ? text : QString();
}

QString Cursor::unicodeString(int countBytes)
{
    const qint64 chars = countBytes == 1 ? u8() : u16();
    const quint8 flags = u8();
    const quint16 runs = flags & kRich ? u16() : 0;
    const quint32 extension = flags & kExtended ? u32() : 0;
    const QString text = characters(chars, flags);
    skip(qint64(runs) * 4 + extension);
    return m_ok ? text : QString();
}

QString Cursor::byteString(int countBytes, const std::function<QString(const QByteArray&)>& decode)
{
    const qint64 count = countBytes == 1 ? u8() : u16();
    QByteArray bytes(count, Qt::Uninitialized);
    return fetch(bytes.data(), count) ? decode(bytes) : QString();
}

} // namespace workbook::biff
