#include "modQVMainLists.h"

#include "QVAccounts.h"
#include "QVDays.h"
#include "QVGroup.h"
#include "QVLocation.h"
#include "QVOrganizationOperationHours.h"
#include "QVResource.h"
#include "QVStatus.h"
#include "QVStatusType.h"

namespace modQVMain
{

QVCollection<QVStatus>& colAvailableStatuses()
{
    static QVCollection<QVStatus> statuses;
    return statuses;
}

QVCollection<QVStatusType>& colAvailableStatusTypes()
{
    static QVCollection<QVStatusType> types;
    return types;
}

QVCollection<QVGroup>& colAvailableGroups()
{
    static QVCollection<QVGroup> groups;
    return groups;
}

QVCollection<QVLocation>& colAvailableLocations()
{
    static QVCollection<QVLocation> locations;
    return locations;
}

QVCollection<QVAccounts>& colAvailableAccounts()
{
    static QVCollection<QVAccounts> accounts;
    return accounts;
}

QVCollection<QVResource>& colAvailableResources()
{
    static QVCollection<QVResource> resources;
    return resources;
}

QVCollection<QVDays>& colDays()
{
    static QVCollection<QVDays> days;
    return days;
}

QVCollection<QVOrganizationOperationHours>& colOrganizationOperationHours()
{
    static QVCollection<QVOrganizationOperationHours> hours;
    return hours;
}

QString GetDelimitedField(const QString& strText, const QString& strDelimiter, qint32 n)
{
    const qsizetype first =
        strText.isEmpty() || strDelimiter.isEmpty() ? -1 : strText.indexOf(strDelimiter, 1);
    if (first < 0 || n < 1)
        return n <= 1 ? strText : QString();
    // Field boundaries: the delimiters found from the second character on.
    qsizetype start = 0;
    qsizetype end = first;
    for (qint32 field = 1; field < n; ++field) {
        if (end < 0)
            return QString();
        start = end + strDelimiter.size();
        end = strText.indexOf(strDelimiter, start);
    }
    const QString field = end < 0 ? strText.mid(start) : strText.mid(start, end - start);
    return field.trimmed().remove(QLatin1Char('"'));
}

} // namespace modQVMain
