#include "TimeZoneBias.h"

namespace tz
{

qint32 Bias(const QTimeZone& zone, const QDateTime& at)
{
    if (!zone.isValid())
        return 0;
    return -zone.offsetFromUtc(at) / 60;
}

} // namespace tz
