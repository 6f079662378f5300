#include "FitToDesktop.h"
#include "QVApplication.h"
#include "modQVMain.h"

int main(int argc, char* argv[])
{
    QVApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Tarquel"));
    // The program lives in the tray: closing its last visible window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    controls::InstallFitToDesktop();
    return modQVMain::Main();
}
