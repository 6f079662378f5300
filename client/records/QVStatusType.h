#pragma once

#include "QVDataAccess.h"

#include <QString>

// A type of status; every status belongs to one (type 1 is the In type).
class QVStatusType
{
public:
    qint32 StatusTypeSys = 0;
    QString StatusTypeName;
    qint32 OrganizationSys = 0; // -1: a type of no single organisation
    quint8 CurrentValue = 0;

    QString Key() const { return QString::number(StatusTypeSys); }
    // Guarded fill; a NULL OrganizationSys gives -1.
    void FillObjectWithRecordSet(const RecordsetPtr& rsData);
    // Copies everything but CurrentValue.
    void CopyStatusObject(const QVStatusType& objStatusType);
};
