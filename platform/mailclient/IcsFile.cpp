#include "IcsFile.h"

#include "RegionalDateTime.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

namespace mailclient::ics
{

namespace
{

// The frame a property's wall time is written in.
struct Zone {
    icaltimezone* ical = nullptr;
    QTimeZone qt;
    bool utc = false;
};

Zone ZoneOf(icalcomponent* root, icalproperty* property, const icaltimetype& t)
{
    Zone zone;
    if (icaltime_is_utc(t)) {
        zone.utc = true;
        return zone;
    }
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!parameter)
        return zone;
    const char* tzid = icalparameter_get_tzid(parameter);
    if (!tzid)
        return zone;
    zone.ical = icalcomponent_get_timezone(root, tzid);
    if (!zone.ical) {
        const QByteArray id(tzid);
        zone.qt = QTimeZone(id);
        if (!zone.qt.isValid())
            zone.qt = QTimeZone(QTimeZone::windowsIdToDefaultIanaId(id));
    }
    return zone;
}

QDateTime InZone(const icaltimetype& t, const Zone& zone)
{
    const QDate date(t.year, t.month, t.day);
    if (t.is_date)
        return text::LocalDateTime(date, QTime(0, 0));
    const QTime time(t.hour, t.minute, t.second);
    if (zone.utc)
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (zone.ical)
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(t, zone.ical));
    if (zone.qt.isValid())
        return QDateTime(date, time, zone.qt).toLocalTime();
    return text::LocalDateTime(date, time);
}

// A local time written in a zone's frame, as the recurrence iterator counts.
icaltimetype InFrame(const QDateTime& moment, const Zone& zone, bool isDate)
{
    QDateTime there = moment;
    if (zone.utc)
        there = moment.toUTC();
    else if (zone.ical)
        return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), isDate, zone.ical);
    else if (zone.qt.isValid())
        there = moment.toTimeZone(zone.qt);
    icaltimetype t = icaltime_null_time();
    t.year = there.date().year();
    t.month = there.date().month();
    t.day = there.date().day();
    if (isDate) {
        t.is_date = 1;
    } else {
        t.hour = there.time().hour();
        t.minute = there.time().minute();
        t.second = there.time().second();
    }
    return t;
}

icaltimetype ValueTime(icalproperty* property)
{
    return icalvalue_get_datetime(icalproperty_get_value(property));
}

bool InRange(const QDateTime& start, const QDateTime& from, const QDateTime& to, bool toIncluded)
{
    return start >= from && (toIncluded ? start <= to : start < to);
}

// The length of an event, from DTEND or DURATION; a date alone without either lasts a day.
struct Length {
    qint64 seconds = 0;
    qint64 days = 0;
};

Length LengthOf(icalcomponent* root, icalcomponent* event, const QDateTime& start, bool allDay)
{
    Length length;
    if (icalproperty* dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const QDateTime end = LocalTime(root, dtend);
        if (allDay)
            length.days = start.date().daysTo(end.date());
        else
            length.seconds = start.secsTo(end);
    } else if (icalproperty* duration =
                   icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        // libical's own sum is an int, which a long duration overflows.
        const icaldurationtype d = icalproperty_get_duration(duration);
        const qint64 seconds =
            (qint64(d.weeks) * 7 * 86400 + qint64(d.days) * 86400 + qint64(d.hours) * 3600 +
             qint64(d.minutes) * 60 + qint64(d.seconds)) *
            (d.is_neg ? -1 : 1);
        if (allDay && seconds % 86400 == 0)
            length.days = seconds / 86400;
        else
            length.seconds = seconds;
    } else if (allDay) {
        length.days = 1;
    }
    return length;
}

// An end before the start (a negative duration, a malformed DTEND read as floating time) is
// the start.
QDateTime EndOf(const QDateTime& start, const Length& length)
{
    const QDateTime end =
        length.days != 0 ? start.addDays(length.days) : start.addSecs(length.seconds);
    return end.isValid() && end >= start ? end : start;
}

QString SeriesName(icalcomponent* event)
{
    return QStringLiteral("the series \"%1\"").arg(Text(icalcomponent_get_uid(event)));
}

// The rule with a UTC UNTIL written as the wall time of the series' own frame, as the iterator
// compares it with the instances: the series ends at that instant, inclusive.
icalrecurrencetype WithUntilInFrame(icalrecurrencetype rule, const icaltimetype& first,
                                    const Zone& zone)
{
    if (icaltime_is_null_time(rule.until) || !icaltime_is_utc(rule.until) || zone.utc ||
        !icaltime_is_valid_time(rule.until))
        return rule;
    const icaltimetype& u = rule.until;
    const QDateTime instant(QDate(u.year, u.month, u.day),
                            u.is_date ? QTime(0, 0) : QTime(u.hour, u.minute, u.second),
                            QTimeZone::utc());
    if (!instant.isValid())
        return rule;
    rule.until = InFrame(instant, zone, first.is_date != 0);
    rule.until.zone = first.zone;
    return rule;
}

void ExpandSeries(icalcomponent* root, icalcomponent* event, icalproperty* dtstart,
                  const QSet<qint64>& moved, const QDateTime& from, const QDateTime& to,
                  bool toIncluded, const std::function<void(const Instance&)>& visit,
                  Budget& budget)
{
    const icaltimetype first = ValueTime(dtstart);
    const Zone zone = ZoneOf(root, dtstart, first);
    const QDateTime seriesStart = InZone(first, zone);
    const bool allDay = first.is_date != 0;
    const Length length = LengthOf(root, event, seriesStart, allDay);

    QSet<qint64> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        excluded.insert(LocalTime(root, p).toSecsSinceEpoch());

    QSet<qint64> seen;
    const auto offer = [&](const icaltimetype& wall, const QDateTime& start) {
        const qint64 key = start.toSecsSinceEpoch();
        if (excluded.contains(key) || moved.contains(key) || seen.contains(key))
            return;
        seen.insert(key);
        if (!InRange(start, from, to, toIncluded))
            return;
        if (!budget.List())
            return;
        Instance instance;
        instance.event = event;
        instance.start = start;
        instance.end = EndOf(start, length);
        instance.allDay = allDay;
        instance.recurring = true;
        instance.original = wall;
        instance.dtstart = dtstart;
        visit(instance);
    };

    // The rules first: what the instances are given to may read the event's properties.
    QList<icalrecurrencetype> rules;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
        rules.append(WithUntilInFrame(icalproperty_get_rrule(p), first, zone));
    // DTSTART always counts as the first instance, whatever the rules and dates give.
    offer(first, seriesStart);
    const QString name = SeriesName(event);
    for (const icalrecurrencetype& rule : rules) {
        if (budget.Refused())
            break;
        // Finer rules can spin inside libical for minutes without giving an instance.
        if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE) {
            budget.reason = name + QStringLiteral(" repeats more often than hourly");
            break;
        }
        // Start near the range; a margin of a day covers the shift between zones.
        const icaltimetype near = InFrame(from.addDays(-1), zone, allDay);
        qint64 instances = 0; // from the series' start; FollowRule counts those it skips
        // A COUNT counts DTSTART even where the rule does not give it, as the library then
        // leaves it out.
        bool startLeftOut = false;
        FollowRule(
            rule, first, &near, InFrame(to.addDays(1), zone, allDay), name, budget,
            [&](const icaltimetype& t) {
                if (instances == 0 && rule.count > 0 && icaltime_compare(t, first) != 0)
                    startLeftOut = true;
                if (startLeftOut && instances + 1 >= rule.count)
                    return false;
                if (++instances > kMaxSeriesInstances) {
                    budget.reason =
                        name + QStringLiteral(" repeats more than %1 times before the range ends")
                                   .arg(kMaxSeriesInstances);
                    return false;
                }
                const QDateTime start = InZone(t, zone);
                if (start > to)
                    return false;
                offer(t, start);
                return !budget.Refused();
            },
            &instances);
    }
    QList<std::pair<icaltimetype, QDateTime>> dates;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        if (!icaltime_is_null_time(t))
            dates.append({t, InZone(t, ZoneOf(root, p, t))});
    }
    for (const auto& [t, start] : dates) {
        if (budget.Refused())
            break;
        offer(t, start);
    }
}

} // namespace

QString Text(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QDateTime LocalTime(icalcomponent* root, icalproperty* property, icaltimetype* raw)
{
    const icaltimetype t = ValueTime(property);
    if (raw)
        *raw = t;
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    return InZone(t, ZoneOf(root, property, t));
}

icaltimetype UtcTime(const QDateTime& moment)
{
    return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), 0,
                                         icaltimezone_get_utc_timezone());
}

bool Expand(icalcomponent* root, const QDateTime& from, const QDateTime& to, bool toIncluded,
            const std::function<void(const Instance&)>& visit, Budget& budget)
{
    bool complete = true;
    // The original starts of moved occurrences, by series.
    QHash<QString, QSet<qint64>> moved;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        if (icalproperty* rid = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY))
            moved[Text(icalcomponent_get_uid(e))].insert(LocalTime(root, rid).toSecsSinceEpoch());
    }
    static const QSet<qint64> none;
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
         e && budget.InTime(); e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icalproperty* dtstart = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
        const QDateTime start = dtstart ? LocalTime(root, dtstart) : QDateTime();
        if (!start.isValid()) {
            complete = false;
            continue;
        }
        const bool series = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY) ||
                            icalcomponent_get_first_property(e, ICAL_RDATE_PROPERTY);
        const bool override = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY);
        if (series && !override) {
            const auto found = moved.constFind(Text(icalcomponent_get_uid(e)));
            ExpandSeries(root, e, dtstart, found != moved.constEnd() ? *found : none, from, to,
                         toIncluded, visit, budget);
            continue;
        }
        if (!InRange(start, from, to, toIncluded))
            continue;
        if (!budget.List())
            break;
        Instance instance;
        instance.event = e;
        instance.start = start;
        instance.allDay = ValueTime(dtstart).is_date != 0;
        instance.end = EndOf(start, LengthOf(root, e, start, instance.allDay));
        instance.recurring = override;
        visit(instance);
    }
    return complete;
}

} // namespace mailclient::ics
