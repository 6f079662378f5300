#pragma once

#include "QVDataAccess.h"

#include <QString>

// A weekday row of the server's Days table.
class QVDays
{
public:
    qint32 DaySys = 0;
    QString DayLongName;
    QString DayShortName;

    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // direct fill
};
