#include "TransactionRows.h"

#include "AccountRows.h"
#include "CardNumbers.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "RegionalDateTime.h"

namespace accounts
{
namespace
{

// The record field of each position; "" for the two card codes, which are never read.
const char* const kFields[] = {"TarquelCustomerSys",
                               "TransactionID",
                               "BillingCompany",
                               "Amount",
                               "TransactionDate",
                               "ResultMessage",
                               "AuthorizationCode",
                               "InvoiceNumber",
                               "TransactionDescription",
                               "Method",
                               "CheckNumber",
                               "CreditCardNumber",
                               "CreditCardExpiration",
                               "",
                               "",
                               "Type",
                               "AddressVerification",
                               "BillingFirstName",
                               "BillingLastName",
                               "BillingCompany",
                               "BillingAddress",
                               "BillingCity",
                               "BillingState",
                               "BillingZip",
                               "BillingCountry",
                               "BillingPhone",
                               "BillingFax",
                               "BillingEMail",
                               "ShippingFirstName",
                               "ShippingLastName",
                               "ShippingCompany",
                               "ShippingAddress",
                               "ShippingCity",
                               "ShippingState",
                               "ShippingZip",
                               "ShippingCountry",
                               "Tax",
                               "Duty",
                               "Freight",
                               "TaxExempt",
                               "PONumber",
                               "MD5Hash",
                               "ResponseCode",
                               "ResponseSubcode",
                               "ResponseReasonCode",
                               "CardCodeResponseCode",
                               "CardholderAuthenticationVerificationValueResponseCode"};
static_assert(std::size(kFields) == 47);

constexpr int kBillingPhone = 25;
constexpr int kBillingFax = 26;
constexpr qint64 kRefundDays = 120;

QString At(const QStringList& fields, int position)
{
    return fields.value(position);
}

} // namespace

const QList<HistoryColumn>& HistoryColumns()
{
    static const QList<HistoryColumn> columns = {
        {"Customer Sys", 72},
        {"Transaction ID", 100},
        {"Customer", 100},
        {"Amount", 60},
        {"Date", 80},
        {"Result Message", 200},
        {"Authorization Code", 100},
        {"Invoice #", 60},
        {"Description", 150},
        {"Method", 45},
        {"Check Number", 80},
        {"Credit Card Number", 110},
        {"Credit Card Expiration", 110},
        {"Credit Card Verification Number", 110},
        {"Credit Card Authentication Number", 110},
        {"Type", 60},
        {"Address Verification", 150},
        {"Billing First Name", 100},
        {"Billing Last Name", 100},
        {"Billing Company", 100},
        {"Billing Address", 120},
        {"Billing City", 100},
        {"Billing State", 65},
        {"Billing Zip", 55},
        {"Billing Country", 75},
        {"Billing Phone", 75},
        {"Billing Fax", 75},
        {"Billing EMail", 100},
        {"Shipping First Name", 110},
        {"Shipping Last Name", 110},
        {"Shipping Company", 100},
        {"Shipping Address", 120},
        {"Shipping City", 100},
        {"Shipping State", 80},
        {"Shipping Zip", 70},
        {"Shipping Country", 90},
        {"Tax", 45},
        {"Duty", 45},
        {"Freight", 45},
        {"Tax Exempt", 65},
        {"PO Number", 65},
        {"MD5 Hash", 220},
        {"Response Code", 90},
        {"Response Sub Code", 105},
        {"Response Reason Code", 125},
        {"Card Code Response Code", 137},
        {"Cardholder Authentication Verification Value Response Code", 100}};
    return columns;
}

HistoryRow ReadHistoryRow(const rowset::Recordset& rs)
{
    const QVDataAccess& data = QVMain::DataAccess();
    const QVFunctions& functions = QVMain::Functions();
    HistoryRow row;
    for (int position = 0; position < int(std::size(kFields)); ++position) {
        const QString column = QString::fromLatin1(kFields[position]);
        QString value = column.isEmpty() ? QString() : data.DBOStr(rs.Fields(column));
        if (position == hfDate) {
            const QDateTime date = ReadWireDateTime(value);
            if (!date.isValid())
                throw QVError(13, QStringLiteral("Type mismatch"));
            value = text::RegionalDateTimeText(date);
        } else if (position == kBillingPhone || position == kBillingFax) {
            value = functions.FormatPhoneNumber(value, false);
        }
        row.fields << value;
    }
    row.cells = row.fields;
    row.cells[hfCardNumber] = MaskedCard(row.fields[hfCardNumber]);

    const rowset::Field* number = rs.Fields(QStringLiteral("TransactionHistorySys"));
    bool whole = false;
    const QString text = number ? data.DBOStr(number) : QString();
    row.transactionHistorySys = text.toInt(&whole);
    if (!whole)
        throw QVError(13, QStringLiteral("Type mismatch"));
    return row;
}

bool RefundOffered(const QStringList& fields)
{
    return !At(fields, hfTransactionId).isEmpty() &&
           At(fields, hfType) == QLatin1String("AUTH_CAPTURE");
}

bool VoidOffered(const QStringList& fields)
{
    const QString type = At(fields, hfType);
    return !At(fields, hfTransactionId).isEmpty() && type != QLatin1String("PRIOR_AUTH_CAPTURE") &&
           type != QLatin1String("VOID");
}

bool RefundExpired(const QStringList& fields, const QDateTime& now)
{
    const QDateTime recorded = text::ParseRegionalDateTime(At(fields, hfDate));
    return !recorded.isValid() || now.addDays(-kRefundDays) > recorded;
}

QDate HistoryFrom(const QDate& today)
{
    return today.addMonths(-1);
}

QDate HistoryTo(const QDate& today)
{
    return today.addDays(1);
}

} // namespace accounts
