#include "frmQVCalendar.h"

void frmQVCalendar::ctEventList_ItemClick(int row, qint16 column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
}

void frmQVCalendar::ctEventList_DblClick(int row, qint16 column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
}

void frmQVCalendar::ctEventList_RightClick(int row)
{
    Q_UNUSED(row);
}

void frmQVCalendar::ctDropMenu_ItemClick(qint16 item)
{
    Q_UNUSED(item);
}

void frmQVCalendar::mnuEditEvent_Click() {}

void frmQVCalendar::mnuDeleteEvent_Click() {}

void frmQVCalendar::mnuCancelClick_Click() {}
