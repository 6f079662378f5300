#include "frmQVCalendar.h"

void frmQVCalendar::UpdateAppointment(int& nIndex, int intStartMinute, int intEndMinute, bool blnNoRefresh)
{
    Q_UNUSED(nIndex);
    Q_UNUSED(intStartMinute);
    Q_UNUSED(intEndMinute);
    Q_UNUSED(blnNoRefresh);
}

qint32 frmQVCalendar::AddAppointment(int& nIndex, int intStartMinute, int intEndMinute)
{
    Q_UNUSED(nIndex);
    Q_UNUSED(intStartMinute);
    Q_UNUSED(intEndMinute);
    return 0;
}
