#pragma once

#include "QVDataAccess.h"

#include <QString>

// A node of the organisation's resource list: a resource type, or a resource (a room, a
// projector, ...).
class QVResource
{
public:
    quint8 ResourceType = 0; // 1 for a resource type, 0 for a resource
    qint32 ResourceSys = 0;
    qint32 ParentResourceSys = 0;
    qint32 ResourceTypeSys = 0;
    qint32 ParentResourceTypeSys = 0;
    QString ResourceName;
    QString ResourceDescription;
    QString ModelNumber;
    QString SerialNumber;
    QString InColorCode;  // six hexadecimal digits: "Available"
    QString OutColorCode; // six hexadecimal digits: "In Use"
    quint8 Unavailable = 0;

    // "T<ResourceTypeSys>" for a resource type, "R<ResourceSys>" for a resource.
    QString Key() const;
    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // direct fill
};
