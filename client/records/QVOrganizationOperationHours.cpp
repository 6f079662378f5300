#include "QVOrganizationOperationHours.h"

#include "RecordFill.h"
#include "RegionalDateTime.h"

namespace
{

std::optional<QDateTime> DateTimeOf(const QVDataAccess& da, const rowset::Field* value)
{
    bool ok = false;
    const QDateTime parsed = text::ParseRegionalDateTime(da.DBOStr(value), &ok);
    return ok ? std::optional<QDateTime>(parsed) : std::nullopt;
}

} // namespace

void QVOrganizationOperationHours::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData)
        .Long(QStringLiteral("OrganizationOperationHourSys"), OrganizationOperationHourSys)
        .Long(QStringLiteral("DaySys"), DaySys)
        .Converted(QStringLiteral("startTime"), startTime, DateTimeOf)
        .Converted(QStringLiteral("endTime"), endTime, DateTimeOf);
}
