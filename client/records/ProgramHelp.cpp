#include "ProgramHelp.h"

#include "DesktopRequests.h"
#include "Dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

void ShowProgramHelp(const QString& topic)
{
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/help/Quorvane.html");
    if (!QFileInfo(path).isFile()) {
        dialogs::MsgBox(QStringLiteral("The Help has not been installed on this system."),
                        dialogs::vbOKOnly);
        return;
    }
    desktop::OpenHelp(path, topic);
}
