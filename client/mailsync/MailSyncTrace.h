#pragma once

#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"

namespace mailsync
{

// A trace line of the calendar synchronisation, written only while LogDebugInfo is on.
inline void Trace(const QString& text)
{
    if (QVMain::Settings().LogDebugInfo)
        QVGatewayEvents::Current().DebugLine(text);
}

} // namespace mailsync
