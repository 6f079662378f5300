#include "UpdateLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace updatelog
{

QString FilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("Update.log"));
}

void Write(const QString& step, const QString& result)
{
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" - ") + step +
                QStringLiteral(" - ") + result + QLatin1Char('\n'))
                   .toUtf8());
}

} // namespace updatelog
