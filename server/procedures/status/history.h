#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The status history of a contact: every change with its time stamp (the server's zone), its
// status, whether that status was paid time then, who made it. Entries changed afterwards are
// marked Modified; deleted ones are kept with CurrentValue 0. Reading needs
// RequireMayReviewHistory, changing RequireMayEditHistory.

// qv_GetPreviousStatus <ContactSys>, <moment>[, <CurrentOnly>]: the entry in force at that
// moment (the latest before it; with CurrentOnly 1, the default, among those not deleted), one
// row with its Paid, or no row.
Procedure GetPreviousStatus();
// qv_GetReportTimeAndAttendance <ContactSys>, <start>, <end>, <OrganizationSys>[, <Guest>]: every
// entry of the contact from start through the end minute, deleted and modified ones included,
// in ascending time order.
Procedure GetReportTimeAndAttendance();
// qv_UpdateStatusHistory <Action>, <StatusHistorySys>, <ContactSys>, <StatusSys>, <time>,
// <comment>, <UserSys>[, <AccountSys>, <LocationSys>]: 1 adds an entry (marked modified), 2
// changes one (marked modified), 3 deletes one (kept, CurrentValue 0). One row, Result 1.
Procedure UpdateStatusHistory();

} // namespace qvserver::procedures
