#include "QVGatewayEvents.h"

namespace
{

QVGatewayEvents*& installed()
{
    static QVGatewayEvents* events = nullptr;
    return events;
}

} // namespace

void QVGatewayEvents::Install(QVGatewayEvents* events)
{
    installed() = events;
}

QVGatewayEvents& QVGatewayEvents::Current()
{
    static QVGatewayEvents silent;
    return installed() ? *installed() : silent;
}
