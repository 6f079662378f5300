#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_SetStatus with its ten named arguments: the contact's new current status and a history
// entry, in one transaction, for a contact the session may change (its own; any of the
// organisation with rights::OrganizationStatusAndCalendar; one sharing a group with
// rights::GroupStatusChanges).
Procedure SetStatus();

// qv_InsertUpdateStaticComment <UserSys>,<ContactSys>,<comment>: the receptionist comment of a
// contact with a current status, for administrators and organisation-wide status managers, and
// for one's own contact where the organisation has AllowReceptionistCommentEdit on. One row,
// Result 1.
Procedure InsertUpdateStaticComment();

// qv_GetContactStatus <ContactSys>,<ClientTimeZoneOffset>: one row of the board's shape for a
// contact of the caller's organisation: the contact's columns, its status definition's, and its
// current status with the return time in the client's zone (the offset is the client's bias in
// minutes) and the time of the update in the server's.
Procedure GetContactStatus();

} // namespace qvserver::procedures
