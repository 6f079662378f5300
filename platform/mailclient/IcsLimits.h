#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <libical/ical.h>

// What a calendar file may ask of the reader. Each bound is a count, so a file is refused the
// same way on every machine; the deadline only guards against what the counts miss.
namespace mailclient::ics
{

constexpr int kMaxDepth = 10;                // nested components, the VCALENDAR included
constexpr int kMaxZoneChanges = 10000;       // per time-zone rule, up to the zones' last year
constexpr int kMaxSeriesInstances = 100000;  // per recurrence rule, counted from its start
constexpr int kMaxListedInstances = 50000;   // per listing
constexpr int kDeadlineMilliseconds = 10000; // per reading or push

// The work left to one reading or push; reason tells why it stopped.
struct Budget {
    QDeadlineTimer deadline{kDeadlineMilliseconds};
    int listed = 0;
    QString reason;

    bool Refused() const { return !reason.isEmpty(); }
    // False, with the reason set, once the deadline has passed.
    bool InTime();
    // Counts one listed instance; false, with the reason set, past the listing's bound.
    bool List();
};

// Sets budget's reason when a time zone of root would take more changes than allowed.
void CheckZones(icalcomponent* root, Budget& budget);

// The message of a refused file.
QString Refusal(const QString& file, const QString& reason);

} // namespace mailclient::ics
