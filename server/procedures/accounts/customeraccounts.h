#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The provider's customer accounts (customer_accounts), each tied to the organisation made for
// it. Only a provider administrator calls these. Card numbers are kept as their last four
// digits, expiries as MMYY; both travel in the clear, and only to and from vendor sessions (a
// write with anything else there is refused). No answer carries a password (ContactPassword and
// CreditCardCode are empty).

// qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, NULL, NULL, NULL, <organisation name>,
// <contact name>, <comment>, <representative ContactSys | 0>: the accounts whose texts contain
// the filters (without regard to case; NULL: no filter), by organisation name.
// qv_GetCustomerInformation <TarquelCustomerSys>: that account (no row for 0 or an unknown one).
Procedure GetCustomerInformation();

// qv_InsertUpdateTarquelCustomer with 41 values (key, organisation, name, sign-up date, contact,
// address, administrator user name and password, update-only flag, prices, message, card,
// representative, mode flag, organisation key): a NULL key adds the account, else updates it.
// Without the update-only flag an account without an organisation gets one, with its
// administrator (user name and password; a user name is the installation's alone) in the
// Administrators group, and its contact is told by mail (never the password). Prices, card,
// representative and mode come only from vendor sessions; other sessions keep what is stored.
// Answers OrganizationSys and TarquelCustomerSys; no row when refused.
Procedure InsertUpdateTarquelCustomer();

// qv_EnableDisableDeleteAccount <TarquelCustomerSys>, <OrganizationSys>, <enable>, <intranet>,
// <delete>: enables or disables the account and its organisation (its sessions end), or
// deletes the account; deleting a hosted account deletes its organisation's users and settings
// too and leaves the organisation disabled. The organisation and intranet values are the
// stored ones, whatever is sent. Neither the caller's own organisation nor the primary one is
// disabled or deleted. Answers Result 1, or 0 when refused.
Procedure EnableDisableDeleteAccount();

} // namespace qvserver::procedures
