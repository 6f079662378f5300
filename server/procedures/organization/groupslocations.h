#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The organisation's groups and locations, always of the session's organisation. Names are
// trimmed, and unique without regard to case among the live ones.
//
// qv_OrganizationGroupCheckExists <name>,<OrganizationSys>[,<GroupSys>]: one row,
// OrganizationGroupExists 1 and the GroupSys of the live group of that name (the given key
// left out), else 0 and 0. qv_OrganizationLocationCheckExists likewise, with
// OrganizationLocationExists and OrganizationLocationSys.
Procedure OrganizationGroupCheckExists();
Procedure OrganizationLocationCheckExists();

// qv_OrganizationGroupAdd <name>,<description|NULL>,<OrganizationSys>,<UserSys> and
// qv_OrganizationLocationAdd <name>,<OrganizationSys>,<UserSys>: the new key (GroupSys,
// OrganizationLocationSys) and Success 1. An empty or taken name is refused.
Procedure OrganizationGroupAdd();
Procedure OrganizationLocationAdd();

// qv_OrganizationGroupModify <GroupSys>,<name>,<description|NULL>,<OrganizationSys>,<UserSys>
// and qv_OrganizationLocationModify <OrganizationLocationSys>,<name>,<OrganizationSys>,<UserSys>:
// the live record renamed (a NULL description is kept); the key and Success 1.
Procedure OrganizationGroupModify();
Procedure OrganizationLocationModify();

// qv_OrganizationGroupRemove <GroupSys>,<UserSys> and qv_OrganizationLocationRemove
// <OrganizationLocationSys>,<UserSys>: the record retired (its key stays valid for the history,
// its name is free again) and, in the same transaction, the group's memberships or the
// contacts' location dropped. Success 1.
Procedure OrganizationGroupRemove();
Procedure OrganizationLocationRemove();

} // namespace qvserver::procedures
