#pragma once

#include <QString>

// The update object, QVMain::FTP(): where the installer of a new version is fetched from,
// as the version check reports it.
class QVFTP
{
public:
    QString strFTPSite;
    QString strFTPDirectory;
    QString strFTPUpdateFileName;
    QString strFTPUserName;
    QString strFTPPassword;
};
