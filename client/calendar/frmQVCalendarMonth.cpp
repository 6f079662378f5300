#include "frmQVCalendar.h"

void frmQVCalendar::LoadMonthView(const QString& strSelectedDateTime)
{
    Q_UNUSED(strSelectedDateTime);
}

void frmQVCalendar::UpdateMonthSelector()
{
}
