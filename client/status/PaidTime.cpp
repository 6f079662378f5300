#include "PaidTime.h"

#include "StatusTimes.h"

namespace paidtime
{

Totals Compute(const QVector<Entry>& entries, std::optional<qint32> previousPaid,
               const QDateTime& rangeStart, const QDateTime& rangeEnd, const QDateTime& now)
{
    Totals totals;
    qint32 paid = previousPaid.value_or(0);
    QDateTime countingStart = rangeStart;
    for (const Entry& entry : entries) {
        qint64 minutes = 0;
        if (entry.currentValue != 0) {
            if (paid == 1)
                minutes = statustimes::MinutesBetween(countingStart, entry.timeStamp);
            countingStart = entry.timeStamp;
            paid = entry.paid;
        }
        totals.rowMinutes.append(minutes);
        totals.totalMinutes += minutes;
    }
    if (paid == 1 && !entries.isEmpty() && entries.last().currentValue == 1) {
        const QDateTime end = rangeEnd.date() == now.date() && now < rangeEnd ? now : rangeEnd;
        // A paid status entered for later than the end point has not run yet.
        if (countingStart <= end)
            totals.totalMinutes += statustimes::MinutesBetween(countingStart, end) + 1;
    }
    return totals;
}

} // namespace paidtime
