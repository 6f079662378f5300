#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetMobileCarriers: every mobile carrier (MobileCarrierSys, MobileCarrierName,
// MobileCarrierEmailDomain), by name.
Procedure GetMobileCarriers();

// The lists the client loads at sign-in (the customers' and the resources' in accounts.h and
// resources.h). Each takes the organisation's key (or, for the contact's groups, the
// contact's), which must be the session's own; each answers what the session's organisation
// holds, in a fixed order.

// qv_GetAvailableStatuses <OrganizationSys>: the current statuses (StatusSys, StatusTypeSys,
// StatusTypeName, Status, ColorSys, ColorCode, StatusPictureLocation, ColumnLocked,
// DefaultReturnTime, DefaultReturnTimeDuration, DefaultReturnTimeCustomizable, Counter,
// CounterCustomizable, CounterColorSys, CounterColorCode, RequireComment, Paid) in their sort
// order, the order the client's menus count on. No colour list or pictures are kept: ColorSys
// and CounterColorSys are 0, StatusPictureLocation empty.
Procedure GetAvailableStatuses();
// qv_GetAvailableStatusTypes <OrganizationSys>: the shared types and the organisation's own
// (StatusTypeSys, StatusTypeName, OrganizationSys NULL for a shared one, CurrentValue).
Procedure GetAvailableStatusTypes();
// qv_GetOrganizationGroups <OrganizationSys>: GroupSys, OrganizationSys, ParentSys (0: top),
// ChildSys (the first child group, 0: none), Name, DESCRIPTION; by name.
Procedure GetOrganizationGroups();
// qv_GetContactGroups <ContactSys>: the contact's groups (GroupSys, GroupName).
Procedure GetContactGroups();
// qv_GetOrganizationLocations <OrganizationSys>: OrganizationLocationSys, LocationName; by name.
Procedure GetOrganizationLocations();
// qv_GetOrganizationOperationHours <OrganizationSys>: OrganizationOperationHourSys, DaySys,
// startTime, endTime (times of day "HH:MM"); by day.
Procedure GetOrganizationOperationHours();
// SELECT * FROM Days ORDER BY DaySys (raw.Days): DaySys, DayLongName, DayShortName.
Procedure GetDays();

} // namespace qvserver::procedures
