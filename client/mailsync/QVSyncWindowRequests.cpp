#include "QVSyncWindowRequests.h"

namespace
{

QVSyncWindowRequests*& Installed()
{
    static QVSyncWindowRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVSyncWindowRequests::Install(QVSyncWindowRequests* requests)
{
    Installed() = requests;
}

QVSyncWindowRequests& QVSyncWindowRequests::Current()
{
    static QVSyncWindowRequests silent;
    return Installed() ? *Installed() : silent;
}
