/*
 * Works out the path anew on each call and opens the file for one line at a time, so no handle
 * stays open between lines.
 */
#include "PrivateLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sys
{

QString PrivateLogPath(const QString& fileName)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(fileName);
}

bool AppendPrivateLogLine(const QString& fileName, const QString& line)
{
    const QString path = PrivateLogPath(fileName);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return file.write((line + QLatin1Char('\n')).toUtf8()) >= 0;
}

} // namespace sys
