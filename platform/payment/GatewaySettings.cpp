#include "GatewaySettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace payment
{

QString DefaultSettingsPath()
{
    const QString overridden = qEnvironmentVariable("QV_PAYMENT_SETTINGS");
    return overridden.isEmpty() ? QStringLiteral("/etc/quorvane/payment.conf") : overridden;
}

std::optional<GatewaySettings> LoadGatewaySettings(const QString& path, QString& error)
{
    const QFileInfo info(path);
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The payment gateway settings file %1 cannot be read.").arg(path);
        return std::nullopt;
    }
    probe.close();
    if (info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)) {
        error = QStringLiteral("The payment gateway settings file %1 is open to every user. "
                               "Allow only the users who take payments to read it "
                               "(for example: chmod 640).")
                    .arg(path);
        return std::nullopt;
    }

    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("gateway"));
    GatewaySettings settings;
    settings.url = file.value(QStringLiteral("url")).toString();
    settings.login = file.value(QStringLiteral("login")).toString();
    settings.transactionKey = file.value(QStringLiteral("transaction_key")).toString();
    settings.caFile = file.value(QStringLiteral("ca_file")).toString();
    file.endGroup();
    if (file.status() != QSettings::NoError) {
        error = QStringLiteral("The payment gateway settings file %1 is not a valid settings file.")
                    .arg(path);
        return std::nullopt;
    }

    const std::pair<const char*, const QString*> required[] = {
        {"url", &settings.url},
        {"login", &settings.login},
        {"transaction_key", &settings.transactionKey},
    };
    for (const auto& [name, value] : required) {
        if (value->isEmpty()) {
            error = QStringLiteral("The payment gateway settings file %1 has no \"%2\" setting.")
                        .arg(path, QLatin1String(name));
            return std::nullopt;
        }
    }
    return settings;
}

} // namespace payment
