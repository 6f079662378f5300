#pragma once

#include <QString>
#include <optional>

namespace payment
{

// The installation's payment gateway settings, kept in a machine-scope INI file that only the
// users who take payments may read.
struct GatewaySettings {
    QString url;
    QString login;
    QString transactionKey; // never shown, logged or put into a report
    // A CA certificate file (PEM) trusted in addition to the system's; for test installations.
    QString caFile;
};

// $QV_PAYMENT_SETTINGS when set, else "/etc/quorvane/payment.conf".
QString DefaultSettingsPath();

// Reads the file's [gateway] group (url, login, transaction_key, ca_file). Refuses a file that
// every user may read or write, and one without url, login or transaction_key; `error` then
// says why, naming the file and the setting but never a value.
std::optional<GatewaySettings> LoadGatewaySettings(const QString& path, QString& error);

} // namespace payment
