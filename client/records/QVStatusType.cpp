#include "QVStatusType.h"

#include "RecordFill.h"

using namespace recordfill;

void QVStatusType::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("StatusTypeSys"), StatusTypeSys, Integer)
        .Column(QStringLiteral("StatusTypeName"), StatusTypeName, Text)
        .Column(QStringLiteral("OrganizationSys"), OrganizationSys, Integer,
                std::optional<qint32>(-1))
        .Column(QStringLiteral("CurrentValue"), CurrentValue, Byte);
}

void QVStatusType::CopyStatusObject(const QVStatusType& objStatusType)
{
    StatusTypeSys = objStatusType.StatusTypeSys;
    StatusTypeName = objStatusType.StatusTypeName;
    OrganizationSys = objStatusType.OrganizationSys;
}
