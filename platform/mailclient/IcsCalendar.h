#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The mail client's calendar: a local iCalendar file. Reading expands recurring series
// (overrides and exclusions included); every time comes back as a local time.
namespace mailclient
{

enum class Sensitivity { Normal, Private, Confidential };
enum class Busy { Free, Tentative, Busy, OutOfOffice };
// The meeting state of an appointment for the user whose address was given.
enum class Meeting { None, Organised, Received, Cancelled };
// The user's own answer as an attendee; NoAttendee when the user is not among them.
enum class Response { NoAttendee, NeedsAction, Accepted, Declined, Tentative, Other };

struct CalendarEvent {
    QString uid;
    // What a change or removal names it by: the UID of a single item; for an occurrence, the
    // OccurrenceId of its start, or of the start it had in its series for a moved occurrence
    // that starts when another occurrence of its series does.
    QString id;
    bool recurring = false; // an occurrence of a series (a moved one included)
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    QString summary;
    QString location;
    Sensitivity sensitivity = Sensitivity::Normal;
    Busy busy = Busy::Busy;
    Meeting meeting = Meeting::None;
    Response response = Response::NoAttendee;
    QDateTime created;
    QDateTime lastModified;
    QString categories; // every CATEGORIES value, joined with ", "
    qint64 size = 0;    // the bytes of the event's iCalendar text
};

struct Listing {
    enum Outcome { Complete, Partial, Unreadable };
    Outcome outcome = Unreadable;
    QList<CalendarEvent> events; // by start
    QString refusal;             // Unreadable: why the file is refused, naming it; or empty
};

// The appointments of file starting from `from` up to `to` (with toIncluded, up to and
// including it); a bound on a wall time the clock skips (an invalid QDateTime that keeps its date
// and time) is the moment the gap ends. userAddress decides the meeting state and the response. A
// file missing from a folder that exists is made an empty calendar. A file that asks more of the
// reader than its bounds allow (nesting, time-zone changes, instances of a series or of the range,
// steps of the rules) is refused. Partial: an event without a start, or a file that ends inside a
// component.
Listing ListEvents(const QString& file, const QDateTime& from, const QDateTime& to, bool toIncluded,
                   const QString& userAddress);

// Whether file holds an iCalendar calendar.
bool IsCalendarFile(const QString& file);

// The .ics files under the folder of file, the folder itself and three levels below it.
QStringList CalendarFiles(const QString& file);

// The id of an occurrence: the series' UID followed by its start as a date number (days since
// 30 December 1899, the time as the fraction; 15 significant digits, the locale's separator).
QString OccurrenceId(const QString& uid, const QDateTime& start);
QString DateNumber(const QDateTime& moment);

} // namespace mailclient
