#include "frmQVCalendar.h"

void frmQVCalendar::ctYear_DateChange(int unused, int intDay, int intMonth, int intYear)
{
    Q_UNUSED(unused);
    Q_UNUSED(intDay);
    Q_UNUSED(intMonth);
    Q_UNUSED(intYear);
}

void frmQVCalendar::RefreshDayView()
{
}
