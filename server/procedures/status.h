#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_SetStatus with its ten named arguments: the contact's new current status and a history
// entry, in one transaction, for a contact the session may change (its own; any of the
// organisation with rights::OrganizationStatusAndCalendar; one sharing a group with
// rights::GroupStatusChanges).
Procedure SetStatus();

// qv_GetContactStatus <ContactSys>,<ClientTimeZoneOffset>: one row of the board's shape for a
// contact of the caller's organisation: the contact's columns, its status definition's, and its
// current status with the return time in the client's zone (the offset is the client's bias in
// minutes) and the time of the update in the server's.
Procedure GetContactStatus();

} // namespace qvserver::procedures
