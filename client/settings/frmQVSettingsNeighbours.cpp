// What the options window asks of the rest of the program: the location list and the update
// offer.

#include "Dialogs.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "frmQVSettings.h"
#include "modQVMainLists.h"

void frmQVSettings::FillLocations()
{
    modQVMain::LoadLocationCombo(cboLocation, false, false);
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
