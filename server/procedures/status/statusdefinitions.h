#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_InsertUpdateStatuses: the organisation's status definitions.
//   save, sixteen values: <StatusSys|NULL>, <Status>, <StatusTypeSys>, <OrganizationSys>, <Paid>,
//     NULL, <ColorCode>, NULL, NULL, <DefaultReturnTime>, <DefaultReturnTimeDuration|NULL>,
//     <DefaultReturnTimeCustomizable>, <Counter>, <CounterCustomizable>, <CounterColorCode>,
//     <RequireComment>: a NULL key adds a status, else the live one is updated. A name (trimmed)
//     of another live status of the organisation, in any case, saves nothing: StatusExists 1.
//     Else StatusExists 0, Success 1 and the StatusSys.
//   delete, nine values: <StatusSys>, seven NULLs, 1: the definition retired (history and
//     current statuses keep it), Success 1.
// A locked status (ColumnLocked) is never deleted and keeps its type; a locked In status also
// keeps its return time and counter. The last live status of a type is neither deleted nor given
// another type. Refused: StatusExists 0, Success 0.
Procedure InsertUpdateStatuses();

} // namespace qvserver::procedures
