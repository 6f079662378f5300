// What the options window asks of the rest of the program: the location and status lists and
// the update offer.

#include "Dialogs.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "frmQVSettings.h"
#include "modQVMain.h"

#include <QComboBox>

// "<All>" (item data -1) and the organisation's locations, with the current setting selected.
void frmQVSettings::FillLocations()
{
    cboLocation->clear();
    cboLocation->addItem(QStringLiteral("<All>"), -1);
    cboLocation->setCurrentIndex(
        cboLocation->findData(QVMain::Settings().OrganizationLocationSys()));
}

// The organisation's statuses (item data StatusSys), none selected.
void frmQVSettings::FillStatusCombo(QComboBox* combo)
{
    combo->clear();
    const QVCollection<QVStatus>& statuses = modQVMain::colAvailableStatuses();
    for (int i = 1; i <= statuses.Count(); ++i)
        combo->addItem(statuses.Item(i)->StatusText, statuses.Item(i)->StatusSys);
    combo->setCurrentIndex(-1);
}

// Selects the status of that key; a key that is not listed leaves the selection as it is.
void frmQVSettings::SelectStatus(QComboBox* combo, qint32 lngStatusSys)
{
    const int index = combo->findData(lngStatusSys);
    if (index >= 0)
        combo->setCurrentIndex(index);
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
