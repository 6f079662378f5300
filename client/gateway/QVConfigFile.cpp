#include "QVConfigFile.h"

#include <QCoreApplication>
#include <QFile>

namespace
{

constexpr qint64 kMaxConfigFileSize = 64 * 1024;

} // namespace

std::optional<QByteArrayList> config::LinesBesideProgram(const QString& strFileName,
                                                         const QString& strBuildTreeCopy)
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u'/' + strFileName;
    if (!strBuildTreeCopy.isEmpty())
        candidates << strBuildTreeCopy;
    for (const QString& strPath : candidates) {
        QFile file(strPath);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray text = file.read(kMaxConfigFileSize);
        if (text.endsWith('\n'))
            text.chop(1);
        if (text.isEmpty())
            return QByteArrayList();
        QByteArrayList lines = text.split('\n');
        for (QByteArray& line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return lines;
    }
    return std::nullopt;
}
