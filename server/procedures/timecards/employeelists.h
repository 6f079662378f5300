#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The organisation's named employee lists, shared by its users; names trimmed, never blank and
// unique regardless of letter case. Deleting a list deletes its members with it.

// qv_GetOrganizationEmployeeLists <OrganizationSys>: ListName, OrganizationEmployeeListSys by
// name.
Procedure GetOrganizationEmployeeLists();
// qv_GetOrganizationEmployeeListDetails <OrganizationEmployeeListSys>: the members' ContactSys.
Procedure GetOrganizationEmployeeListDetails();
// qv_InsertUpdateOrganizationEmployeeLists @OrganizationEmployeeListSys = <0 | key>,
// @OrganizationSys, @ListName[, @IgnoreErrors]: adds (0) or renames a list. One row:
// DuplicateExists 1 when another list has the name, else 0 with the list's key; no row when
// refused.
Procedure InsertUpdateOrganizationEmployeeLists();
// qv_DeleteOrganizationEmployeeLists <key>, qv_DeleteOrganizationEmployeeListDetails <key> (the
// members only), qv_InsertOrganizationEmployeeListDetails <key>, <ContactSys>: Result 1 (0 when
// refused).
Procedure DeleteOrganizationEmployeeLists();
Procedure DeleteOrganizationEmployeeListDetails();
Procedure InsertOrganizationEmployeeListDetails();

// qv_GetContactInfoFromList '<ContactSys>,<ContactSys>,…': those contacts of the organisation,
// each once, with the contact columns of the board's rows.
Procedure GetContactInfoFromList();

} // namespace qvserver::procedures
