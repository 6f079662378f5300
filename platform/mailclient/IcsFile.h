#pragma once

#include "IcsLimits.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <libical/ical.h>

// libical at work on one calendar: the times of its properties as local times, and the
// expansion of its events into the instances of a range.
namespace mailclient::ics
{

// The local time of a DTSTART, DTEND, RECURRENCE-ID, EXDATE or stamp property; a date alone
// is its local midnight. raw, when given, receives the value as written.
QDateTime LocalTime(icalcomponent* root, icalproperty* property, icaltimetype* raw = nullptr);

// A local time as a UTC value for a written property.
icaltimetype UtcTime(const QDateTime& moment);

// One appointment or occurrence of the range.
struct Instance {
    icalcomponent* event = nullptr; // the VEVENT: a single one, a series or a moved occurrence
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    bool recurring = false;
    icaltimetype original{};         // a series member's start as the series writes it
    icalproperty* dtstart = nullptr; // the series' DTSTART (its zone parameter for original)
    QDateTime recurrenceId;          // a moved occurrence: the start it had in the series
};

// Calls visit for every instance starting in [from, to] (toIncluded) or [from, to), unordered. A
// bound on a wall time the clock skips (invalid, its date and time kept) is the moment the gap
// ends; a bound that names no time gives none.
// False when an event could not be read (no start). Stops, with budget's reason set, when a
// series or the range holds more instances than allowed.
bool Expand(icalcomponent* root, const QDateTime& from, const QDateTime& to, bool toIncluded,
            const std::function<void(const Instance&)>& visit, Budget& budget);

// The start the id of each instance names, by its place in instances: its own start; for a moved
// occurrence that starts when another occurrence of its series does, the start it had in the
// series, so that the two ids differ. instances holds every instance of each start it holds.
QList<QDateTime> NamedStarts(const QList<Instance>& instances);

QString Text(const char* text);

} // namespace mailclient::ics
