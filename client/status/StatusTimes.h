#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

// The one date-time type of the status windows: a wall-clock date and time in the client's zone,
// held as a QDateTime in UTC spec so that adding hours or days never meets a daylight-saving gap.
namespace statustimes
{

// The present moment on the client's wall clock; tests replace the clock (an empty function
// restores the system's).
QDateTime Now();
void SetClock(std::function<QDateTime()> clock);

// The wall-clock value of a date and a time.
QDateTime At(const QDate& date, const QTime& time);

// t plus count intervals of kind "s", "n", "h" or "d" (a day keeps the time of day).
QDateTime AddInterval(const QDateTime& t, const QString& kind, qint32 count);
// The next :00 or :30 strictly after t's minute; the seconds are kept.
QDateTime NextHalfHourMark(const QDateTime& t);
// Minute boundaries crossed from a to b, negative when b is earlier.
qint64 MinutesBetween(const QDateTime& a, const QDateTime& b);
// A return at exactly 00:00 becomes 23:59 of the day before; any other one stays.
QDateTime EndOfDayRule(const QDateTime& t);

// The short date, a blank and "HH:mm" (the returning text of a status); "" for no value.
QString DateMinuteText(const QDateTime& t);
// The local date-time of a wall-clock value, for the gateway's date literals.
QDateTime ToLocal(const QDateTime& t);
// The wall-clock value of any QDateTime (its local date and time).
QDateTime FromLocal(const QDateTime& t);

} // namespace statustimes
