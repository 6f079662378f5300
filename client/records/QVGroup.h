#pragma once

#include "QVDataAccess.h"

#include <QString>

// A contact group of an organisation.
class QVGroup
{
public:
    qint32 GroupSys = 0;
    qint32 OrganizationSys = 0;
    qint32 ParentSys = 0;
    qint32 ChildSys = 0;
    QString Name;
    QString DESCRIPTION;

    // "KEY" and GroupSys: KEY12.
    QString Key() const { return QStringLiteral("KEY") + QString::number(GroupSys); }
    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // guarded fill
};
