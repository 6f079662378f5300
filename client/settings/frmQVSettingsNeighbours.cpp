// What the options window asks of the rest of the program that has no service of its own yet:
// the location list.

#include "QVMain.h"
#include "QVSettings.h"
#include "frmQVSettings.h"

#include <QComboBox>

// "<All>" (item data -1) and the organisation's locations, with the current setting selected.
void frmQVSettings::FillLocations()
{
    cboLocation->clear();
    cboLocation->addItem(QStringLiteral("<All>"), -1);
    cboLocation->setCurrentIndex(
        cboLocation->findData(QVMain::Settings().OrganizationLocationSys()));
}
