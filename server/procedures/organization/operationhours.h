#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_InsertUpdateOrganizationOperationHours <1|2|3>, <OrganizationOperationHourSys>,
// <OrganizationSys>, <DaySys>, <start 'HH:MM'>, <end 'HH:MM'>: the business hours of the
// session's organisation, one row per day. 1 adds (a day that has a row gets it updated), 2
// changes the row of that key, 3 deletes it. Times are times of day as sent, the end after the
// start. One row: OrganizationOperationHourSys and Success 1.
Procedure InsertUpdateOrganizationOperationHours();

} // namespace qvserver::procedures
