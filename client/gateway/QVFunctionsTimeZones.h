#pragma once

#include <QDateTime>
#include <QString>

// QVFunctions members: time-zone conversion and month end. Offsets are biases in minutes:
// universal time = local time + bias.
class QVFunctionsTimeZones
{
public:
    // The computer's current bias (daylight saving included); 0 when it cannot be read.
    qint32 GetTimeZoneOffset() const;
    // A server date/time text to a client date-time; the zero date-time (30 December 1899,
    // midnight) for a text that is not a date.
    QDateTime DateOffset(const QString& vtValue) const;
    // A client date/time text to the server's general date text; empty for a text that is not
    // a date.
    QString InverseDateOffset(const QString& vtValue) const;
    // The number of the last day of dDate's month ("28" to "31"); empty on failure.
    QString FindEndOfMonth(const QDateTime& dDate) const;
};
