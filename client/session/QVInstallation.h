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

// The chat host when the user has set none.
inline QString DefaultChatServer()
{
    return QStringLiteral("127.0.0.1");
}

// The hosting (vendor) organisation's key; 0 for none.
inline qint32 VendorOrganizationSys()
{
    return 0;
}

} // namespace QVInstallation
