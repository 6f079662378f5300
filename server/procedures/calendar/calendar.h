#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The calendars: events of the session's organisation with the resources they book and the
// contacts they invite (calendar.cpp), and company calendars, named lists of contacts whose
// future statuses show together (calendarheaders.cpp). Dates are wall-clock times of the
// server's zone.

// qv_GetEvents <OrganizationSys>, <unused>, <start>, <end>, <EventSys left out | NULL>,
// <'r1;r2' | NULL>[, <unused>]: the organisation's events that overlap the range (an event
// overlaps when it starts by the range's end and ends after its start, or starts inside it), and
// with a resource list only those booking one of the listed resources; NULL (or an empty list)
// filters nothing. In order of their starts, both date pairs (StartDate/DateReturning and
// StartDateTime/EndDateTime), the creator's contact and names, the status the event gives
// (FutureStatus, AutoReturnStatus: keys, 0 for none) and the names of the booked resources and
// the invited contacts (ResourceNameString, ContactNameString: ", "-joined, NULL for none).
Procedure GetEvents();
// qv_InsertUpdateEvents <action>, <EventSys>, ... Actions 1 and 2 save the wizard's event
// (eventsave.h). Action 4 (<OrganizationSys>, <name>, <shown text>, <start>, <end>, <UserSys>)
// moves the event to the new times, keeping its stored name and description, unless another
// event books one of its resources then (the conflict answer of EventBookings.h); action 3
// removes it with its bookings, its invitations and the attendees' future statuses of it that
// are not yet processed. Actions 3 and 4 are for the event's own contact and those who may
// change that contact's future statuses. One row, EventSys of the event (0 when refused).
Procedure InsertUpdateEvents();

// SELECT * FROM Events WHERE EventSys = n (raw.Event), SELECT * FROM EventResources WHERE
// EventSys = n (raw.EventResources), SELECT * FROM EventContacts WHERE EventSys = n
// (raw.EventContacts): the stored event of the session's organisation (the status flag as
// AddFutureStatus, the status keys as FutureStatus and AutoReturnStatus, 0 for none), its
// resources (ResourceSys) and contacts (ContactSys) in the order they were chosen; no row for an
// event of another organisation (eventreads.cpp).
Procedure Event();
Procedure EventResources();
Procedure EventContacts();

// qv_GetCalendarHeaders <OrganizationSys>, <UserSys>: the company calendars the session's user
// may use, their own and the organisation's global ones, by name.
Procedure GetCalendarHeaders();
// qv_GetCalendarDetails <CalendarHeaderSys>: the members (ContactSys) of a calendar the user may
// use.
Procedure GetCalendarDetails();
// qv_GetCalendarDisplay <CalendarHeaderSys>, <start>, <end>: the future statuses shown on the
// company calendar (CompanyCalendar 1) of its members, overlapping the range as
// qv_GetFutureStatuses reads them; the FutureStatuses rowset.
Procedure GetCalendarDisplay();
// qv_InsertUpdateCalendarHeaders <CalendarHeaderSys | -1>, <OrganizationSys>, <UserSys>, <name>,
// <global>, <action>: action 1 creates (-1) or saves the calendar, 0 deletes it by its key. A
// global calendar, and making one, needs the administrator's right; another calendar only its
// owner changes. A name that repeats one of the user's own or the organisation's global
// calendars (without regard to case; for a global one, any calendar of the organisation) is
// refused with CalHeaderExists 1. One row: CalHeaderExists (0 done), CalendarHeaderSys.
Procedure InsertUpdateCalendarHeaders();
// qv_InsertUpdateCalendarDetails <CalendarHeaderSys>, <'12|40|'>: toggles the membership of
// each listed contact of the organisation (a repeated key once; others' contacts are passed
// over), with the rights of a header change. One row, Result 1.
Procedure InsertUpdateCalendarDetails();

} // namespace qvserver::procedures
