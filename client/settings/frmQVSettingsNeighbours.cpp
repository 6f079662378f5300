// What the options window asks of the rest of the program that has no service of its own yet:
// the location list and the update offer.

#include "Dialogs.h"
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

void frmQVSettings::ShowUpdateWindow()
{
    const QVMain& main = QVMain::instance();
    dialogs::MsgBox(QStringLiteral("A newer version of Quorvane is available: %1.%2.%3")
                        .arg(main.LatestVersionMajor)
                        .arg(main.LatestVersionMinor)
                        .arg(main.LatestVersionRevision),
                    dialogs::vbInformation);
}
