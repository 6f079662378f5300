#include "frmQVCalendar.h"

bool frmQVCalendar::CheckSecurity(qint32 lngContactSys, qint16 intIndex)
{
    Q_UNUSED(lngContactSys);
    Q_UNUSED(intIndex);
    return false;
}

QString frmQVCalendar::StripMsgIDTags(const QString& text) const
{
    Q_UNUSED(text);
    return text;
}
