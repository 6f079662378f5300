#include "IcsCalendar.h"

#include "IcsDocument.h"
#include "IcsFile.h"
#include "RegionalDateTime.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cstring>

namespace mailclient
{

namespace
{

QString Address(const char* calAddress)
{
    QString address = ics::Text(calAddress).trimmed();
    if (address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    return address;
}

bool IsUser(const char* calAddress, const QString& userAddress)
{
    return !userAddress.isEmpty() &&
           Address(calAddress).compare(userAddress.trimmed(), Qt::CaseInsensitive) == 0;
}

QString XValue(icalcomponent* event, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return ics::Text(icalproperty_get_x(p)).trimmed();
    }
    return {};
}

Busy BusyOf(icalcomponent* event)
{
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY);
        p && icalproperty_get_transp(p) == ICAL_TRANSP_TRANSPARENT)
        return Busy::Free;
    if (icalcomponent_get_status(event) == ICAL_STATUS_TENTATIVE)
        return Busy::Tentative;
    if (XValue(event, "X-QUORVANE-BUSYSTATUS")
            .compare(QStringLiteral("OOF"), Qt::CaseInsensitive) == 0)
        return Busy::OutOfOffice;
    return Busy::Busy;
}

Sensitivity SensitivityOf(icalcomponent* event)
{
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY);
    if (!p)
        return Sensitivity::Normal;
    switch (icalproperty_get_class(p)) {
    case ICAL_CLASS_PRIVATE:
        return Sensitivity::Private;
    case ICAL_CLASS_CONFIDENTIAL:
        return Sensitivity::Confidential;
    default:
        return Sensitivity::Normal;
    }
}

Response ResponseOf(icalparameter* partstat)
{
    if (!partstat)
        return Response::NeedsAction; // the default of an attendee without one
    switch (icalparameter_get_partstat(partstat)) {
    case ICAL_PARTSTAT_NEEDSACTION:
        return Response::NeedsAction;
    case ICAL_PARTSTAT_ACCEPTED:
        return Response::Accepted;
    case ICAL_PARTSTAT_DECLINED:
        return Response::Declined;
    case ICAL_PARTSTAT_TENTATIVE:
        return Response::Tentative;
    default:
        return Response::Other;
    }
}

void FillMeeting(icalcomponent* event, const QString& userAddress, CalendarEvent& out)
{
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        if (IsUser(icalproperty_get_attendee(p), userAddress)) {
            out.response = ResponseOf(icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER));
            break;
        }
    }
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
        out.meeting = Meeting::Cancelled;
    else if (icalproperty* o = icalcomponent_get_first_property(event, ICAL_ORGANIZER_PROPERTY))
        out.meeting = IsUser(icalproperty_get_organizer(o), userAddress) ? Meeting::Organised
                                                                         : Meeting::Received;
}

QString CategoriesOf(icalcomponent* event)
{
    QStringList values;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_CATEGORIES_PROPERTY))
        values.append(ics::Text(icalproperty_get_categories(p)));
    return values.join(QStringLiteral(", "));
}

qint64 SizeOf(icalcomponent* event)
{
    char* text = icalcomponent_as_ical_string_r(event);
    const qint64 size = text ? qint64(strlen(text)) : 0;
    icalmemory_free_buffer(text);
    return size;
}

QDateTime Stamp(icalcomponent* root, icalcomponent* event, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    return p ? ics::LocalTime(root, p) : QDateTime();
}

} // namespace

Listing ListEvents(const QString& file, const QDateTime& from, const QDateTime& to, bool toIncluded,
                   const QString& userAddress)
{
    Listing listing;
    ics::Document document(file, ics::Document::Use::List);
    icalcomponent* root = document.Calendar();
    if (!root) {
        listing.refusal = document.Refusal();
        return listing;
    }
    // What the instances of one event share, worked out once: a series of many dates would
    // otherwise write its whole text out again for each of them.
    QHash<icalcomponent*, CalendarEvent> shared;
    QList<ics::Instance> instances; // of the events, for their ids
    const auto fill = [&](const ics::Instance& instance) {
        instances.append(instance);
        icalcomponent* e = instance.event;
        auto found = shared.find(e);
        if (found == shared.end()) {
            CalendarEvent event;
            event.uid = ics::Text(icalcomponent_get_uid(e));
            event.summary = ics::Text(icalcomponent_get_summary(e));
            event.location = ics::Text(icalcomponent_get_location(e));
            event.sensitivity = SensitivityOf(e);
            event.busy = BusyOf(e);
            FillMeeting(e, userAddress, event);
            event.created = Stamp(root, e, ICAL_CREATED_PROPERTY);
            event.lastModified = Stamp(root, e, ICAL_LASTMODIFIED_PROPERTY);
            event.categories = CategoriesOf(e);
            event.size = SizeOf(e);
            found = shared.insert(e, event);
        }
        CalendarEvent event = *found;
        event.recurring = instance.recurring;
        event.start = instance.start;
        event.end = instance.end;
        event.allDay = instance.allDay;
        listing.events.append(event);
    };
    const bool complete = ics::Expand(root, from, to, toIncluded, fill, document.Work());
    if (document.Work().Refused()) {
        listing.events.clear();
        listing.refusal = document.Refusal();
        return listing;
    }
    const QList<QDateTime> named = ics::NamedStarts(instances);
    for (qsizetype i = 0; i < listing.events.size(); ++i) {
        CalendarEvent& event = listing.events[i];
        event.id = event.recurring ? OccurrenceId(event.uid, named.at(i)) : event.uid;
    }
    std::stable_sort(
        listing.events.begin(), listing.events.end(),
        [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    listing.outcome =
        complete && !document.EndsInsideComponent() ? Listing::Complete : Listing::Partial;
    return listing;
}

bool IsCalendarFile(const QString& file)
{
    return ics::Document(file).Calendar() != nullptr;
}

QStringList CalendarFiles(const QString& file)
{
    const QDir top = QFileInfo(file).absoluteDir();
    QStringList files;
    QDirIterator it(top.absolutePath(), {QStringLiteral("*.ics")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (top.relativeFilePath(path).count(u'/') <= 3)
            files.append(path);
    }
    files.sort();
    return files;
}

QString DateNumber(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const double number = double(text::DayZero().daysTo(local.date())) +
                          double(local.time().msecsSinceStartOfDay()) / 86400000.0;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(number, 'g', 15);
}

QString OccurrenceId(const QString& uid, const QDateTime& start)
{
    return uid + DateNumber(start);
}

} // namespace mailclient
