#include "QVGroup.h"

#include "RecordFill.h"

using namespace recordfill;

void QVGroup::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("GroupSys"), GroupSys, Integer)
        .Column(QStringLiteral("OrganizationSys"), OrganizationSys, Integer)
        .Column(QStringLiteral("ParentSys"), ParentSys, Integer)
        .Column(QStringLiteral("ChildSys"), ChildSys, Integer)
        .Column(QStringLiteral("Name"), Name, TrimmedText)
        .Column(QStringLiteral("DESCRIPTION"), DESCRIPTION, TrimmedText);
}
