#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <libical/ical.h>
#include <memory>

// libical at work on one calendar file: reading, saving, the times of its properties as local
// times, and the expansion of its events into the instances of a range.
namespace mailclient::ics
{

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Root = std::unique_ptr<icalcomponent, ComponentFree>;

// The VCALENDAR of file; null when the file cannot be read or holds no calendar.
Root Read(const QString& file);

// Writes root to file atomically; false when it could not be written.
bool Save(const QString& file, icalcomponent* root);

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
// False when an event could not be read (no start).
bool Expand(icalcomponent* root, const QDateTime& from, const QDateTime& to, bool toIncluded,
            const std::function<void(const Instance&)>& visit);

QString Text(const char* text);

} // namespace mailclient::ics
