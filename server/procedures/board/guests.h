#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_SearchGuests <pattern>,<OrganizationSys>,<first>,<last>,<filter>: the organisation's guest
// visits signed in between the two times (the minute of <last> included) whose guest's name
// holds the pattern (its enclosing "%" dropped, any case, other wildcards taken literally);
// filter 2 only those still in, 3 only those signed out, else all. Newest first; a missing
// sign-out time is 1 January 1900.
Procedure SearchGuests();

// qv_UpdateUserID <UserSys>,<UserID> | @UserSys = n, @ResetID = 1: sets a user's ID when no
// other user of the organisation holds it (one row: UserCount, the other holders, and
// UserUpdated 1 or 0), or clears it. Only a guest's, unless the caller is an administrator.
Procedure UpdateUserID();

// qv_GuestLogin @Action = 'OUT', @OrganizationSys, @UserSys, @ContactSys: signs the guest (by
// contact, or by user when the contact is 0) out of every open visit and sets the guest's
// status to the organisation's first Out status. Refuses a contact that is not a guest.
Procedure GuestLogin();

} // namespace qvserver::procedures
