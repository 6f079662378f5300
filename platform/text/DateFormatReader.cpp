/*
 * Turns the locale's read formats into token lists once, in the constructor, and then matches
 * texts against them character by character. Each scan ends in Yes, No or Unsure. ReadDate and
 * ReadTime go through the formats in order: No moves on to the next one, while Unsure ends the
 * search with nothing, so that the caller can ask QLocale instead. A needless Unsure therefore
 * costs only time, but a wrong Yes or No would change the result; new cases belong under Unsure
 * unless the parser's answer is certain.
 */
#include "DateFormatReader.h"

#include "RegionalFormats.h"

namespace text
{
namespace
{

// Narrower than QChar::isDigit, which also takes digits of other scripts; Scan's subtraction of
// '0' works for these ten alone.
bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Whether the parser surely refuses `actual` where the format has the literal `expected`:
// between two ASCII characters unless both are letters (the parser may ignore case); an ASCII
// digit or sign for a visible character of another script. The rest (spaces of other kinds,
// marks the parser may skip) is left to the parser.
bool SurelyDiffers(QChar expected, QChar actual)
{
    const bool asciiExpected = expected.unicode() <= 0x7f;
    const bool asciiActual = actual.unicode() <= 0x7f;
    if (asciiExpected && asciiActual)
        return !(IsAsciiLetter(expected) && IsAsciiLetter(actual));
    if (!asciiActual || IsAsciiLetter(actual) || actual == u' ')
        return false;
    return !expected.isSpace() && expected.category() != QChar::Other_Format;
}

} // namespace

// A locale whose zero is not "0" leaves m_usable false, and both read methods then decline before
// they look at a format.
DateFormatReader::DateFormatReader(const QLocale& locale)
    : m_locale(locale), m_am(locale.amText()), m_pm(locale.pmText()),
      m_usable(locale.zeroDigit() == QLatin1String("0"))
{
    for (const QString& format : DateReadFormats(locale))
        m_dateFormats.append(Compile(format));
    const QString twoDigit = TwoDigitYearReadFormat(locale);
    m_hasTwoDigitYear = !twoDigit.isEmpty();
    if (m_hasTwoDigitYear)
        m_twoDigitYearFormat = Compile(twoDigit);
    for (const QString& format : TimeReadFormats(locale))
        m_timeFormats.append(Compile(format));
}

// Splits a format into literals and fields: "d.M.yyyy" becomes a day of 1 to 2 digits, ".", a
// month of 1 to 2 digits, "." and a year of exactly 4. A format that cannot be followed with
// certainty is replaced as a whole by one Other token, which makes Scan answer Unsure at once.
DateFormatReader::Format DateFormatReader::Compile(const QString& format)
{
    Format tokens;
    // Neighbouring literal characters share one token, so a literal is followed by a field or by
    // the end.
    auto literal = [&tokens](QChar c) {
        if (tokens.isEmpty() || tokens.back().kind != Kind::Literal)
            tokens.append(Token{Kind::Literal, 0, 0, QString()});
        tokens.back().literal += c;
    };
    // A single letter takes one or two digits, a doubled one exactly two.
    auto field = [&tokens](Kind kind, qsizetype run) {
        tokens.append(Token{kind, run == 1 ? 1 : 2, 2, QString()});
    };
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // Two quotes in a row stand for one quote character, inside quoted text as well as
            // outside, and leave the quoted state alone.
            if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                literal(c);
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || !c.isLetter()) {
            literal(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        const qsizetype run = end - i;
        switch (c.unicode()) {
        case u'd':
        case u'M':
            if (run <= 2)
                field(c == u'd' ? Kind::Day : Kind::Month, run);
            else
                tokens.append(Token{Kind::Name, 0, 0, QString()});
            break;
        case u'y':
            if (run == 2 || run == 4)
                tokens.append(Token{Kind::Year, int(run), int(run), QString()});
            else
                tokens.append(Token{Kind::Other, 0, 0, QString()});
            break;
        case u'H':
        case u'h':
        case u'm':
        case u's':
            if (run <= 2)
                field(c == u'H'   ? Kind::Hour24
                      : c == u'h' ? Kind::Hour12
                      : c == u'm' ? Kind::Minute
                                  : Kind::Second,
                      run);
            else
                tokens.append(Token{Kind::Other, 0, 0, QString()});
            break;
        case u'A':
        case u'a':
            // The marker may be spelled "AP" or "A" alone. The P is skipped here by moving the
            // end; run was counted before and stays 1.
            if (run == 1 && end < format.size() &&
                (format.at(end) == u'P' || format.at(end) == u'p'))
                ++end;
            tokens.append(Token{run == 1 ? Kind::AmPm : Kind::Other, 0, 0, QString()});
            break;
        // Fractions of seconds ("zzz") and other letters end here, so a text that matches up to
        // such a field is left to the caller.
        default:
            tokens.append(Token{Kind::Other, 0, 0, QString()});
            break;
        }
        i = end;
    }

    bool amPm = false;
    bool hour24 = false;
    for (const Token& token : tokens) {
        amPm = amPm || token.kind == Kind::AmPm;
        hour24 = hour24 || token.kind == Kind::Hour24;
    }
    const Format unsure{Token{Kind::Other, 0, 0, QString()}};
    if (amPm && hour24)
        return unsure;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        // Without an AM/PM marker, Qt reads "h" as an hour from 0 to 23. This needs the whole
        // format, as the marker usually comes after the hour.
        if (token.kind == Kind::Hour12 && !amPm)
            token.kind = Kind::Hour24;
        // Where a field of one or two digits meets another field, the split is the parser's.
        const bool numeric = token.maxDigits > 0;
        // With "Hmm", the text "123" could be 1:23, but a greedy scan would take 12 and then miss
        // a minute digit. Fields of fixed width, as in "yyyyMMdd", have one possible split and
        // pass.
        if (numeric && token.minDigits != token.maxDigits && i + 1 < tokens.size() &&
            tokens[i + 1].kind != Kind::Literal)
            return unsure;
    }
    return tokens;
}

// Reads the marker at *pos. On Yes it moves *pos past the marker and sets fields->pm; otherwise it
// leaves both as they were.
DateFormatReader::Match DateFormatReader::ScanAmPm(QStringView text, qsizetype* pos,
                                                   Fields* fields) const
{
    // Where the two differ in length, the parser also takes what follows the shorter one.
    if (m_am.isEmpty() || m_am.size() != m_pm.size())
        return Match::Unsure;
    // Case is the parser's own business outside ASCII.
    const Qt::CaseSensitivity cs =
        IsAscii(m_am) && IsAscii(m_pm) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QStringView rest = text.mid(*pos);
    const bool am = rest.startsWith(m_am, cs);
    const bool pm = rest.startsWith(m_pm, cs);
    if (am != pm) {
        fields->pm = pm ? 1 : 0;
        *pos += (pm ? m_pm : m_am).size();
        return Match::Yes;
    }
    // Both match when the locale has the same text for morning and afternoon, and then the half of
    // the day cannot be told.
    if (am || rest.isEmpty())
        return am ? Match::Unsure : Match::No;
    // A digit or ASCII sign is refused; a letter, a blank or a character of another script is left
    // to the parser.
    const QChar next = rest.front();
    return IsAsciiDigit(next) || (next.unicode() <= 0x7f && !IsAsciiLetter(next) && next != u' ')
               ? Match::No
               : Match::Unsure;
}

// Walks the tokens with one position in the text. Fields are filled on the way and may be half set
// after No or Unsure, so callers pass a fresh Fields for each format and use it only after Yes.
DateFormatReader::Match DateFormatReader::Scan(const Format& format, QStringView text,
                                               Fields* fields) const
{
    qsizetype pos = 0;
    // The text ends early: the parser refuses it if a field is still to come.
    auto endedAt = [&format](qsizetype index) {
        for (qsizetype i = index; i < format.size(); ++i)
            if (format[i].kind != Kind::Literal)
                return Match::No;
        // Just literals are missing, as with "1.2.2024" against "d.M.yyyy.".
        return Match::Unsure;
    };
    for (qsizetype index = 0; index < format.size(); ++index) {
        const Token& token = format[index];
        switch (token.kind) {
        case Kind::Literal:
            for (QChar expected : token.literal) {
                if (pos >= text.size())
                    return endedAt(index);
                if (text[pos] != expected)
                    return SurelyDiffers(expected, text[pos]) ? Match::No : Match::Unsure;
                ++pos;
            }
            continue;
        case Kind::Name:
            // Names of days and months are not read here; a digit or the end of the text is enough
            // to rule one out.
            return pos >= text.size() || IsAsciiDigit(text[pos]) ? Match::No : Match::Unsure;
        case Kind::Other:
            return Match::Unsure;
        case Kind::AmPm:
            if (const Match amPm = ScanAmPm(text, &pos, fields); amPm != Match::Yes)
                return amPm;
            continue;
        default:
            break;
        }
        if (pos >= text.size())
            return Match::No;
        if (!IsAsciiDigit(text[pos])) {
            const QChar c = text[pos];
            // A blank or a sign before the number is not refused, since the parser may have its
            // own rules for them.
            const bool refused =
                IsAsciiLetter(c) || (c.unicode() <= 0x7f && c != u' ' && c != u'+' && c != u'-');
            return refused ? Match::No : Match::Unsure;
        }
        int value = 0;
        int digits = 0;
        // At most four digits are taken, so value cannot overflow.
        while (digits < token.maxDigits && pos < text.size() && IsAsciiDigit(text[pos])) {
            value = value * 10 + (text[pos].unicode() - u'0');
            ++digits;
            ++pos;
        }
        // Against "H:mm", the text "4:5" ends with one minute digit where two are due.
        if (digits < token.minDigits)
            return Match::No;
        // Out of range: fewer digits would leave a digit where a separator or the end must be.
        switch (token.kind) {
        // With "d.M.yyyy" and "32.1.2024", taking just the 3 would leave the 2 where "." must
        // stand.
        case Kind::Day:
            if (value < 1 || value > 31)
                return Match::No;
            fields->day = value;
            break;
        case Kind::Month:
            if (value < 1 || value > 12)
                return Match::No;
            fields->month = value;
            break;
        case Kind::Year:
            // QDate has no year 0, so "0000" is left to the parser.
            if (token.maxDigits == 4 && value == 0)
                return Match::Unsure;
            // Two digits first land in 1900 to 1999; ReadDate moves the early ones up a century.
            fields->year = token.maxDigits == 2 ? 1900 + value : value;
            break;
        case Kind::Hour24:
            if (value > 23)
                return Match::No;
            fields->hour = value;
            break;
        case Kind::Hour12:
            if (value == 0)
                return Match::Unsure;
            if (value > 12)
                return Match::No;
            fields->hour = value;
            break;
        case Kind::Minute:
        case Kind::Second:
            if (value > 59)
                return Match::No;
            (token.kind == Kind::Minute ? fields->minute : fields->second) = value;
            break;
        default:
            break;
        }
    }
    // Text left over is a No: "24.4.2026 19:01" is not a date, and the caller can go on to split
    // it at the blank.
    return pos == text.size() ? Match::Yes : Match::No;
}

// An empty optional means undecided, while an invalid QDate is a definite "no date"; callers must
// keep the two apart.
std::optional<QDate> DateFormatReader::ReadDate(QStringView text) const
{
    if (!m_usable)
        return std::nullopt;
    for (const Format& format : m_dateFormats) {
        Fields fields;
        switch (Scan(format, text, &fields)) {
        case Match::Yes: {
            const QDate date(fields.year, fields.month, fields.day);
            // The digits fit but the day may not exist, as in "31.4.2026"; later formats are not
            // tried then.
            return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        }
        case Match::No:
            continue;
        // A later format might match, but the parser could accept this earlier one, which would
        // win.
        case Match::Unsure:
            return std::nullopt;
        }
    }
    if (!m_hasTwoDigitYear)
        return QDate();
    Fields fields;
    switch (Scan(m_twoDigitYearFormat, text, &fields)) {
    case Match::Yes: {
        const QDate date(fields.year, fields.month, fields.day);
        // The check is made in the 1900s: "2/29/00" means 29 February 1900, which does not exist,
        // so the reader declines.
        if (!date.isValid())
            return std::nullopt;
        // "29" came as 1929 and becomes 2029; "30" stays 1930.
        return date.year() < 1930 ? date.addYears(100) : date;
    }
    case Match::No:
        return QDate();
    case Match::Unsure:
        break;
    }
    return std::nullopt;
}

std::optional<QTime> DateFormatReader::ReadTime(QStringView text) const
{
    if (!m_usable)
        return std::nullopt;
    for (const Format& format : m_timeFormats) {
        Fields fields;
        switch (Scan(format, text, &fields)) {
        case Match::Yes: {
            int hour = fields.hour;
            // The remainder turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM
            // gives 12 and 7 PM gives 19. Without a marker pm is -1 and the hour stays.
            if (fields.pm >= 0)
                hour = hour % 12 + (fields.pm == 1 ? 12 : 0);
            // Scan has checked the ranges, and seconds stay 0 where the format has none.
            return QTime(hour, fields.minute, fields.second);
        }
        case Match::No:
            continue;
        case Match::Unsure:
            return std::nullopt;
        }
    }
    return QTime();
}

} // namespace text
