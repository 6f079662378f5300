#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace tz
{

// The zone's bias at the given moment: minutes to add to local time to get universal time
// (UTC+01:00 is -60); 0 for a zone that is not valid.
qint32 Bias(const QTimeZone& zone, const QDateTime& at);

} // namespace tz
