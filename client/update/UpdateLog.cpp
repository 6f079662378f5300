#include "UpdateLog.h"

#include "PrivateLogFile.h"

#include <QDateTime>

namespace updatelog
{

QString FilePath()
{
    return sys::PrivateLogPath(QStringLiteral("Update.log"));
}

void Write(const QString& step, const QString& result)
{
    sys::AppendPrivateLogLine(QStringLiteral("Update.log"),
                              QDateTime::currentDateTime().toString(Qt::ISODate) +
                                  QStringLiteral(" - ") + step + QStringLiteral(" - ") + result);
}

} // namespace updatelog
