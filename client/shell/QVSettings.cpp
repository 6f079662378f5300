/*
 * Works out the server addresses from the stored values and decides whether the program is online.
 * NetworkConnected combines the gateway's own flag with the platform's view of the network, and on
 * failure marks the outage in the gateway, the tray and the reconnect timer.
 */
#include "QVSettings.h"

#include "QVDataAccess.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "frmQVMain.h"
#include "modQVMain.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>
#include <QUrl>

namespace
{

bool ignoreNetworkSwitch()
{
    return QCoreApplication::arguments()
        .join(QLatin1Char(' '))
        .toLower()
        .contains(QStringLiteral("/ignorenetwork"));
}

// The platform's network-alive test. A server on this computer is always reachable; otherwise
// the network information backend decides, and without one any interface that is up counts.
bool networkAlive(const QString& webAddress)
{
    const QString host = QUrl(webAddress).host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
        QHostAddress(host).isLoopback())
        return true;
    // Loading is tried once per run and the result kept.
    static const bool backend =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // Only Disconnected counts as offline; an unknown or merely local reachability passes.
    if (backend && QNetworkInformation::instance())
        return QNetworkInformation::instance()->reachability() !=
               QNetworkInformation::Reachability::Disconnected;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

} // namespace

QString QVSettings::WebAddress() const
{
    QString address = m_webAddress.trimmed();
    if (address.isEmpty())
        address = QVInstallation::DefaultWebAddress();
    // The scheme is needed by networkAlive too: without it QUrl would find no host in a bare
    // server name.
    if (!address.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    return address;
}

QString QVSettings::ChatServer() const
{
    return m_chatServer.isEmpty() ? QVInstallation::DefaultChatServer() : m_chatServer;
}

bool QVSettings::NetworkConnected(bool blnSkipBuildMenuItems)
{
    if (ignoreNetworkSwitch())
        return true;
    QVDataAccess& gateway = QVMain::DataAccess();
    // A cleared flag keeps the answer false even when the network is back, as nothing in this
    // method sets it again.
    if (gateway.ConnectionEnabled && networkAlive(WebAddress()))
        return true;
    gateway.ConnectionEnabled = false;
    // Testing the tip avoids rebuilding the menu on every call during one outage. Before the first
    // successful connection neither menu nor timer is touched.
    if (!blnSkipBuildMenuItems && gateway.OnceConnected &&
        !frmQVMain::Form().TrayTip().contains(modQVMain::ServerUnavailableTip()))
        modQVMain::BuildMenuItems(true);
    // A running timer is left alone, since start would begin its interval anew and frequent calls
    // could keep it from firing.
    if (gateway.OnceConnected && !frmQVMain::Form().tmrReconnectNetwork->isActive())
        frmQVMain::Form().tmrReconnectNetwork->start();
    return false;
}

// The main window has no chat socket yet, so it is never connected or connecting.
bool QVSettings::ChatConnected() const
{
    return false;
}

bool QVSettings::ChatConnecting() const
{
    return false;
}
