#include "QVFTP.h"

#include "Download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{

QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// The published checksum in lower-case hexadecimal, or empty when it is not a SHA-256.
QByteArray PublishedSha256(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    const QString trimmed = text.trimmed();
    return hex.match(trimmed).hasMatch() ? trimmed.toLower().toLatin1() : QByteArray();
}

} // namespace

QUrl QVFTP::UpdateUrl() const
{
    const QString site = strFTPSite.trimmed();
    QUrl url(site.contains(QLatin1String("://")) ? site : QStringLiteral("ftp://") + site);
    const QString scheme = url.scheme().toLower();
    const QString file = strFTPUpdateFileName.trimmed();
    if (!url.isValid() || url.host().isEmpty() || file.isEmpty() ||
        (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps") &&
         scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};

    QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts += strFTPDirectory.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts += file;
    url.setPath(QLatin1Char('/') + parts.join(QLatin1Char('/')), QUrl::DecodedMode);
    return url;
}

QString QVFTP::Download(const QString& targetFolder,
                        const std::function<void(qint64, qint64)>& progress)
{
    LastFault = Fault::None;
    LastError.clear();
    const QByteArray published = PublishedSha256(strUpdateSHA256);
    if (published.isEmpty()) {
        LastFault = Fault::Checksum;
        return QString();
    }
    const QUrl url = UpdateUrl();
    if (url.isEmpty()) {
        LastFault = Fault::Transfer;
        LastError = QStringLiteral("The update's address is not valid.");
        return QString();
    }

    const QString path =
        QDir(targetFolder).filePath(QFileInfo(url.path(QUrl::FullyDecoded)).fileName());
    const download::Result result =
        download::Fetch(url, strFTPUserName, strFTPPassword, path, progress);
    if (!result.ok) {
        LastFault = Fault::Transfer;
        LastError = result.error;
        return QString();
    }
    if (FileSha256(path) != published) {
        QFile::remove(path);
        LastFault = Fault::Checksum;
        return QString();
    }
    return path;
}
