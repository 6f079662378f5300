#include "QVRecordEvents.h"

namespace
{

QVRecordEvents*& installed()
{
    static QVRecordEvents* events = nullptr;
    return events;
}

} // namespace

void QVRecordEvents::Install(QVRecordEvents* events)
{
    installed() = events;
}

QVRecordEvents& QVRecordEvents::Current()
{
    static QVRecordEvents silent;
    return installed() ? *installed() : silent;
}
