#include "ComboWheel.h"
#include "TextFit.h"
#include "modQVMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Tarquel"));
    // The program lives in the tray: closing its last visible window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::InstallTextFit();
    controls::InstallComboWheelGuard();
    return modQVMain::Main();
}
