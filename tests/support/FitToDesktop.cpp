#include "FitToDesktop.h"

#include <QCoreApplication>

// Every window test sees its windows as the program shows them: the program installs the fit
// in main() before its first window; here it is installed when the test's application is made.
static void InstallProgramFit()
{
    controls::InstallFitToDesktop();
}
Q_COREAPP_STARTUP_FUNCTION(InstallProgramFit)
