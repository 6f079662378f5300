#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The board's reads, each answering the board's rowset (one row per person: contact, status
// definition, current status, MyFriend) of the session's organisation only, whatever keys
// arrive; dates of the current status in the client's zone (the offset is the client's bias).

// qv_GetUserStatuses <GroupSys>,<ContactSys>,<OrganizationSys>,<UserSys>,<LocationSys>,NULL,
// <offset>: the staff (no guests, nobody disabled), narrowed to a group, a contact and the
// contacts of a location when given (NULL or 0: all).
Procedure GetUserStatuses();

// qv_GetMyFriendsList <UserSys>,<OrganizationSys>,NULL,<offset>: the session user's friends.
Procedure GetMyFriendsList();

// qv_GetResourceStatuses <OrganizationSys>,<ResourceTypeSys>: each resource type's row
// (blnResourceType 1) followed by its resources, of one type or of all (0); Unavailable 1 for
// a resource in use.
Procedure GetResourceStatuses();

// qv_SearchContacts <name>,<OrganizationSys>,<extension>,<UserSys>,<offset>,<all>: the staff
// whose name (first, last, "first last", "last, first") and extension hold the texts, any case,
// wildcards taken literally. <all> 1 searches every enabled organisation not hidden from search,
// for those who may (intranet: an administrator, or anyone when the organisation allows it;
// hosted: a master administrator); for anyone else it searches the own organisation.
Procedure SearchContacts();

// qv_SearchMyCustomers <customer>,<name>,<OrganizationSys>,<extension>,<UserSys>,<offset>: one
// row per representative of each customer whose name holds the text, keyed by
// AccountRepresentativeSys, with the customer in CustomerAccountSys and CustomerAccountName.
Procedure SearchMyCustomers();

// qv_GetContactList <OrganizationSys> [, @Guest = 0|1]: the organisation's enabled staff, or
// its guests with @Guest = 1, in the board's columns, by last and first name.
Procedure GetContactList();

// qv_MyFriendsAdd / qv_MyFriendsRemove <UserSys>,<ContactSys>: the session user's own friends
// list gains or loses a contact of the organisation (adding twice keeps one entry). The second
// key is always the friend's ContactSys.
Procedure MyFriendsAdd();
Procedure MyFriendsRemove();

} // namespace qvserver::procedures
