#include "frmQVCalendar.h"

void frmQVCalendar::optDayView_Click()
{
}

void frmQVCalendar::optMonthView_Click()
{
}

void frmQVCalendar::optListView_Click()
{
}

void frmQVCalendar::cmdLastYear_Click()
{
}

void frmQVCalendar::cmdLastMonth_Click()
{
}

void frmQVCalendar::cmdToday_Click()
{
}

void frmQVCalendar::cmdNextMonth_Click()
{
}

void frmQVCalendar::cmdNextYear_Click()
{
}

void frmQVCalendar::ctmMonthView_DblClick(int day)
{
    Q_UNUSED(day);
}

void frmQVCalendar::ctmMonthView_DateChange(int unused, int intDay, int intMonth, int intYear)
{
    Q_UNUSED(unused);
    Q_UNUSED(intDay);
    Q_UNUSED(intMonth);
    Q_UNUSED(intYear);
}

void frmQVCalendar::ctmMonthView_Hover(int day)
{
    Q_UNUSED(day);
}
