#include "IcsLimits.h"

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace mailclient::ics
{

namespace
{

// The last year libical computes a zone's changes for, and the last its iterator gives.
constexpr int kLastZoneYear = 2037;
constexpr int kLastRuleYear = 2582;
// A month of a monthly rule, or a year of a yearly one, costs the library up to about as long as
// this many steps of a daily rule.
constexpr qint64 kStepsPerPeriod = 3;

QString ZoneName(icalcomponent* zone)
{
    icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
    const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// A wall time counted in seconds, whatever its zone.
qint64 Seconds(const icaltimetype& t)
{
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    return QDateTime(QDate(t.year, t.month, t.day), time, QTimeZone::utc()).toSecsSinceEpoch();
}

// The wall time seconds after the epoch in the frame of like.
icaltimetype AtSeconds(qint64 seconds, const icaltimetype& like)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    icaltimetype t = like;
    t.year = at.date().year();
    t.month = at.date().month();
    t.day = at.date().day();
    if (!t.is_date) {
        t.hour = at.time().hour();
        t.minute = at.time().minute();
        t.second = at.time().second();
    }
    return t;
}

// The values of a BY part; one when it has none.
qint64 Values(const short* part, int size)
{
    int count = 0;
    while (count < size && part[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return std::max(count, 1);
}

bool Has(const short* part)
{
    return part[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// The steps of a monthly or yearly rule from one time to the next: its months or years passed,
// or one for a time in the same period.
qint64 StepsBetween(const icalrecurrencetype& rule, const icaltimetype& from,
                    const icaltimetype& to)
{
    const qint64 periods = rule.freq == ICAL_YEARLY_RECURRENCE
                               ? qint64(to.year - from.year)
                               : qint64(to.year - from.year) * 12 + (to.month - from.month);
    return periods > 0 ? periods * kStepsPerPeriod : 1;
}

// Whether a rule has no BY part, so that its instances lie one interval apart.
bool Plain(const icalrecurrencetype& rule)
{
    return !Has(rule.by_second) && !Has(rule.by_minute) && !Has(rule.by_hour) &&
           !Has(rule.by_day) && !Has(rule.by_month_day) && !Has(rule.by_year_day) &&
           !Has(rule.by_week_no) && !Has(rule.by_month) && !Has(rule.by_set_pos);
}

// Whether a daily or weekly rule's only BY part is BYDAY, of weekdays without a position: a
// fixed number of instances a week.
bool WeekdaysOnly(const icalrecurrencetype& rule)
{
    if ((rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE) ||
        !Has(rule.by_day) || Has(rule.by_second) || Has(rule.by_minute) || Has(rule.by_hour) ||
        Has(rule.by_month_day) || Has(rule.by_year_day) || Has(rule.by_week_no) ||
        Has(rule.by_month) || Has(rule.by_set_pos))
        return false;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
            return false;
    return true;
}

// The weekdays a rule names, as QDate numbers them (1 Monday to 7 Sunday).
QSet<int> Weekdays(const icalrecurrencetype& rule)
{
    QSet<int> days;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        // The library counts from 1 for Sunday.
        const int day = int(icalrecurrencetype_day_day_of_week(rule.by_day[i]));
        if (day >= 1 && day <= 7)
            days.insert(day == 1 ? 7 : day - 1);
    }
    return days;
}

// A stretch of a rule after which its instances repeat, in seconds, and the instances in it
// from a start: one interval and one instance of a rule without BY parts; for a weekly rule of
// weekdays its weeks, each weekday once; for a daily one the least multiple of its interval
// that is whole weeks. No stretch (0 seconds) for any other rule.
struct Cycle {
    qint64 seconds = 0;
    qint64 instances = 0;
};

Cycle CycleOf(const icalrecurrencetype& rule, qint64 period, const icaltimetype& dtstart)
{
    const qint64 interval = std::max<qint64>(rule.interval, 1);
    if (Plain(rule))
        return {period * interval, 1};
    if (!WeekdaysOnly(rule))
        return {};
    const QSet<int> weekdays = Weekdays(rule);
    if (weekdays.isEmpty())
        return {};
    if (rule.freq == ICAL_WEEKLY_RECURRENCE)
        return {period * interval, weekdays.size()};
    const qint64 days = interval % 7 == 0 ? interval : interval * 7;
    const QDate start(dtstart.year, dtstart.month, dtstart.day);
    qint64 instances = 0;
    for (qint64 day = 0; day < days; day += interval)
        instances += weekdays.contains(start.addDays(day).dayOfWeek()) ? 1 : 0;
    return {instances > 0 ? days * 86400 : 0, instances};
}

QString StepsSpent()
{
    return QStringLiteral("its recurrence rules take more than %1 steps to work out")
        .arg(kMaxRuleSteps);
}

// Whether a monthly or yearly rule gives a time from its start; the periods searched count as
// steps.
bool Meets(const icalrecurrencetype& rule, const icaltimetype& dtstart, Budget& budget)
{
    icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
    if (!it)
        return false;
    const icaltimetype t = icalrecur_iterator_next(it);
    icalrecur_iterator_free(it);
    if (icaltime_is_null_time(t))
        return false;
    budget.steps += StepsBetween(rule, dtstart, t);
    if (budget.steps > kMaxRuleSteps)
        budget.reason = StepsSpent();
    return true;
}

// Why one rule of a zone's observance cannot be used.
void CheckRule(const QString& zone, const icalrecurrencetype& rule, const icaltimetype& start,
               Budget& budget)
{
    if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_MONTHLY_RECURRENCE) {
        budget.reason =
            QStringLiteral("the time zone \"%1\" changes more often than once a month").arg(zone);
        return;
    }
    // The changes bound a zone's cost; its steps are not the series'.
    Budget own;
    int changes = 0;
    FollowRule(rule, start, nullptr, start, QStringLiteral("the time zone \"%1\"").arg(zone), own,
               [&](const icaltimetype& t) {
                   if (t.year > kLastZoneYear)
                       return false;
                   if (++changes <= kMaxZoneChanges)
                       return true;
                   budget.reason = QStringLiteral("the time zone \"%1\" changes more than %2 times")
                                       .arg(zone)
                                       .arg(kMaxZoneChanges);
                   return false;
               });
    if (own.Refused() && !budget.Refused())
        budget.reason = own.reason;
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

bool FollowRule(icalrecurrencetype rule, const icaltimetype& dtstart, const icaltimetype* near,
                const icaltimetype& horizon, const QString& subject, Budget& budget,
                const std::function<bool(const icaltimetype&)>& take, qint64* skipped)
{
    if (skipped)
        *skipped = 0;
    qint64 period = 0; // the seconds of one step of an hourly, daily or weekly rule
    qint64 perStep =
        Values(rule.by_second, ICAL_BY_SECOND_SIZE) * Values(rule.by_minute, ICAL_BY_MINUTE_SIZE);
    switch (rule.freq) {
    case ICAL_HOURLY_RECURRENCE:
        period = 3600;
        break;
    case ICAL_DAILY_RECURRENCE:
        period = 86400;
        perStep *= Values(rule.by_hour, ICAL_BY_HOUR_SIZE);
        break;
    case ICAL_WEEKLY_RECURRENCE:
        period = 7 * 86400;
        perStep *= Values(rule.by_hour, ICAL_BY_HOUR_SIZE) * Values(rule.by_day, ICAL_BY_DAY_SIZE);
        break;
    case ICAL_MONTHLY_RECURRENCE:
        // The library takes no monthly rule by day of the year or week number.
        if (Has(rule.by_year_day) || Has(rule.by_week_no))
            return true;
        break;
    case ICAL_YEARLY_RECURRENCE:
        break;
    default:
        return true; // finer rules are refused before they get here
    }
    // Outside these years the library gives no time.
    if (dtstart.year < 0 || dtstart.year > kLastRuleYear)
        return true;

    // Where the iterator starts: a rule without COUNT near the times wanted; a rule with COUNT
    // whose instances repeat in whole stretches (no BY part, or weekdays alone) at the start of
    // the stretch there, the instances before it counted, not stepped.
    icaltimetype first = dtstart;
    const icaltimetype* resume = nullptr;
    if (near && Seconds(*near) > Seconds(dtstart)) {
        const Cycle cycle = period != 0 ? CycleOf(rule, period, dtstart) : Cycle();
        if (rule.count == 0) {
            resume = near;
        } else if (cycle.seconds > 0) {
            const qint64 cycles = (Seconds(*near) - Seconds(dtstart)) / cycle.seconds;
            const qint64 before = cycles * cycle.instances;
            if (before >= rule.count) {
                if (skipped)
                    *skipped = rule.count;
                return true;
            }
            if (skipped)
                *skipped = before;
            first = AtSeconds(Seconds(dtstart) + cycles * cycle.seconds, dtstart);
            rule.count -= int(before);
        }
    }
    const icaltimetype from = resume ? *resume : first;

    const bool searched = period == 0; // monthly or yearly: the library's search is unbounded
    icaltimetype until = icaltime_null_time();
    qint64 untilSeconds = 0;
    bool cut = false; // the UNTIL handed to the library stops where the steps run out
    if (searched) {
        until = rule.until;
        rule.until = icaltime_null_time();
    } else {
        period *= std::max<qint64>(rule.interval, 1);
        const qint64 left = std::max<qint64>(kMaxRuleSteps - budget.steps, 0);
        untilSeconds = std::min(Seconds(horizon), Seconds(from) + left / perStep * period);
        cut = untilSeconds < Seconds(horizon);
        if (icaltime_is_null_time(rule.until) || Seconds(rule.until) > untilSeconds)
            rule.until = AtSeconds(untilSeconds, first);
        else
            cut = false;
    }

    icalrecur_iterator* it = icalrecur_iterator_new(rule, first);
    if (it && resume)
        icalrecur_iterator_set_start(it, *resume);
    if (!it) {
        // A monthly or yearly rule the library searched to its last year for a first time.
        if (searched)
            budget.reason = subject + QStringLiteral(" follows a rule whose parts never meet");
        return !budget.Refused();
    }
    int given = 0;
    bool stopped = false;
    icaltimetype last = from;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        if (searched) {
            budget.steps += StepsBetween(rule, last, t);
            if (budget.steps > kMaxRuleSteps) {
                budget.reason = StepsSpent();
                break;
            }
            if (!icaltime_is_null_time(until) && icaltime_compare(t, until) > 0) {
                stopped = true;
                break;
            }
        }
        last = t;
        ++given;
        if (!take(t) || budget.Refused()) {
            stopped = true;
            break;
        }
        if (given % 1024 == 0 && !budget.InTime())
            break;
    }
    icalrecur_iterator_free(it);
    if (budget.Refused())
        return false;
    const bool counted = rule.count != 0 && given >= rule.count;
    if (searched) {
        // The library also ends a rule past its last year: only one that gives no time at all,
        // followed from its start, never meets.
        if (!stopped && !counted && given == 0 && !(resume && Meets(rule, first, budget)) &&
            !budget.Refused())
            budget.reason = subject + QStringLiteral(" follows a rule whose parts never meet");
    } else {
        const qint64 end = stopped || counted ? Seconds(last) : untilSeconds;
        budget.steps += std::max<qint64>(end - Seconds(from), 0) / period * perStep;
        if (!stopped && !counted && cut)
            budget.reason = StepsSpent();
    }
    return !budget.Refused();
}

bool StartLeftOut(const icalrecurrencetype& rule, const icaltimetype& dtstart)
{
    return WeekdaysOnly(rule) &&
           !Weekdays(rule).contains(QDate(dtstart.year, dtstart.month, dtstart.day).dayOfWeek());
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
                CheckRule(ZoneName(zone), icalproperty_get_rrule(p), start, budget);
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
