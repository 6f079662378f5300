#include "IcsLimits.h"

#include <QDir>

namespace mailclient::ics
{

namespace
{

// The last year libical computes a zone's changes for.
constexpr int kLastZoneYear = 2037;

QString ZoneName(icalcomponent* zone)
{
    icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// Why one rule of a zone's observance cannot be used.
QString CheckRule(const QString& zone, const icalrecurrencetype& rule, const icaltimetype& start,
                  Budget& budget)
{
    if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_MONTHLY_RECURRENCE)
        return QStringLiteral("the time zone \"%1\" changes more often than once a month")
            .arg(zone);
    icalrecur_iterator* it = icalrecur_iterator_new(rule, start);
    if (!it)
        return {};
    int changes = 0;
    QString reason;
    for (icaltimetype t = icalrecur_iterator_next(it);
         !icaltime_is_null_time(t) && t.year <= kLastZoneYear; t = icalrecur_iterator_next(it)) {
        if (++changes > kMaxZoneChanges) {
            reason = QStringLiteral("the time zone \"%1\" changes more than %2 times")
                         .arg(zone)
                         .arg(kMaxZoneChanges);
            break;
        }
        if (changes % 1024 == 0 && !budget.InTime())
            break;
    }
    icalrecur_iterator_free(it);
    return reason;
}

} // namespace

bool Budget::InTime()
{
    if (!Refused() && deadline.hasExpired())
        reason = QStringLiteral("reading it takes longer than %1 seconds")
                     .arg(kDeadlineMilliseconds / 1000);
    return !Refused();
}

bool Budget::List()
{
    if (++listed > kMaxListedInstances)
        reason =
            QStringLiteral("more than %1 appointments fall in the range").arg(kMaxListedInstances);
    return !Refused();
}

void CheckZones(icalcomponent* root, Budget& budget)
{
    for (icalcomponent* zone = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT);
         zone; zone = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
        for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
             part; part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            icalproperty* dtstart = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
            if (!dtstart)
                continue;
            const icaltimetype start = icalproperty_get_dtstart(dtstart);
            for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
                 p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
                const QString reason =
                    CheckRule(ZoneName(zone), icalproperty_get_rrule(p), start, budget);
                if (!reason.isEmpty())
                    budget.reason = reason;
                if (budget.Refused())
                    return;
            }
        }
    }
}

QString Refusal(const QString& file, const QString& reason)
{
    return QStringLiteral("The calendar file \"%1\" cannot be used: %2. It was left unchanged.")
        .arg(QDir::toNativeSeparators(file), reason);
}

} // namespace mailclient::ics
