#include "frmQVCalendar.h"

void frmQVCalendar::OpenItemEditor(bool blnNoRefresh, int nIndex, qint32& lngEventSys, bool blnNewEvent)
{
    Q_UNUSED(blnNoRefresh);
    Q_UNUSED(nIndex);
    Q_UNUSED(lngEventSys);
    Q_UNUSED(blnNewEvent);
}

void frmQVCalendar::OpenStatusScreen(int nIndex, bool blnNewStatus)
{
    Q_UNUSED(nIndex);
    Q_UNUSED(blnNewStatus);
}

void frmQVCalendar::cmdAddEvent_Click()
{
}
