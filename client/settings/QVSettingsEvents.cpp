#include "QVSettingsEvents.h"

namespace
{

QVSettingsEvents*& installed()
{
    static QVSettingsEvents* events = nullptr;
    return events;
}

} // namespace

void QVSettingsEvents::Install(QVSettingsEvents* events)
{
    installed() = events;
}

QVSettingsEvents& QVSettingsEvents::Current()
{
    static QVSettingsEvents silent;
    return installed() ? *installed() : silent;
}
