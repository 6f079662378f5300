#pragma once

#include "QVDataAccess.h"
#include "RegionalDateTime.h"

#include <QDateTime>

// The business hours of one weekday.
class QVOrganizationOperationHours
{
public:
    qint32 OrganizationOperationHourSys = 0;
    qint32 DaySys = 0;
    // The zero date-time (30 December 1899, midnight) until filled.
    QDateTime startTime = text::LocalDateTime(text::DayZero(), QTime(0, 0));
    QDateTime endTime = text::LocalDateTime(text::DayZero(), QTime(0, 0));

    // Direct fill; a start or end text that is no date-time leaves the field.
    void FillObjectWithRecordSet(const RecordsetPtr& rsData);
};
