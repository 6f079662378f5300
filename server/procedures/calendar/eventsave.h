#pragma once

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Recordset.h"

namespace qvserver::procedures
{

// qv_InsertUpdateEvents actions 1 (a new event) and 2 (an update of the event EventSys), as
// the event wizard sends them: in the session's organisation, as the session's user and
// contact. The booked resources must be current; a resource another event books at some moment
// of the event's span answers ConflictRowset and stores nothing. With the future-status flag
// the attendees get the event's status for its span (see eventsave.cpp). One row, EventSys.
rowset::Recordset SaveEvent(ProcedureContext& context, const Arguments& arguments);

} // namespace qvserver::procedures
