#include "QVResource.h"

#include "RecordFill.h"

QString QVResource::Key() const
{
    return ResourceType == 1 ? QStringLiteral("T") + QString::number(ResourceTypeSys)
                             : QStringLiteral("R") + QString::number(ResourceSys);
}

void QVResource::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    recordfill::DirectFill(rsData)
        .Byte(QStringLiteral("blnResourceType"), ResourceType)
        .Long(QStringLiteral("ResourceSys"), ResourceSys)
        .Long(QStringLiteral("ParentResourceSys"), ParentResourceSys)
        .Long(QStringLiteral("ResourceTypeSys"), ResourceTypeSys)
        .Long(QStringLiteral("ParentResourceTypeSys"), ParentResourceTypeSys)
        .Str(QStringLiteral("ResourceName"), ResourceName)
        .Str(QStringLiteral("ResourceDescription"), ResourceDescription)
        .Str(QStringLiteral("ModelNumber"), ModelNumber)
        .Str(QStringLiteral("SerialNumber"), SerialNumber)
        .Str(QStringLiteral("InColorCode"), InColorCode)
        .Str(QStringLiteral("OutColorCode"), OutColorCode)
        .Byte(QStringLiteral("Unavailable"), Unavailable);
}
