#include "frmQVCalendar.h"

void frmQVCalendar::cmdPrint_Click()
{
}

void frmQVCalendar::cmdHelp_Click()
{
}

void frmQVCalendar::cmdManage_Click()
{
}
