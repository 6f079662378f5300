#include "Windows1252.h"

#include <array>
#include <cstring>
#include <optional>
#include <type_traits>

namespace text
{
namespace
{

// Code points of the bytes 0x80..0x9F. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control character of the same number,
// as Windows converts them; every other byte is the Latin-1 code point of its number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a UTF-16 unit; nothing when Windows-1252 has no byte for it.
std::optional<char> EncodeUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return char(0x80 + i);
    }
    return std::nullopt;
}

// Calls put(byte) for each character of text that fits and misfit(character) for each that
// does not; a surrogate pair is one character.
template <class Put, class Misfit> void Encode(const QString& text, Put put, Misfit misfit)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t* start = p;
        const char16_t unit = *p++;
        if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            ++p;
            misfit(QStringView(start, p));
            continue;
        }
        if (const std::optional<char> byte = EncodeUnit(unit))
            put(*byte);
        else
            misfit(QStringView(start, p));
    }
}

// Whether every unit is a Latin-1 code point that Windows-1252 keeps as its own byte (none of
// 0x80..0x9F): such text converts as Latin-1, with Qt's vectorised converters. ASCII, the
// usual text, is checked a word at a time.
template <typename Unit> bool KeepsLatin1(const Unit* p, const Unit* const end)
{
    constexpr std::size_t kPerWord = sizeof(quint64) / sizeof(Unit);
    constexpr quint64 kNonAscii = sizeof(Unit) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;
    for (; std::size_t(end - p) >= kPerWord; p += kPerWord) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & kNonAscii)
            break;
    }
    bool keeps = true;
    for (; p < end; ++p) {
        const auto unit = std::make_unsigned_t<Unit>(*p);
        keeps &= unit <= 0xFF && (unit < 0x80 || unit >= 0xA0);
    }
    return keeps;
}

bool KeepsLatin1(QStringView text)
{
    return KeepsLatin1(text.utf16(), text.utf16() + text.size());
}

bool KeepsLatin1(const QByteArray& bytes)
{
    return KeepsLatin1(bytes.constData(), bytes.constData() + bytes.size());
}

} // namespace

QByteArray ToWindows1252(const QString& text)
{
    if (KeepsLatin1(text))
        return text.toLatin1();
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    Encode(
        text, [&out](char byte) { *out++ = byte; }, [&out](QStringView) { *out++ = '?'; });
    result.truncate(out - result.data());
    return result;
}

QStringList Windows1252Misfits(const QString& text)
{
    QStringList misfits;
    Encode(
        text, [](char) {},
        [&misfits](QStringView character) {
            if (!misfits.contains(character))
                misfits.append(character.toString());
        });
    return misfits;
}

QString FromWindows1252(const QByteArray& bytes)
{
    if (KeepsLatin1(bytes))
        return QString::fromLatin1(bytes);
    QString result(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(result.data());
    for (char c : bytes) {
        auto byte = uchar(c);
        *out++ = (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t(byte);
    }
    return result;
}

} // namespace text
