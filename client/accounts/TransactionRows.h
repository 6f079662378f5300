#pragma once

#include "QVDataAccess.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of the transaction history list and the rules that read them. A row's 47 fields
// are kept as a list, so a "|" inside a value shifts nothing.
namespace accounts
{

struct HistoryColumn {
    QString title;
    int width;
};
// The 47 columns, in field order.
const QList<HistoryColumn>& HistoryColumns();

// Field positions that the actions and the terminal read.
enum HistoryField {
    hfCustomerSys = 0,
    hfTransactionId = 1,
    hfAmount = 3,
    hfDate = 4,
    hfResultMessage = 5,
    hfInvoiceNumber = 7,
    hfDescription = 8,
    hfCheckNumber = 10,
    hfCardNumber = 11,
    hfCardExpiration = 12,
    hfType = 15,
    hfBillingFirstName = 17,
    hfShippingFirstName = 28,
    hfPONumber = 40,
};

// One ledger row of the history answer (the current row of rs): the shown cells (the card
// number masked), the fields of its history row string (the stored last four in the clear)
// and its number. Raises a type mismatch for a row without a readable date or number.
struct HistoryRow {
    QStringList cells;
    QStringList fields;
    qint32 transactionHistorySys = 0;
};
HistoryRow ReadHistoryRow(const rowset::Recordset& rs);

// Whether a row offers a refund and a void.
bool RefundOffered(const QStringList& fields);
bool VoidOffered(const QStringList& fields);
// Whether the row is too old to refund at `now` (more than 120 days, to the second); a row
// without a readable date is.
bool RefundExpired(const QStringList& fields, const QDateTime& now);

// The date range the list starts with on `today`: one month back (the month's last day when
// it is shorter) through tomorrow.
QDate HistoryFrom(const QDate& today);
QDate HistoryTo(const QDate& today);

} // namespace accounts
