// What the options window asks of the rest of the program: the location list.

#include "QVMain.h"
#include "QVSettings.h"
#include "frmQVSettings.h"
#include "modQVMainLists.h"

void frmQVSettings::FillLocations()
{
    modQVMain::LoadLocationCombo(cboLocation, false, false);
}
