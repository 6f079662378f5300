#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_CheckResourceAvailability <OrganizationSys>, <EventSys | 0>, <start>, <end>[, <'r1;r2'>]:
// the resources of the list ('' lists none) or, without a list, every current resource of the
// session's organisation, that an event other than EventSys books at some moment from the start
// up to the end (ResourceSys and ResourceName, in name order; no row: nothing conflicts).
Procedure CheckResourceAvailability();

} // namespace qvserver::procedures
