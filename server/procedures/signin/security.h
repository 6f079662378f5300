#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetUserSecurityObjects <UserSys>, <OrganizationSys>: the security object numbers the
// session's user holds (SecurityObjectSys, one row each, ascending). Only the session's own
// user and organisation may be named.
Procedure GetUserSecurityObjects();

} // namespace qvserver::procedures
