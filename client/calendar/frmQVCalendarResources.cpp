#include "frmQVCalendar.h"

void frmQVCalendar::cmdFilterResources_Click()
{
}

void frmQVCalendar::cmdSelectAll_Click()
{
}

void frmQVCalendar::cmdUnselectAll_Click()
{
}

void frmQVCalendar::ManageSelectedResourcesCollection(int& nIndex, bool blnRemove)
{
    Q_UNUSED(nIndex);
    Q_UNUSED(blnRemove);
}

void frmQVCalendar::cmdRefresh_Click()
{
}
