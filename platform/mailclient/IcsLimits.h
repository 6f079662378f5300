#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <libical/ical.h>

// What a calendar file may ask of the reader. Each bound is a count, so a file is refused the
// same way on every machine; the deadline only guards against what the counts miss.
namespace mailclient::ics
{

constexpr int kMaxDepth = 10;                // nested components, the VCALENDAR included
constexpr int kMaxZoneChanges = 10000;       // per time-zone rule, up to the zones' last year
constexpr int kMaxSeriesInstances = 100000;  // per recurrence rule, counted from its start
constexpr int kMaxListedInstances = 50000;   // per listing
constexpr int kMaxRuleSteps = 20000;         // per reading: times the rules' iterators try
constexpr int kDeadlineMilliseconds = 10000; // per reading or push

// The work left to one reading or push; reason tells why it stopped.
struct Budget {
    QDeadlineTimer deadline{kDeadlineMilliseconds};
    int listed = 0;
    qint64 steps = 0;
    QString reason;

    bool Refused() const { return !reason.isEmpty(); }
    // False, with the reason set, once the deadline has passed.
    bool InTime();
    // Counts one listed instance; false, with the reason set, past the listing's bound.
    bool List();
};

// Follows a recurrence rule from dtstart, giving take each time in the frame of dtstart until
// take answers false or the rule ends; subject names the rule's owner in a refusal. With near
// (where the times wanted begin, in that frame), a rule without COUNT is followed from there,
// and a rule with COUNT whose instances can be counted (no BY part, or a daily or weekly rule
// of weekdays alone) from its first instance there, the instances before it counted into
// skipped without stepping through them. libical's iterator searches inside one
// call until it finds a time: an hourly, daily or weekly rule is handed an UNTIL at horizon (the
// last time wanted), or sooner where the steps left run out, and is refused when they do; the
// library searches monthly and yearly rules to its last year whatever their UNTIL, so the months
// passed count as steps and a rule that gives no time from its start is refused. False, with
// budget's reason set, when the rule is refused or the budget is spent.
bool FollowRule(icalrecurrencetype rule, const icaltimetype& dtstart, const icaltimetype* near,
                const icaltimetype& horizon, const QString& subject, Budget& budget,
                const std::function<bool(const icaltimetype&)>& take, qint64* skipped = nullptr);

// Whether a daily or weekly rule of weekdays alone does not give dtstart itself (its weekday is
// not named); false for any other rule.
bool StartLeftOut(const icalrecurrencetype& rule, const icaltimetype& dtstart);

// Sets budget's reason when a time zone of root would take more changes than allowed.
void CheckZones(icalcomponent* root, Budget& budget);

// The message of a refused file.
QString Refusal(const QString& file, const QString& reason);

} // namespace mailclient::ics
