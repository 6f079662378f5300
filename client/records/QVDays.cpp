#include "QVDays.h"

#include "RecordFill.h"

void QVDays::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData)
        .Long(QStringLiteral("DaySys"), DaySys)
        .Str(QStringLiteral("DayLongName"), DayLongName)
        .Str(QStringLiteral("DayShortName"), DayShortName);
}
