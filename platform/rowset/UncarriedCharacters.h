#pragma once

#include <QChar>
#include <QString>

namespace rowset
{

// A UTF-16 code unit that no answer can carry wherever it stands: the C0 controls but tab, LF
// and CR, and the noncharacters U+FFFE and U+FFFF (XML has no form for them). The writer drops
// them (and a surrogate that is not half of a pair); the server refuses a text that holds one,
// so what is stored is what an answer shows.
constexpr bool IsUncarried(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

constexpr bool IsUncarried(QChar c)
{
    return IsUncarried(c.unicode());
}

// The code unit as it is named to the user: "U+000B".
inline QString CodePointName(QChar c)
{
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
}

// The text as an answer would show it: without what no answer carries.
inline QString WithoutUncarried(QString text)
{
    text.removeIf([](QChar c) { return IsUncarried(c); });
    return text;
}

} // namespace rowset
