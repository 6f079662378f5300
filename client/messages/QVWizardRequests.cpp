#include "QVWizardRequests.h"

namespace
{

QVWizardRequests*& installed()
{
    static QVWizardRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVWizardRequests::Install(QVWizardRequests* requests)
{
    installed() = requests;
}

QVWizardRequests& QVWizardRequests::Current()
{
    static QVWizardRequests silent;
    return installed() ? *installed() : silent;
}
