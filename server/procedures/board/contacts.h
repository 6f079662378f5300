#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetContactInformation <ContactSys>: the contact record's columns of one contact of the
// caller's organisation.
Procedure GetContactInformation();

} // namespace qvserver::procedures
