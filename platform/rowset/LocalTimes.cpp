#include "LocalTimes.h"

#include "RegionalDateTime.h"

#include <limits>

namespace rowset
{
namespace
{

// An hour that is skipped, or in which the offset changes: built value by value.
constexpr int kNoSingleOffset = std::numeric_limits<int>::min();

} // namespace

LocalTimes::LocalTimes()
{
    QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::currentDateTime();
    if (zone.isValid() && zone.offsetFromUtc(now) == now.offsetFromUtc())
        m_zone = zone;
}

int LocalTimes::OffsetOfHour(QDate date, int hour) const
{
    const QDateTime start(date, QTime(hour, 0), m_zone);
    const QDateTime end(date, QTime(hour, 59, 59, 999), m_zone);
    if (!start.isValid() || !end.isValid() || start.offsetFromUtc() != end.offsetFromUtc())
        return kNoSingleOffset;
    return start.offsetFromUtc();
}

QDateTime LocalTimes::At(QDate date, QTime time)
{
    if (!m_zone.isValid())
        return text::LocalDateTime(date, time);
    const qint64 key = date.toJulianDay() * 24 + time.hour();
    auto it = m_offsets.constFind(key);
    if (it == m_offsets.constEnd())
        it = m_offsets.insert(key, OffsetOfHour(date, time.hour()));
    if (*it != kNoSingleOffset)
        return QDateTime(date, time, Qt::OffsetFromUTC, *it);
    const QDateTime exact(date, time, m_zone);
    return exact.isValid() ? exact : text::LocalDateTime(date, time);
}

} // namespace rowset
