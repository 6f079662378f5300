#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// A customer's contacts in the organisation (account representatives) and the organisation's
// contact types. Customers, contacts and types are of the session's organisation; the acting
// user is the session's.

// qv_GetAccountRepresentatives <AccountSys>[,<AccountRepresentativeSys>]: the customer's
// representatives (or that one) in their list order: AccountRepresentativeSys,
// RepresentativeName ("Last, First (type)"), ContactSys, AccountRepresentativeTypeSys (0:
// none), Comment.
Procedure GetAccountRepresentatives();

// qv_GetAccountRepresentativeTypes <OrganizationSys>: AccountRepresentativeDescription,
// AccountRepresentativeTypeSys, by description.
Procedure GetAccountRepresentativeTypes();

// SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes WHERE OrganizationSys
// = n AND AccountRepresentativeDescription = 't' (raw.AccountRepresentativeType): the type of
// that description, letter case aside, as the uniqueness of a type has it.
Procedure AccountRepresentativeType();

// qv_InsertUpdateRepresentativeTypes <OrganizationSys>,<description>,<UserSys>: adds a type
// (trimmed; one per description, letter case aside); answers AccountRepresentativeTypeSys and
// AccountRepresentativeDescription, AccountRepresentativeTypeSys 0 when refused.
Procedure InsertUpdateRepresentativeTypes();

// qv_InsertUpdateAccountReps <AccountRepresentativeSys | 0>,1,<position>,<AccountSys>,
// <ContactSys>,<AccountRepresentativeTypeSys>,<comment>: adds or changes a representative of a
// current customer (one per contact); qv_InsertUpdateAccountReps <AccountRepresentativeSys>,0
// removes it. Answers Success 1 and AccountRepresentativeSys; Success 0 when refused.
Procedure InsertUpdateAccountReps();

} // namespace qvserver::procedures
