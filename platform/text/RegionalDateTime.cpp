#include "RegionalDateTime.h"

#include "DateFormatReader.h"
#include "RegionalFormats.h"

#include <QLocale>
#include <optional>

namespace text
{
namespace
{

QDate ReadDate(const QLocale& locale, const QString& text)
{
    for (const QString& format : DateReadFormats(locale)) {
        QDate date = locale.toDate(text, format);
        if (date.isValid())
            return date;
    }
    if (const QString twoDigit = TwoDigitYearReadFormat(locale); !twoDigit.isEmpty()) {
        QDate date = locale.toDate(text, twoDigit);
        if (date.isValid() && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return {};
}

QTime ReadTime(const QLocale& locale, const QString& text)
{
    for (const QString& format : TimeReadFormats(locale)) {
        QTime time = locale.toTime(text, format);
        if (time.isValid())
            return time;
    }
    return {};
}

// The order a text is read in: the whole as a date, the whole as a time, then a date and a
// time split at each blank from the last (the date part may hold blanks itself, as long dates
// do). readDate and readTime give an invalid value for no match and nothing where they
// decline, and so does this.
template <class DateOf, class TimeOf>
std::optional<QDateTime> ReadInOrder(const QString& text, DateOf readDate, TimeOf readTime)
{
    const std::optional<QDate> whole = readDate(QStringView(text));
    if (!whole)
        return std::nullopt;
    if (whole->isValid())
        return LocalDateTime(*whole, QTime(0, 0));
    const std::optional<QTime> wholeTime = readTime(QStringView(text));
    if (!wholeTime)
        return std::nullopt;
    if (wholeTime->isValid())
        return LocalDateTime(DayZero(), *wholeTime);
    for (qsizetype blank = text.lastIndexOf(u' '); blank > 0;
         blank = text.lastIndexOf(u' ', blank - 1)) {
        const std::optional<QTime> time = readTime(QStringView(text).mid(blank + 1));
        if (!time)
            return std::nullopt;
        if (!time->isValid())
            continue;
        const std::optional<QDate> date = readDate(QStringView(text).left(blank));
        if (!date)
            return std::nullopt;
        if (date->isValid())
            return LocalDateTime(*date, *time);
    }
    return QDateTime();
}

// The reader of the default locale, made again when the default changes.
const DateFormatReader& ReaderOfDefaultLocale()
{
    thread_local std::optional<DateFormatReader> reader;
    const QLocale locale;
    if (!reader || reader->Locale() != locale)
        reader.emplace(locale);
    return *reader;
}

// Longer than any date-time text of any locale: such a text is no date, and it is never handed
// to the locale's parser, whose time grows with the text's length.
constexpr qsizetype kLongestText = 100;

QDateTime Read(const QString& raw)
{
    if (raw.size() > kLongestText * 2)
        return {};
    QString text = raw.simplified();
    if (text.size() > kLongestText)
        return {};
    if (text.isEmpty())
        return {};
    // ISO "yyyy-MM-ddTHH:mm:ss": the same as with a blank between date and time.
    if (text.size() > 10 && text.at(10) == u'T' && text.at(4) == u'-')
        text[10] = u' ';

    const DateFormatReader& reader = ReaderOfDefaultLocale();
    const std::optional<QDateTime> quick = ReadInOrder(
        text, [&reader](QStringView part) { return reader.ReadDate(part); },
        [&reader](QStringView part) { return reader.ReadTime(part); });
    if (quick)
        return *quick;
    const QLocale& locale = reader.Locale();
    return *ReadInOrder(
        text,
        [&locale](QStringView part) {
            return std::optional<QDate>(ReadDate(locale, part.toString()));
        },
        [&locale](QStringView part) {
            return std::optional<QTime>(ReadTime(locale, part.toString()));
        });
}

} // namespace

QDate DayZero()
{
    return QDate(1899, 12, 30);
}

QDateTime LocalDateTime(QDate date, QTime time)
{
    QDateTime result(date, time);
    if (!result.isValid() && date.isValid() && time.isValid()) {
        // In a skipped hour: count the time on from the start of the day, across the gap.
        result = date.startOfDay().addMSecs(time.msecsSinceStartOfDay());
    }
    return result;
}

QString RegionalDateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QLocale locale;
    const QDate date = value.date();
    const QTime time = value.time();
    if (date == DayZero())
        return locale.toString(time, LongTimeFormat(locale));
    QString text = locale.toString(date, ShortDateFormat(locale));
    if (time.msecsSinceStartOfDay() != 0)
        text += u' ' + locale.toString(time, LongTimeFormat(locale));
    return text;
}

QString ShortDateLongTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QLocale locale;
    return locale.toString(value.date(), ShortDateFormat(locale)) + u' ' +
           locale.toString(value.time(), LongTimeFormat(locale));
}

QDateTime ParseRegionalDateTime(const QString& text, bool* ok)
{
    QDateTime result = Read(text);
    if (ok)
        *ok = result.isValid();
    return result;
}

} // namespace text
