/*
 * Cuts iCalendar bytes into unfolded lines, then reads or rewrites one line at a time as text. A
 * caller walks a file by passing the end of one Line as the start of the next call, and hands its
 * content to the other functions. Names and values are located in the bytes before the first NUL,
 * with one rule for where a name ends, so the readers agree on the parts of a line. The rewriting
 * functions change only what follows the colon that opens the value, so the name and its
 * parameters stay as written. Nothing is kept between calls.
 */
#include "IcsLines.h"

#include <climits>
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
    // The view points into content, so it must not outlive it or a change to it.
    return QByteArrayView(content.constData(), qsizetype(std::strlen(content.constData())));
}

// Where the name ends: the first ';' or ':' past the first character that is not quoted and
// does not follow a backslash; -1 when there is none.
qsizetype NameEnd(QByteArrayView text)
{
    // The search starts at the second character, so ":X:Y" has the name ":X".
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

// Whether a duration (RFC 5545 3.3.6) lasts no time: a sign, P and parts whose numbers are all 0.
bool ZeroDuration(QByteArrayView text)
{
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-'))
        text = text.sliced(1);
    if (text.isEmpty() || (text.front() != 'P' && text.front() != 'p'))
        return false;
    // "PT0S" passes; "PT10M" fails at its 1, and a bare "P" fails for want of a digit.
    bool digit = false;
    for (const char c : text.sliced(1)) {
        if (c == '0')
            digit = true;
        else if (!std::strchr("WDTHMSwdthms", c) || c == '\0')
            return false;
    }
    return digit;
}

} // namespace

// Gives a view into content, without the blanks before the delimiter; empty when there is no
// delimiter.
QByteArrayView NameAsWritten(const QByteArray& content)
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

bool IsName(QByteArrayView written, QByteArrayView name)
{
    return written.size() == name.size() &&
           qstrnicmp(written.data(), name.data(), name.size()) == 0;
}

// "AB\r\n C\r\n" gives the content "ABC" and the end 8. At the end of bytes the content is empty
// and end equals from, so the caller has to stop there.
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
        // A line that starts with a space or tab continues this one; that one character is dropped
        // when it is joined. A lone line feed is never continued.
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
    // At least one character is left by this trimming, even when it is blank.
    while (line.content.size() > 1 && (line.content.back() == '\0' || IsBlank(line.content.back())))
        line.content.chop(1);
    return line;
}

QByteArray NameOf(const QByteArray& content)
{
    return NameAsWritten(content).toByteArray().toUpper();
}

Marker MarkerOfName(QByteArrayView name)
{
    return IsName(name, "BEGIN") ? Marker::Begin : IsName(name, "END") ? Marker::End : Marker::None;
}

Marker MarkerOf(const QByteArray& content)
{
    return MarkerOfName(NameAsWritten(content));
}

// For a line with parameters this starts at the parameters: "A;B=C:D" gives "B=C:D". ValueStart
// finds the value proper.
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
    // A colon inside a quoted parameter does not open the value: in A;X="b:c":d it starts at the
    // d.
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
    // An empty list means there is nothing to split: fewer commas than most make at most that many
    // values.
    if (content.count(',') < most)
        return {};
    const qsizetype start = ValueStart(content);
    if (start < 0)
        return {};
    // What the library would read of it: up to its first NUL. Values are parted by commas that
    // no backslash escapes.
    const QByteArray text = Seen(content).toByteArray();
    QList<QByteArray> lines;
    const QByteArray head = text.left(start);
    qsizetype from = start;
    int values = 0;
    for (qsizetype at = start; at <= text.size(); ++at) {
        // A backslash as the last character is not skipped with a successor, or the loop would
        // pass the end and lose the last values.
        if (at + 1 < text.size() && text[at] == '\\') {
            ++at;
            continue;
        }
        if (at < text.size() && text[at] != ',')
            continue;
        // With most 2, "X:a,b,c" gives "X:a,b" and "X:c"; the end of the text closes a shorter
        // last group.
        if (++values == most || at >= text.size()) {
            lines.append(head + text.mid(from, at - from));
            from = at + 1;
            values = 0;
        }
    }
    return lines;
}

// Lowers a COUNT above INT_MAX to INT_MAX, so 3000000000 becomes 2147483647. Only the first COUNT
// is looked at, and one that is not all digits stays as it is.
void BoundCount(QByteArray& content)
{
    const qsizetype start = ValueStart(content);
    if (start < 0)
        return;
    // The rule's parts, NAME=VALUE, parted by semicolons.
    for (qsizetype from = start; from < content.size();) {
        qsizetype end = content.indexOf(';', from);
        if (end < 0)
            end = content.size();
        const QByteArrayView part(content.constData() + from, end - from);
        const qsizetype equals = part.indexOf('=');
        if (equals >= 0 && IsName(part.first(equals).trimmed(), "COUNT")) {
            const QByteArrayView value = part.sliced(equals + 1).trimmed();
            bool ok = !value.isEmpty();
            for (const char c : value)
                ok = ok && c >= '0' && c <= '9';
            // More digits than INT_MAX has are past it, whatever the long's range.
            if (ok && (value.size() > 10 || value.toLongLong() > INT_MAX))
                content.replace(from + equals + 1, part.size() - equals - 1,
                                QByteArray::number(INT_MAX));
            return;
        }
        from = end + 1;
    }
}

void ZeroPeriodsEnded(QByteArray& content)
{
    const qsizetype start = ValueStart(content);
    if (start < 0 || content.indexOf('/', start) < 0)
        return;
    QList<QByteArray> periods = content.sliced(start).split(',');
    bool changed = false;
    for (QByteArray& period : periods) {
        const qsizetype slash = period.indexOf('/');
        // A period needs a start before its slash, since that start becomes its end:
        // "20240101T090000Z/PT0S" turns into "20240101T090000Z/20240101T090000Z".
        if (slash > 0 && ZeroDuration(QByteArrayView(period).sliced(slash + 1).trimmed())) {
            period = period.left(slash) + '/' + period.left(slash).trimmed();
            changed = true;
        }
    }
    if (changed)
        content = content.left(start) + periods.join(',');
}

} // namespace mailclient::ics
