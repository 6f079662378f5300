#pragma once

#include "LoadedForm.h"
#include "modOutlookCalendar.h"

#include <QDialog>

// The mail-client synchronisation window ("Calendar Synchronization"). Until the mail-client
// readers exist its preparation finds no mail client, so every run ends cancelled.
class frmOutlookImport : public QDialog, public LoadedForm<frmOutlookImport>
{
    Q_OBJECT

public:
    frmOutlookImport();

    // True when the preparation was cancelled: no mail client, no calendar folder, or the user.
    bool blnCancelSelected = false;

    // Prepares the window without showing it and reads the mail client's items into it.
    void LoadFormRequest();
    // Writes the ticked rows as future statuses.
    void cmdSyncronize_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
};
