#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The organisation's customers (accounts). A current customer's name is trimmed and its
// organisation's alone (a constraint); a deleted customer is retired: the statuses that named
// it keep its name, while lists and look-ups no longer show it.

// qv_GetAccounts <OrganizationSys>[,-1,<search>]: the current customers (AccountName,
// AccountSys) by name, with a search text those whose name holds it, any case, wildcards taken
// literally. qv_GetAccounts <OrganizationSys>,<AccountSys>: that current customer's AccountSys,
// AccountName, AccountNumber, Address1, Address2, City, State, Zip, Country, Phone, Fax.
Procedure GetAccounts();

// qv_AccountCheckExists <name>,<OrganizationSys>,<AccountSys | -1>: AccountNameExists 1 when
// another current customer of the organisation has the (trimmed) name, else 0.
Procedure AccountCheckExists();

// qv_InsertUpdateAccounts <AccountSys | 0>, <name>, 1, <UserSys>, <number>, <OrganizationSys>,
// <Address1>, <Address2>, <City>, <State>, <Zip>, <Country>, <Phone>, <Fax>: adds (0) or
// changes a customer; answers AccountSys and AccountName. qv_InsertUpdateAccounts <AccountSys>,
// NULL, -1, <UserSys>: retires it; answers its AccountSys and AccountName. AccountSys 0 when
// refused (a taken name among them).
Procedure InsertUpdateAccounts();

} // namespace qvserver::procedures
