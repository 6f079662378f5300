#pragma once

#include "QVDataAccess.h"

#include <QString>

// The signed-in user's organisation (QVMain::ActiveOrganization).
class QVOrganization
{
public:
    qint32 OrganizationSys = 0;
    QString OrganizationName;
    QString OrganizationDescription;
    bool ChatDisabled = false; // set by the sign-in
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString Zip;
    QString Phone;
    QString Fax;

    // "P" and OrganizationSys, or "N" and its negation when it is negative: P7, N7.
    QString Key() const;
    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // guarded fill
};
