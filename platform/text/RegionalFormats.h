#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The QLocale formats behind the regional date-time texts: what they are written with and the
// formats they are read with, in the order they are tried.
namespace text
{

// The locale's short date with a four-digit year.
QString ShortDateFormat(const QLocale& locale);

// The locale's long time without the zone name.
QString LongTimeFormat(const QLocale& locale);

// The formats a date is read with: the short date (four-digit year), the long date, and the
// ISO forms; day, month and hour of one or two digits.
QStringList DateReadFormats(const QLocale& locale);

// The locale's short date with its two-digit year (one or two digits for day and month), tried
// after DateReadFormats; empty where the short date has no two-digit year. Qt reads its years
// as 1900 to 1999.
QString TwoDigitYearReadFormat(const QLocale& locale);

// The formats a time is read with: the locale's long and short times, then 24-hour and 12-hour
// forms with and without seconds.
QStringList TimeReadFormats(const QLocale& locale);

} // namespace text
