#pragma once

#include "Recordset.h"

#include <QMap>
#include <QVariant>

// A history answer of the ledger: every column, each row holding the values given by name
// (NULL elsewhere).
inline rowset::Recordset HistoryAnswer(const QList<QMap<QString, QVariant>>& rows)
{
    const QStringList columns = {"TransactionHistorySys",
                                 "TarquelCustomerSys",
                                 "TransactionID",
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
                                 "CreditCardVerificationNumber",
                                 "CreditCardAuthenticationNumber",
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
    rowset::Recordset rs(columns);
    for (const auto& values : rows) {
        QVector<QVariant> row;
        for (const QString& column : columns)
            row << values.value(column);
        rs.AddRow(row);
    }
    return rs;
}
