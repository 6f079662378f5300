#include "QVCalendarItem.h"

#include "IcsCalendar.h"
#include "MailSyncTrace.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "RegionalDateTime.h"
#include "UncarriedCharacters.h"

#include <QLocale>
#include <cmath>

namespace
{

// The busy codes of the two clients.
qint16 OutlookBusy(mailclient::Busy busy)
{
    switch (busy) {
    case mailclient::Busy::Free:
        return 0;
    case mailclient::Busy::Tentative:
        return 1;
    case mailclient::Busy::Busy:
        return 2;
    case mailclient::Busy::OutOfOffice:
        return 3;
    }
    return 2;
}

qint16 GroupWiseBusy(mailclient::Busy busy)
{
    switch (busy) {
    case mailclient::Busy::Free:
        return 0;
    case mailclient::Busy::Busy:
        return 1;
    case mailclient::Busy::OutOfOffice:
        return 2;
    case mailclient::Busy::Tentative:
        return 3;
    }
    return 1;
}

} // namespace

void QVCalendarItem::FillObjectWithItem(const mailclient::CalendarEvent& objCalendarItem)
{
    const QVSettings& settings = QVMain::Settings();
    EntryID = objCalendarItem.id;
    using mailclient::Sensitivity;
    if (objCalendarItem.sensitivity == Sensitivity::Confidential && settings.MaskConfidentialEvents)
        Subject = QStringLiteral("Confidential Event");
    else if (objCalendarItem.sensitivity == Sensitivity::Private && settings.MaskPrivateEvents)
        Subject = QStringLiteral("Private Event");
    else
        Subject = objCalendarItem.summary;
    if (settings.ShowOutlookLocationInComment && !objCalendarItem.location.isEmpty())
        Subject += QStringLiteral(" (") + objCalendarItem.location + u')';
    ReadClean();
    // The trace shows the subject as masked, never a private one.
    mailsync::Trace(QStringLiteral("QVCalendarItem:FillObjectWithItem - Subject: ") + Subject);
    dateStart = text::RegionalDateTimeText(objCalendarItem.start);
    dateEnd = text::RegionalDateTimeText(objCalendarItem.end);
    Duration = qint32(objCalendarItem.start.secsTo(objCalendarItem.end) / 60);
    CreationTime = objCalendarItem.created;
    LastModificationTime = objCalendarItem.lastModified;
    Categories = objCalendarItem.categories;
    Size = QString::number(objCalendarItem.size);
    BusyStatus = OutlookBusy(objCalendarItem.busy);
}

void QVCalendarItem::FillGroupwiseObjectWithItem(const mailclient::CalendarEvent& objCalendarItem)
{
    EntryID = objCalendarItem.id;
    Subject = QVMain::Settings().MaskPrivateEvents &&
                      objCalendarItem.sensitivity == mailclient::Sensitivity::Private
                  ? QStringLiteral("Private Event")
                  : objCalendarItem.summary;
    ReadClean();
    mailsync::Trace(QStringLiteral("QVCalendarItem:FillGroupwiseObjectWithItem - Subject: ") +
                    Subject);
    dateStart = text::RegionalDateTimeText(objCalendarItem.start);
    dateEnd = text::RegionalDateTimeText(objCalendarItem.end);
    // Minute boundaries between the two texts read back.
    const QDateTime start = text::ParseRegionalDateTime(dateStart);
    const QDateTime end = text::ParseRegionalDateTime(dateEnd);
    const auto minutes = [](const QDateTime& t) { return t.toSecsSinceEpoch() / 60; };
    Duration = qint32(minutes(end) - minutes(start));
    CreationTime = objCalendarItem.created;
    LastModificationTime = objCalendarItem.lastModified;
    BusyStatus = GroupWiseBusy(objCalendarItem.busy);
}

// The id and the subject become texts of statements: what no answer carries (a control
// character a calendar file should not hold) is left out, as the server would refuse it.
void QVCalendarItem::ReadClean()
{
    EntryID = rowset::WithoutUncarried(EntryID);
    Subject = rowset::WithoutUncarried(Subject);
}

QString QVCalendarItem::DurationString() const
{
    if (Duration == 0)
        return QString();
    if (Duration < 60)
        return QString::number(Duration) + QStringLiteral(" minutes");
    if (Duration == 60)
        return QStringLiteral("1 hour");
    // Tenths of an hour, a half going to the even digit.
    const double tenths = std::nearbyint(double(Duration) / 6.0);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(tenths / 10.0, 'g', 15) + QStringLiteral(" hours");
}
