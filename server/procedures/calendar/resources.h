#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The organisation's resources: types at the top or under a type, resources under a type. A
// deleted type or resource is retired with everything beneath it: lists no longer show it,
// while what was booked before keeps naming it. Every key is of the session's organisation.

// qv_GetResourceList <OrganizationSys>: the current types (blnResourceType 1) and resources (0)
// in one rowset: ResourceSys, ParentResourceSys, ResourceTypeSys, ParentResourceTypeSys (0:
// none), ResourceName, ResourceDescription, ModelNumber, SerialNumber, InColorCode,
// OutColorCode, Unavailable.
Procedure GetResourceList();

// qv_InsertUpdateResources <action>, <kind>, <ResourceSys>, <ResourceTypeSys>,
// <OrganizationSys>, <UserSys>, <name>, <description>, <ParentResourceSys>, <model>, <serial>:
// action 1 adds a type (kind 1) under the type in ParentResourceSys (0: the top) or a resource
// (kind 0) under ResourceTypeSys; action 2 edits the name, description, model and serial
// number of the type ResourceTypeSys or the resource ResourceSys; action 3 (four values)
// retires the type with its subtree, or the resource. Texts hold no "|". Answers Result 1,
// ResourceSys and ResourceTypeSys of the node; Result 0 when refused.
Procedure InsertUpdateResources();

// qv_MoveResource @SelectedType = <1 type | 0 resource>, @SelectedSys = <key>,
// @DraggedSys = <type key>: a type to the top (0) or under another type that is not beneath
// it, a resource under a type. Answers Result 1; 0 when refused.
Procedure MoveResource();

} // namespace qvserver::procedures
