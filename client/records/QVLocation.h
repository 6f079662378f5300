#pragma once

#include "QVDataAccess.h"

#include <QString>

// A location of the organisation.
class QVLocation
{
public:
    qint32 OrganizationLocationSys = 0;
    QString LocationName;

    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // guarded fill
};
