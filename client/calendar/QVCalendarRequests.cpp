#include "QVCalendarRequests.h"

#include "RegionalDateTime.h"
#include "modOutlookCalendar.h"

namespace
{

QVCalendarRequests*& Installed()
{
    static QVCalendarRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVCalendarRequests::Install(QVCalendarRequests* requests)
{
    Installed() = requests;
}

QVCalendarRequests& QVCalendarRequests::Current()
{
    static QVCalendarRequests fallback;
    return Installed() ? *Installed() : fallback;
}

QString QVCalendarRequests::SyncToOutlook(const QDateTime& start, const QDateTime& end,
                                          const QString& strStatus, const QString& strComment,
                                          const QString& strEntryID, bool blnDelete)
{
    QString entryID = strEntryID;
    return modOutlookCalendar::SyncToOutlook(
        blnDelete ? QString() : text::RegionalDateTimeText(start),
        blnDelete ? QString() : text::RegionalDateTimeText(end), strStatus, strComment, entryID,
        blnDelete);
}

QString QVCalendarRequests::SyncToGroupWise(const QDateTime& start, const QDateTime& end,
                                            const QString& strStatus, const QString& strComment,
                                            const QString& strEntryID, bool blnDelete)
{
    QString entryID = strEntryID;
    return modOutlookCalendar::SyncToGroupWise(
        blnDelete ? QString() : text::RegionalDateTimeText(start),
        blnDelete ? QString() : text::RegionalDateTimeText(end), strStatus, strComment, entryID,
        blnDelete);
}
