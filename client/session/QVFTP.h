#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The update object, QVMain::FTP(): where the installer of a new version is fetched from and
// its published SHA-256, as the version check reports them. The account lives in memory only.
class QVFTP
{
public:
    QString strFTPSite;
    QString strFTPDirectory;
    QString strFTPUpdateFileName;
    QString strFTPUserName;
    QString strFTPPassword;
    // The installer's SHA-256 in hexadecimal; empty when the server publishes none.
    QString strUpdateSHA256;

    // Why the last Download answered "".
    enum class Fault { None, Transfer, Checksum };
    Fault LastFault = Fault::None;
    // The transfer's own message for a Transfer fault; never holds the account.
    QString LastError;

    // The installer's address: the site (ftp://, ftps://, http:// or https://; a site without
    // a scheme is an FTP host), then the directory and the file name. Empty when the site has
    // another scheme or no host, or there is no file name.
    QUrl UpdateUrl() const;

    // Fetches the installer into a new file of targetFolder (readable by its owner only) and
    // answers its path when its SHA-256 is the published one. Otherwise answers "", removes
    // what it fetched and sets LastFault; with no checksum published nothing is fetched.
    // progress receives the bytes so far and the announced size.
    QString Download(const QString& targetFolder,
                     const std::function<void(qint64, qint64)>& progress = {});
};
