#include "QVCalendarRequests.h"

namespace
{

QVCalendarRequests*& Installed()
{
    static QVCalendarRequests* requests = nullptr;
    return requests;
}

} // namespace

void QVCalendarRequests::Install(QVCalendarRequests* requests)
{
    Installed() = requests;
}

QVCalendarRequests& QVCalendarRequests::Current()
{
    static QVCalendarRequests fallback;
    return Installed() ? *Installed() : fallback;
}
