#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The ledger of the customer accounts' card and cheque transactions (transaction_history), for
// the provider administrator of the vendor organisation only: refused in an intranet
// installation, and only about customer accounts stored here. A card is kept as up to its last
// four digits and an expiry of up to 8 digits, both in the clear; a card code never (positions
// 15 and 16 must be NULL). Dates travel as 'YYYYMMDD HH:MM' or 'YYYYMMDD', the client's wall
// clock. No refusal logs a card value.

// qv_InsertUpdateTransactionHistory <TransactionHistorySys, 0 = new>, 0, <TarquelCustomerSys>,
// <46 values of the ledger row, 44 a constant>: adds a row, or rewrites that live row of the
// same account. A row that went through the gateway (a ResponseCode when first written) keeps
// its gateway columns and its date; any other row takes every value. A row recorded by hand
// (first written without a ResponseCode) is screened as one on every rewrite: of the gateway's
// values only a Transaction ID without a card number and the terminal's fixed texts. A new row
// whose ResponseCode is not of the gateway's form (1 to 4) is recorded when none of the
// gateway's values holds a card number.
// qv_InsertUpdateTransactionHistory <TransactionHistorySys>, 1: hides that live row, with who
// deleted it and when.
// Both answer TransactionHistorySys: the row's number, 0 when refused.
Procedure InsertUpdateTransactionHistory();

// qv_GetTransactionHistory <TarquelCustomerSys>, '<YYYYMMDD from>', '<YYYYMMDD to>': the
// account's live rows dated from the From day's 00:00 through the whole To day, newest first.
// No row when refused.
Procedure GetTransactionHistory();

} // namespace qvserver::procedures
