#pragma once

#include <QDateTime>
#include <QVector>
#include <optional>

// The paid time of a status history, from its entries in time order: each valid entry ends the
// interval of the entry before it, which counts when that entry was paid. Deleted entries
// (CurrentValue 0) neither end nor start an interval. All times are wall-clock values.
namespace paidtime
{

struct Entry {
    QDateTime timeStamp;
    qint32 paid = 0;
    qint32 currentValue = 1;
};

struct Totals {
    QVector<qint64> rowMinutes; // the interval each entry ended
    qint64 totalMinutes = 0;    // the rows and the closing interval
};

// previousPaid: Paid of the status in force at rangeStart, when there was one. The last paid
// interval, when the last entry is valid (CurrentValue 1), closes at rangeEnd, or at now when
// that is earlier on the same day, and counts one minute more; one entered for later than that
// adds nothing.
Totals Compute(const QVector<Entry>& entries, std::optional<qint32> previousPaid,
               const QDateTime& rangeStart, const QDateTime& rangeEnd, const QDateTime& now);

} // namespace paidtime
