#include "IcsLines.h"

#include <cstring>

namespace mailclient::ics
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The content as the parser sees it: up to its first NUL.
QByteArrayView Seen(const QByteArray& content)
{
    return QByteArrayView(content.constData(), qsizetype(std::strlen(content.constData())));
}

// Where the name ends: the first ';' or ':' past the first character that is not quoted and
// does not follow a backslash; -1 when there is none.
qsizetype NameEnd(QByteArrayView text)
{
    bool quoted = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i - 1] == '\\')
            continue;
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && (text[i] == ';' || text[i] == ':'))
            return i;
    }
    return -1;
}

// The name as written.
QByteArrayView Name(const QByteArray& content)
{
    const QByteArrayView text = Seen(content);
    const qsizetype end = NameEnd(text);
    if (end < 0)
        return {};
    QByteArrayView name = text.first(end);
    while (!name.isEmpty() && IsBlank(name.back()))
        name.chop(1);
    return name;
}

} // namespace

Line NextLine(const QByteArray& bytes, qsizetype from)
{
    Line line;
    line.begin = from;
    qsizetype pos = from;
    for (;;) {
        const qsizetype lf = bytes.indexOf('\n', pos);
        const qsizetype stop = lf < 0 ? bytes.size() : lf + 1;
        const QByteArrayView part(bytes.constData() + pos, stop - pos);
        if (pos == from)
            line.content = part.toByteArray();
        else
            line.content += part.sliced(1);
        pos = stop;
        const bool folded = pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t');
        if (!folded || line.content.size() < 2 || !line.content.endsWith('\n'))
            break;
        line.content.chop(1);
        if (line.content.endsWith('\r'))
            line.content.chop(1);
    }
    line.end = pos;
    if (line.content.size() > 1 && line.content.endsWith('\n')) {
        line.content.chop(1);
        if (line.content.endsWith('\r'))
            line.content.chop(1);
    }
    while (line.content.size() > 1 && (line.content.back() == '\0' || IsBlank(line.content.back())))
        line.content.chop(1);
    return line;
}

QByteArray NameOf(const QByteArray& content)
{
    return Name(content).toByteArray().toUpper();
}

Marker MarkerOf(const QByteArray& content)
{
    const QByteArrayView name = Name(content);
    const auto is = [&](const char* marker) {
        return name.size() == qsizetype(std::strlen(marker)) &&
               qstrnicmp(name.data(), marker, name.size()) == 0;
    };
    return is("BEGIN") ? Marker::Begin : is("END") ? Marker::End : Marker::None;
}

QByteArray ValueOf(const QByteArray& content)
{
    const QByteArrayView text = Seen(content);
    const qsizetype end = NameEnd(text);
    return end < 0 ? QByteArray() : text.sliced(end + 1).toByteArray();
}

qsizetype ValueStart(const QByteArray& content)
{
    const QByteArrayView text = Seen(content);
    qsizetype at = NameEnd(text);
    if (at < 0)
        return -1;
    bool quoted = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '"')
            quoted = !quoted;
        else if (!quoted && text[at] == ':')
            return at + 1;
    }
    return -1;
}

QList<QByteArray> SplitValues(const QByteArray& content, int most)
{
    static const QList<QByteArray> listed{"EXDATE", "RDATE", "CATEGORIES", "RESOURCES", "FREEBUSY"};
    if (content.count(',') < most)
        return {};
    const qsizetype start = ValueStart(content);
    if (start < 0 || !listed.contains(NameOf(content)))
        return {};
    // What the library would read of it: up to its first NUL. Values are parted by commas that
    // no backslash escapes.
    const QByteArray text = Seen(content).toByteArray();
    QList<QByteArray> lines;
    const QByteArray head = text.left(start);
    qsizetype from = start;
    int values = 0;
    for (qsizetype at = start; at <= text.size(); ++at) {
        if (at + 1 < text.size() && text[at] == '\\') {
            ++at;
            continue;
        }
        if (at < text.size() && text[at] != ',')
            continue;
        if (++values == most || at >= text.size()) {
            lines.append(head + text.mid(from, at - from));
            from = at + 1;
            values = 0;
        }
    }
    return lines;
}

} // namespace mailclient::ics
