#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_InsertUpdateUser: adds a user with its contact (the keys NULL or -1; 32 values, or 23
// named) or updates one (35 values): names, work and home details, User ID and PIN, messenger
// names, the receptionist's static comment, the enabled state, the guest flag, the mobile
// carrier. The password is stored as its hash only; an update with an empty one keeps it. An
// add needs the administrator's right, an update too unless it is of the session's own user,
// which then keeps its enabled state and guest flag, and its static comment unless the
// organisation has AllowReceptionistCommentEdit on. Who acts is the session's user. The user
// name must be free in the installation and the User ID in the organisation. Answers Success
// (1), UserSys and ContactSys.
Procedure InsertUpdateUser();

} // namespace qvserver::procedures
