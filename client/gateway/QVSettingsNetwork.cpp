// The settings record's online test, defined here because it reads the gateway's connection
// flags.

#include "QVCommandLine.h"
#include "QVDataAccess.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SocketControl.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QUrl>

namespace
{

// The platform's network-alive test. A server on this computer is always reachable; otherwise
// the network information backend decides, and without one any interface that is up counts.
bool networkAlive(const QString& webAddress)
{
    const QString host = QUrl(webAddress).host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
        QHostAddress(host).isLoopback())
        return true;
    static const bool backend =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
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

bool QVSettings::NetworkConnected(bool blnSkipBuildMenuItems)
{
    if (QVCommandLine::HasSwitch(QStringLiteral("/ignorenetwork")))
        return true;
    QVDataAccess& gateway = QVMain::DataAccess();
    if (gateway.ConnectionEnabled && networkAlive(WebAddress()))
        return true;
    gateway.ConnectionEnabled = false;
    QVGatewayEvents& events = QVGatewayEvents::Current();
    if (!blnSkipBuildMenuItems && gateway.OnceConnected && !events.OutageShown())
        events.OutageNoticed();
    if (gateway.OnceConnected && !events.Reconnecting())
        events.ReconnectStarted();
    return false;
}

bool QVSettings::ChatConnected() const
{
    const tcp::SocketControl* socket = QVGatewayEvents::Current().ChatSocket();
    return socket && socket->State() == tcp::sckConnected;
}

bool QVSettings::ChatConnecting() const
{
    const tcp::SocketControl* socket = QVGatewayEvents::Current().ChatSocket();
    return socket && socket->State() == tcp::sckConnecting;
}
