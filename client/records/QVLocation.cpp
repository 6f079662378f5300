#include "QVLocation.h"

#include "RecordFill.h"

using namespace recordfill;

void QVLocation::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("OrganizationLocationSys"), OrganizationLocationSys, Integer)
        .Column(QStringLiteral("LocationName"), LocationName, TrimmedText);
}
