#include "QVFunctionsTimeZones.h"

#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "TimeZoneBias.h"

namespace
{

// Moves a date-time by whole minutes on the wall clock (as calendar arithmetic does: a
// daylight-saving change in between does not move the clock time).
QDateTime addWallClockMinutes(const QDateTime& value, qint32 minutes)
{
    const QDateTime naive(value.date(), value.time(), Qt::UTC);
    const QDateTime moved = naive.addSecs(qint64(minutes) * 60);
    return text::LocalDateTime(moved.date(), moved.time());
}

} // namespace

qint32 QVFunctionsTimeZones::GetTimeZoneOffset() const
{
    return tz::Bias(QTimeZone::systemTimeZone(), QDateTime::currentDateTime());
}

QDateTime QVFunctionsTimeZones::DateOffset(const QString& vtValue) const
{
    bool ok = false;
    const QDateTime value = text::ParseRegionalDateTime(vtValue, &ok);
    if (!ok)
        return text::LocalDateTime(text::DayZero(), QTime(0, 0));
    const QVSettings& settings = QVMain::Settings();
    return addWallClockMinutes(value,
                               settings.ServerTimeZoneOffset - settings.ClientTimeZoneOffset);
}

QString QVFunctionsTimeZones::InverseDateOffset(const QString& vtValue) const
{
    bool ok = false;
    const QDateTime value = text::ParseRegionalDateTime(vtValue, &ok);
    if (!ok)
        return QString();
    const QVSettings& settings = QVMain::Settings();
    return text::RegionalDateTimeText(
        addWallClockMinutes(value, settings.ClientTimeZoneOffset - settings.ServerTimeZoneOffset));
}

QString QVFunctionsTimeZones::FindEndOfMonth(const QDateTime& dDate) const
{
    if (!dDate.date().isValid())
        return QString();
    return QString::number(dDate.date().daysInMonth());
}
