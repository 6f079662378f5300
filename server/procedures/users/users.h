#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The users of the session's organisation, as the user administration lists, checks, disables
// and enables them. No answer carries a password or its hash.

// qv_GetUserList @OrgSys, @ContactSys (-1: all, or one contact), @SearchName (matched within
// the first, last or user name without regard to case), @CurrentValue (1: enabled users only),
// @blnGuest (1: guests too): one row per user (LastName, FirstName, UserName, CurrentValue,
// Phone, Ext, Fax, Cell, EmailAddress, Position, ContactSys, Pager, UserID, UserPIN,
// MSNAccountName, AIMAccountName, HomeAddress, HomeCity, HomeState, HomeZip, HomePhone,
// HomeFax, HomeEMail, StaticComment, ShowHomeInfo, MobileCarrierSys, UserSys, Guest) by last,
// then first name. Without the administrator's right, only the session's own user.
Procedure GetUserList();
// qv_CheckUserExists <OrganizationSys>,<UserName>,<UserSys|NULL>,<UserID>,<NewUser>,<Password>
// (or named, without the user key): one row, UserIDExists 1 when another user of the
// organisation holds the non-empty User ID, UserExists 1 when another user has the user name
// (names are unique in the installation; the password plays no part). "Another" is any user
// but the one of the key. Without the administrator's right only for one's own key.
Procedure CheckUserExists();
// qv_UsersRemove <UserSys>,<ContactSys>,<OrganizationSys>,<acting UserSys>[,'Enable'|'Disable']:
// disables the user (nothing is deleted; the user's sessions end) or enables it again. Nobody
// disables himself. Answers Result and Success (1).
Procedure UsersRemove();

} // namespace qvserver::procedures
