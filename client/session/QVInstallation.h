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

// The hosting (vendor) organisation's key; 0 for none until the installation names one. It only
// picks the client's menus and window modes: the server decides who may use them.
inline qint32& VendorOrganizationSysSetting()
{
    static qint32 vendor = 0;
    return vendor;
}
inline qint32 VendorOrganizationSys()
{
    return VendorOrganizationSysSetting();
}
inline void SetVendorOrganizationSys(qint32 organizationSys)
{
    VendorOrganizationSysSetting() = organizationSys;
}

} // namespace QVInstallation
