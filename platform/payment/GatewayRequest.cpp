#include "GatewayRequest.h"

namespace payment
{

RequestPairs BuildRequestPairs(const TransactionFields& f, const QString& login,
                               const QString& transactionKey)
{
    const QString method = QStringLiteral("CC");
    return {
        {"x_login", login},
        {"x_tran_key", transactionKey},
        {"x_version", QStringLiteral("3.1")},
        {"x_method", method},
        {"x_test_request", f.live ? QStringLiteral("false") : QStringLiteral("true")},
        {"x_delim_data", QStringLiteral("true")},
        {"x_delim_char", QStringLiteral("|")},
        {"x_relay_response", QStringLiteral("false")},
        {"x_first_name", f.billingFirstName},
        {"x_last_name", f.billingLastName},
        {"x_company", f.billingCompany},
        {"x_address", f.billingAddress},
        {"x_city", f.billingCity},
        {"x_state", f.billingState},
        {"x_zip", f.billingZip},
        {"x_country", f.billingCountry},
        {"x_phone", f.billingPhone},
        {"x_cust_id", f.customerId},
        {"x_email", f.billingEmail},
        {"x_email_customer", QStringLiteral("true")},
        {"x_merchant_email", QString()},
        {"x_invoice_num", f.invoiceNumber},
        {"x_description", f.description},
        {"x_ship_to_first_name", f.shippingFirstName},
        {"x_ship_to_last_name", f.shippingLastName},
        {"x_ship_to_company", f.shippingCompany},
        {"x_ship_to_address", f.shippingAddress},
        {"x_ship_to_city", f.shippingCity},
        {"x_ship_to_state", f.shippingState},
        {"x_ship_to_zip", f.shippingZip},
        {"x_ship_to_country", f.shippingCountry},
        {"x_amount", f.amount},
        {"x_currency_code", QStringLiteral("USD")},
        {"x_method", method},
        {"x_type", f.transactionType},
        {"x_recurring_billing", QStringLiteral("no")},
        {"x_card_num", f.cardNumber},
        {"x_exp_date", f.cardExpiration},
        {"x_card_code", f.cardCode},
        {"x_trans_id", f.transactionId},
        {"x_po_num", f.poNumber},
    };
}

QByteArray EncodeForm(const RequestPairs& pairs)
{
    QByteArray body;
    for (const auto& [name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += name + '=' + value.toUtf8().toPercentEncoding();
    }
    return body;
}

QStringList SplitReply(const QString& reply)
{
    return reply.split(QLatin1Char('|'));
}

} // namespace payment
