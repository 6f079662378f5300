#pragma once

#include <QDate>
#include <QLocale>
#include <QStringView>
#include <QTime>
#include <QVector>
#include <optional>

// A reader of numeric date and time texts in the read formats of RegionalFormats.h, without
// QLocale's format parser. It gives what QLocale::toDate and QLocale::toTime give over those
// formats in their order; where it cannot be sure of that (names of months or days, quoted
// words, fractions of seconds, impossible dates, unknown characters) it declines.
namespace text
{

class DateFormatReader
{
public:
    explicit DateFormatReader(const QLocale& locale);

    const QLocale& Locale() const { return m_locale; }

    // The date of the first date format that reads the whole text, with two-digit years as
    // 1930 to 2029; an invalid date when none does; nothing when the reader declines.
    std::optional<QDate> ReadDate(QStringView text) const;
    // The time of the first time format that reads the whole text; an invalid time when none
    // does; nothing when the reader declines.
    std::optional<QTime> ReadTime(QStringView text) const;

private:
    enum class Kind {
        Literal,
        Day,
        Month,
        Year,
        Hour24,
        Hour12,
        Minute,
        Second,
        AmPm,
        Name,
        Other
    };
    struct Token {
        Kind kind = Kind::Literal;
        int minDigits = 0;
        int maxDigits = 0;
        QString literal;
    };
    using Format = QVector<Token>;
    enum class Match { Yes, No, Unsure };
    struct Fields {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int pm = -1;
    };

    static Format Compile(const QString& format);
    Match Scan(const Format& format, QStringView text, Fields* fields) const;
    Match ScanAmPm(QStringView text, qsizetype* pos, Fields* fields) const;

    QLocale m_locale;
    QString m_am;
    QString m_pm;
    bool m_usable = false;
    QVector<Format> m_dateFormats;
    Format m_twoDigitYearFormat;
    bool m_hasTwoDigitYear = false;
    QVector<Format> m_timeFormats;
};

} // namespace text
