#pragma once

#include "IcsLimits.h"

#include <QDateTime>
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
};

// Calls visit for every instance starting in [from, to] (toIncluded) or [from, to), unordered.
// False when an event could not be read (no start). Stops, with budget's reason set, when a
// series or the range holds more instances than allowed.
bool Expand(icalcomponent* root, const QDateTime& from, const QDateTime& to, bool toIncluded,
            const std::function<void(const Instance&)>& visit, Budget& budget);

QString Text(const char* text);

} // namespace mailclient::ics
