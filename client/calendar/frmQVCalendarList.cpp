#include "frmQVCalendar.h"

void frmQVCalendar::BuildListEvents()
{
}

void frmQVCalendar::ctEventList_FirstDraw()
{
}

void frmQVCalendar::ctEventList_Change(int row)
{
    Q_UNUSED(row);
}
