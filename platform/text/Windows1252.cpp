#include "Windows1252.h"

#include <algorithm>
#include <iconv.h>

namespace text
{
namespace
{

// The bytes that Windows-1252 leaves undefined; Windows maps each to the C1 control
// character of the same number and back.
bool IsUndefinedByte(uint code)
{
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

// One conversion descriptor per thread and direction, opened on first use.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as it can; stops at an unconvertible or incomplete sequence.
    // Answers false and leaves errno set when it stopped early.
    bool Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return iconv(m_cd, &in, &inLeft, &out, &outLeft) != size_t(-1);
    }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t Utf8SequenceLength(uchar lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

uint DecodeUtf8(const uchar* p, size_t length)
{
    static const uchar leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint code = p[0] & leadMask[length];
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (p[i] & 0x3F);
    return code;
}

} // namespace

QByteArray ToWindows1252(const QString& text)
{
    thread_local Converter converter("WINDOWS-1252", "UTF-8");
    QByteArray utf8 = text.toUtf8();
    if (!converter.IsOpen())
        return text.toLatin1();

    // Every code point becomes exactly one byte, and a code point is at least one UTF-8 byte.
    QByteArray result(utf8.size(), Qt::Uninitialized);
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* out = result.data();
    size_t outLeft = size_t(result.size());
    while (!converter.Convert(in, inLeft, out, outLeft) && inLeft > 0) {
        const auto* p = reinterpret_cast<const uchar*>(in);
        size_t length = std::min(Utf8SequenceLength(p[0]), inLeft);
        uint code = DecodeUtf8(p, length);
        *out++ = IsUndefinedByte(code) ? char(code) : '?';
        --outLeft;
        in += length;
        inLeft -= length;
    }
    result.truncate(out - result.data());
    return result;
}

QString FromWindows1252(const QByteArray& bytes)
{
    thread_local Converter converter("UTF-8", "WINDOWS-1252");
    if (!converter.IsOpen())
        return QString::fromLatin1(bytes);

    // A Windows-1252 byte is at most three UTF-8 bytes.
    QByteArray utf8(bytes.size() * 3, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    while (!converter.Convert(in, inLeft, out, outLeft) && inLeft > 0) {
        // Only the undefined bytes stop the conversion: each is U+0080..U+009F, two UTF-8 bytes.
        auto byte = uchar(*in);
        *out++ = char(0xC0 | (byte >> 6));
        *out++ = char(0x80 | (byte & 0x3F));
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    utf8.truncate(out - utf8.data());
    return QString::fromUtf8(utf8);
}

} // namespace text
