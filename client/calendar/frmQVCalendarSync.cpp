#include "frmQVCalendar.h"

void frmQVCalendar::LoadCalendarSync(bool& blnAutoSync)
{
    Q_UNUSED(blnAutoSync);
}

void frmQVCalendar::cmdOutlookSync_Click() {}

void frmQVCalendar::cmdGroupWiseSync_Click() {}
