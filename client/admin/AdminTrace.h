#pragma once

#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"

// A trace line of the administration window, written only while LogDebugInfo is on.
inline void AdminTrace(const QString& text)
{
    if (QVMain::Settings().LogDebugInfo)
        QVGatewayEvents::Current().DebugLine(text);
}
