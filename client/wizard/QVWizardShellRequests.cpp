/*
 * Keeps one program-wide pointer to the current handler and answers with a shared do-nothing
 * object while none is installed.
 */
#include "QVWizardShellRequests.h"

namespace
{

QVWizardShellRequests*& Installed()
{
    static QVWizardShellRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVWizardShellRequests::Install(QVWizardShellRequests* requests)
{
    Installed() = requests;
}

QVWizardShellRequests& QVWizardShellRequests::Current()
{
    static QVWizardShellRequests silent;
    return Installed() ? *Installed() : silent;
}
