#include "RegionalDateTime.h"

#include <QLocale>
#include <QStringList>
#include <functional>

namespace text
{
namespace
{

// Rewrites each run of one pattern letter outside quoted literals of a QLocale format.
QString MapRuns(const QString& format, const std::function<QString(QChar, qsizetype)>& map)
{
    QString result;
    result.reserve(format.size() + 4);
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        QChar c = format.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        if (quoted || !c.isLetter()) {
            result += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        result += map(c, end - i);
        i = end;
    }
    return result;
}

QString Run(QChar c, qsizetype count)
{
    return QString(count, c);
}

// A two-digit year is written with four digits, so that the text reads back to the same year.
QString WithFourDigitYear(const QString& format)
{
    return MapRuns(format, [](QChar c, qsizetype n) {
        return c == u'y' && n == 2 ? QStringLiteral("yyyy") : Run(c, n);
    });
}

// The long time without the zone name that QLocale adds and Windows does not.
QString WithoutZone(const QString& format)
{
    QString result =
        MapRuns(format, [](QChar c, qsizetype n) { return c == u't' ? QString() : Run(c, n); });
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result.trimmed();
}

// Day, month and hour of one or two digits, for reading.
QString Relaxed(const QString& format)
{
    return MapRuns(format, [](QChar c, qsizetype n) {
        bool shortened = n == 2 && (c == u'd' || c == u'M' || c == u'H' || c == u'h');
        return Run(c, shortened ? 1 : n);
    });
}

bool HasTwoDigitYear(const QString& format)
{
    bool found = false;
    MapRuns(format, [&found](QChar c, qsizetype n) {
        found = found || (c == u'y' && n == 2);
        return QString();
    });
    return found;
}

QString ShortDateFormat(const QLocale& locale)
{
    return WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeFormat(const QLocale& locale)
{
    return WithoutZone(locale.timeFormat(QLocale::LongFormat));
}

void AddUnique(QStringList& list, const QString& format)
{
    if (!list.contains(format))
        list.append(format);
}

QDate ReadDate(const QLocale& locale, const QString& text)
{
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QStringList formats;
    AddUnique(formats, Relaxed(WithFourDigitYear(shortFormat)));
    AddUnique(formats, Relaxed(locale.dateFormat(QLocale::LongFormat)));
    AddUnique(formats, QStringLiteral("yyyy-M-d"));
    AddUnique(formats, QStringLiteral("yyyyMMdd"));
    for (const QString& format : formats) {
        QDate date = locale.toDate(text, format);
        if (date.isValid())
            return date;
    }
    if (HasTwoDigitYear(shortFormat)) {
        QDate date = locale.toDate(text, Relaxed(shortFormat));
        if (date.isValid() && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return {};
}

QTime ReadTime(const QLocale& locale, const QString& text)
{
    QStringList formats;
    AddUnique(formats, Relaxed(LongTimeFormat(locale)));
    AddUnique(formats, Relaxed(locale.timeFormat(QLocale::ShortFormat)));
    for (const char* format :
         {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "H:mm:ss.zzz"})
        AddUnique(formats, QString::fromLatin1(format));
    for (const QString& format : formats) {
        QTime time = locale.toTime(text, format);
        if (time.isValid())
            return time;
    }
    return {};
}

QDateTime Read(const QString& raw)
{
    QString text = raw.simplified();
    if (text.isEmpty())
        return {};
    // ISO "yyyy-MM-ddTHH:mm:ss": the same as with a blank between date and time.
    if (text.size() > 10 && text.at(10) == u'T' && text.at(4) == u'-')
        text[10] = u' ';

    const QLocale locale;
    if (QDate date = ReadDate(locale, text); date.isValid())
        return LocalDateTime(date, QTime(0, 0));
    if (QTime time = ReadTime(locale, text); time.isValid())
        return LocalDateTime(DayZero(), time);
    // A date, a blank and a time; the date part may hold blanks itself (long dates).
    for (qsizetype blank = text.lastIndexOf(u' '); blank > 0;
         blank = text.lastIndexOf(u' ', blank - 1)) {
        QTime time = ReadTime(locale, text.mid(blank + 1));
        if (!time.isValid())
            continue;
        if (QDate date = ReadDate(locale, text.left(blank)); date.isValid())
            return LocalDateTime(date, time);
    }
    return {};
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

QDateTime ParseRegionalDateTime(const QString& text, bool* ok)
{
    QDateTime result = Read(text);
    if (ok)
        *ok = result.isValid();
    return result;
}

} // namespace text
