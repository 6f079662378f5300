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

namespace
{

QString chatHost(const QString& stored)
{
    const QString server = stored.trimmed();
    return server.isEmpty() ? QVInstallation::DefaultChatServer() : server;
}

} // namespace

QString QVSettings::ChatServer() const
{
    return chatHost(m_chatServer);
}

bool QVSettings::ChatServerIsHostedDefault() const
{
    return Intranet && ChatServer() == QVInstallation::DefaultChatServer();
}

QString QVSettings::ChatOffReason(bool blnOrganizationChatDisabled,
                                  const QString& strChatServer) const
{
    if (blnOrganizationChatDisabled)
        return QStringLiteral("Chat is disabled for your organization.");
    if (Intranet && chatHost(strChatServer) == QVInstallation::DefaultChatServer())
        return QStringLiteral("Chat is off: no chat server is named. Enter the chat server and "
                              "its port above.");
    return QString();
}

QString QVSettings::ChatOfflineText(bool blnOrganizationChatDisabled) const
{
    if (blnOrganizationChatDisabled)
        return QStringLiteral("Chat: Offline (disabled for your organization)");
    if (ChatServerIsHostedDefault())
        return QStringLiteral("Chat: Offline (no chat server in Settings)");
    return QStringLiteral("Chat: Offline");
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
