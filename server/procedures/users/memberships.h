#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// What a user belongs to, as the user administration shows and changes it: the contact's one
// location, its groups, the user's security groups. The reads are any session's, of its own
// organisation; each write needs the administrator's right and answers Success (1).

// qv_GetContactLocation <ContactSys>: the contact's location (LocationName,
// OrganizationLocationSys), no row without one.
Procedure GetContactLocation();
// qv_GetUserSecurityGroups <UserSys>,<ContactSys>,<OrganizationSys>: the user's security
// groups (SecurityGroup, SecurityGroupSys).
Procedure GetUserSecurityGroups();
// qv_GetAvailableSecurityGroups <OrganizationSys>, -1, -1, <intranet>: the security groups
// (SecurityGroup, SecurityGroupSys); the master administrators' only to a master administrator.
Procedure GetAvailableSecurityGroups();

// UPDATE Contacts SET OrganizationLocationSys = n|NULL WHERE OrganizationSys = n AND
// ContactSys = n (raw.ContactLocation): the contact's one location, or none.
Procedure SetContactLocation();
// qv_ContactGroupsAdd/Remove <ContactSys>,<GroupSys>,<UserSys>,<OrganizationSys>: one group
// membership of the contact (the user key is not used).
Procedure ContactGroupsAdd();
Procedure ContactGroupsRemove();
// qv_UserSecurityGroupsAdd/Remove <UserSys>,<SecurityGroupSys>[,<ContactSys>,<acting
// UserSys>,<OrganizationSys>]: one security group of the user, granted or withdrawn only by a
// holder of every right it carries and of every right the user holds; nobody withdraws his own
// administrator or master administrator group. Answers Result and Success (1).
Procedure UserSecurityGroupsAdd();
Procedure UserSecurityGroupsRemove();

} // namespace qvserver::procedures
