#include "QVOrganization.h"

#include "RecordFill.h"

using namespace recordfill;

QString QVOrganization::Key() const
{
    return OrganizationSys < 0 ? QStringLiteral("N") + QString::number(-qint64(OrganizationSys))
                               : QStringLiteral("P") + QString::number(OrganizationSys);
}

void QVOrganization::FillObjectWithRecordSet(const RecordsetPtr& rsData)
{
    GuardedFill(rsData)
        .Column(QStringLiteral("OrganizationSys"), OrganizationSys, Integer)
        .Column(QStringLiteral("OrgName"), OrganizationName, TrimmedText)
        .Column(QStringLiteral("OrgDescription"), OrganizationDescription, TrimmedText)
        .Column(QStringLiteral("Address"), Address1, TrimmedText);
}
