#include "QVSettings.h"

#include "QVInstallation.h"

QString QVSettings::WebAddress() const
{
    QString address = m_webAddress.trimmed();
    if (address.isEmpty())
        address = QVInstallation::DefaultWebAddress();
    if (!address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    return address;
}

QString QVSettings::ChatServer() const
{
    return m_chatServer.isEmpty() ? QVInstallation::DefaultChatServer() : m_chatServer;
}

void QVSettings::MarqueeSettingsVerification()
{
    if (MarqueeFontSize <= 0)
        MarqueeFontSize = 12;
    if (MarqueeFontColorCode.trimmed().isEmpty())
        MarqueeFontColorCode = QStringLiteral("000000");
    if (MarqueeScrollRate <= 0)
        MarqueeScrollRate = 5;
}
