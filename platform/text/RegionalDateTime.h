#pragma once

#include <QDateTime>
#include <QString>

// Date-time texts in the user's regional form, as the Windows client wrote them.
//
// Every function here follows QLocale(), the default locale: it is the system locale
// (LANG / LC_ALL) unless a program or a test pins another with QLocale::setDefault().
namespace text
{

// Day zero of the platform's date-times: a time alone is that time on 30 December 1899.
QDate DayZero();

// The local date-time of date and time. A time that the local zone skips (the hour the
// clocks go forward) moves forward by the length of the gap instead of becoming invalid.
QDateTime LocalDateTime(QDate date, QTime time);

// The general date text of a date-time: the locale's short date (with a four-digit year),
// a blank and the long time (without a zone name). The date alone at midnight; the time
// alone on day zero. An invalid date-time gives the empty text.
//   en_US: "4/24/2026 7:01:02 PM", "4/24/2026", "7:05:00 AM"
//   de_DE: "24.04.2026 19:01:02", "24.04.2026", "07:05:00"
QString RegionalDateTimeText(const QDateTime& value);

// The short date (four-digit year), a blank and the long time (no zone name) of a date-time,
// the time at midnight too. An invalid date-time gives the empty text.
//   en_US: "4/24/2026 12:00:00 AM"; de_DE: "24.04.2026 00:00:00"
QString ShortDateLongTimeText(const QDateTime& value);

// Reads a date-time text: what RegionalDateTimeText writes; the locale's short or long date,
// alone or followed by a time with or without seconds, in 12-hour ("7:05 PM", "12:00AM") or
// 24-hour form; a time alone (on day zero); and the ISO forms "yyyy-MM-dd HH:mm[:ss]",
// "yyyy-MM-ddTHH:mm:ss" and "yyyyMMdd HH:mm". Two-digit years read as 1930 to 2029.
// Text that is none of these, or longer than 100 characters once its blanks are simplified,
// gives an invalid QDateTime and *ok = false.
QDateTime ParseRegionalDateTime(const QString& text, bool* ok = nullptr);

} // namespace text
