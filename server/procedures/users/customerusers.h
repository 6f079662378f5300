#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The users of a customer account's organisation, as the account editor lists and changes
// them. Outside the session's own organisation only a provider administrator may; in it, the
// administrator's right still does (and the user administration's rules hold). No answer
// carries a password or its hash.

// The organisation of a user; refuses a user that does not exist.
qint32 OrganizationOfUser(ProcedureContext& context, qint32 userSys);

// The text in Password for a user with a password (every user has one).
inline constexpr char16_t kPasswordMask[] = u"********";

// qv_GetUserList <Org>, NULL, <name|NULL>, <active only>, NULL, NULL, <user name|NULL>, 1,
// <administrators only>, <master administrators only>: the organisation's users (no guests) by
// last, then first name: LastName, FirstName, Administrator, MasterAdmin (1/0), EMailAddress,
// Phone, Ext, UserName, Password (the mask), SecurityGroupList (the group numbers, ", "
// between), UserSys, CurrentValue.
extern const AccountForm kUserListOfAccount;
// qv_UsersRemove <UserSys>, NULL, NULL, <acting UserSys>, 'Enable'|'Disable': Result 1.
extern const AccountForm kUsersRemoveOfAccount;
// qv_UserSecurityGroupsAdd/Remove <UserSys>, <SecurityGroupSys>: Result 1.
extern const AccountForm kUserSecurityGroupsAddOfAccount;
extern const AccountForm kUserSecurityGroupsRemoveOfAccount;
// qv_CheckUserExists NULL|<Org of another organisation>, <UserName>, <UserSys|NULL>, <UserID>,
// <NewUser>, <Password>: UserIDExists (in that organisation), UserExists (the name is another
// user's anywhere).
extern const AccountForm kCheckUserExistsOfAccount;

// UPDATE Users SET Password = 't' WHERE UserSys = n (raw.UserPassword): hashes and stores the
// password. Result 1 when stored, 2 when it is the user's current password (nothing changes),
// 0 when refused. The user himself, an administrator of his organisation holding all his
// rights, or a provider administrator.
Procedure SetUserPassword();

} // namespace qvserver::procedures
