#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The organisation's payroll types, and the reserved lunch type (key 4) that belongs to none.
// Names are trimmed, never blank and unique regardless of letter case among the organisation's
// live types and the lunch type; a deleted type is hidden, so stored cards keep its name.

// qv_GetPayrollTypes <OrganizationSys>[, <PayrollTypeSys>]: the organisation's live types by
// name, or the one type asked for (the lunch type among them).
Procedure GetPayrollTypes();
// qv_PayrollTypeCheckExists <name>, <OrganizationSys>: PayrollTypeExists 1 when the name is
// taken or blank, else 0.
Procedure PayrollTypeCheckExists();
// qv_InsertUpdatePayrollTypes <PayrollTypeSys | 0>, <OrganizationSys>, <action>, <UserSys>[,
// <name>, <Regular>, <Overtime>, <Doubletime>, <Sick>, <Vacation>, <Holiday>]: action 1 adds
// (key 0) or saves, 0 deletes, as the session's user. Answers PayrollTypeSys and Result (0 when
// refused: the lunch type, a hidden type, a blank or taken name).
Procedure InsertUpdatePayrollTypes();

} // namespace qvserver::procedures
