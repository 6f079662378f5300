#include "AutoStartEntry.h"

#include "Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace autostart
{

namespace
{

// The program path as one quoted argument of a desktop entry's Exec key: the quoting rule's
// backslash escapes, written through the string rule's own escaping of the backslash.
QString execArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString EntryPath()
{
    return registry::hiveRoot(registry::Hive::CurrentUser) +
           QStringLiteral("/autostart/quorvane.desktop");
}

bool WriteEntry()
{
    const QString path = EntryPath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quorvane\nExec=") +
                         execArgument(QCoreApplication::applicationFilePath()) +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    return file.commit();
}

bool RemoveEntry()
{
    return QFile::remove(EntryPath());
}

} // namespace autostart
