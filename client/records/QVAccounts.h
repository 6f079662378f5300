#pragma once

#include "QVDataAccess.h"

#include <QString>

// A customer account of the organisation's customer list.
class QVAccounts
{
public:
    qint32 AccountSys = 0;
    QString AccountName;

    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // guarded fill
};
