#pragma once

#include <QString>

// Settings of the installation (not of the user): the built-in defaults that the options
// fall back on.
namespace QVInstallation
{

// The server's web address when the user has set none.
inline QString DefaultWebAddress()
{
    return QStringLiteral("http://127.0.0.1:8080");
}

// The hosted service's chat host, used when the user has named none. This installation
// belongs to no hosted service, so there is none: chat needs a chat server named in Settings
// (127.0.0.1 for one on this computer).
inline QString DefaultChatServer()
{
    return QString();
}

// The hosting (vendor) organisation's key; 0 for none.
inline qint32 VendorOrganizationSys()
{
    return 0;
}

} // namespace QVInstallation
