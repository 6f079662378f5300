/*
 * Derives the patterns for writing and reading dates and times from those of QLocale. The
 * rewriting goes through MapRuns, which leaves quoted words alone. The read lists start with the
 * relaxed form of the written pattern, followed by the locale's other pattern and fixed ones;
 * their order matters, because readers take the first format that fits.
 */
#include "RegionalFormats.h"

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
        // A doubled quote flips the flag twice, so it is copied through and the state ends as it
        // was.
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
    // One pass turns four blanks into two, so it repeats until no pair is left.
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result.trimmed();
}

// Day, month and hour of one or two digits, for reading.
QString Relaxed(const QString& format)
{
    return MapRuns(format, [](QChar c, qsizetype n) {
        // "MM/dd/yyyy" becomes "M/d/yyyy", which takes "04" and "4" alike. Names such as "MMMM"
        // keep their length, and so do minutes and seconds.
        bool shortened = n == 2 && (c == u'd' || c == u'M' || c == u'H' || c == u'h');
        return Run(c, shortened ? 1 : n);
    });
}

bool HasTwoDigitYear(const QString& format)
{
    bool found = false;
    // MapRuns serves only to visit the runs here; its result is dropped.
    MapRuns(format, [&found](QChar c, qsizetype n) {
        found = found || (c == u'y' && n == 2);
        return QString();
    });
    return found;
}

// A repeated format keeps its first, higher place: the relaxed "HH:mm:ss" is already the fixed
// "H:mm:ss".
void AddUnique(QStringList& list, const QString& format)
{
    if (!list.contains(format))
        list.append(format);
}

} // namespace

QString ShortDateFormat(const QLocale& locale)
{
    return WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString LongTimeFormat(const QLocale& locale)
{
    return WithoutZone(locale.timeFormat(QLocale::LongFormat));
}

QStringList DateReadFormats(const QLocale& locale)
{
    QStringList formats;
    AddUnique(formats, Relaxed(ShortDateFormat(locale)));
    AddUnique(formats, Relaxed(locale.dateFormat(QLocale::LongFormat)));
    AddUnique(formats, QStringLiteral("yyyy-M-d"));
    AddUnique(formats, QStringLiteral("yyyyMMdd"));
    return formats;
}

QString TwoDigitYearReadFormat(const QLocale& locale)
{
    // Asks the locale directly, since ShortDateFormat has already widened "yy" to "yyyy".
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    return HasTwoDigitYear(shortFormat) ? Relaxed(shortFormat) : QString();
}

QStringList TimeReadFormats(const QLocale& locale)
{
    QStringList formats;
    AddUnique(formats, Relaxed(LongTimeFormat(locale)));
    AddUnique(formats, Relaxed(locale.timeFormat(QLocale::ShortFormat)));
    // The AM/PM forms come with and without a blank, for "7:05 PM" and "12:00AM".
    for (const char* format :
         {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "H:mm:ss.zzz"})
        AddUnique(formats, QString::fromLatin1(format));
    return formats;
}

} // namespace text
