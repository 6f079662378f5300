#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace payment
{

// What the terminal hands over for one gateway transaction: its boxes' texts exactly as typed,
// the gateway transaction type and ID the terminal chose, and its Live Mode tick.
struct TransactionFields {
    bool live = true;
    QString transactionType; // "AUTH_CAPTURE", "AUTH_ONLY", "CAPTURE_ONLY", "CREDIT", ...
    QString transactionId;   // empty unless the type works on an earlier transaction

    QString billingFirstName;
    QString billingLastName;
    QString billingCompany;
    QString billingAddress;
    QString billingCity;
    QString billingState;
    QString billingZip;
    QString billingCountry;
    QString billingPhone;
    QString customerId;
    QString billingEmail;
    QString invoiceNumber;
    QString description;
    QString shippingFirstName;
    QString shippingLastName;
    QString shippingCompany;
    QString shippingAddress;
    QString shippingCity;
    QString shippingState;
    QString shippingZip;
    QString shippingCountry;
    QString amount;
    QString cardNumber;
    QString cardExpiration; // MMYY
    QString cardCode;
    QString poNumber;
};

using RequestPairs = QList<QPair<QByteArray, QString>>;

// The 41 name-value pairs of one request, always all of them and in the gateway's order.
RequestPairs BuildRequestPairs(const TransactionFields& fields, const QString& login,
                               const QString& transactionKey);

// "name=value&name=value…" as application/x-www-form-urlencoded, each value's UTF-8 bytes
// percent-encoded except the unreserved characters.
QByteArray EncodeForm(const RequestPairs& pairs);

// The gateway's one-line answer split at every "|"; empty elements keep their places.
QStringList SplitReply(const QString& reply);

} // namespace payment
