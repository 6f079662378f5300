#include "frmOutlookImport.h"

#include <QCloseEvent>

frmOutlookImport::frmOutlookImport()
{
    setObjectName(QStringLiteral("frmOutlookImport"));
    setWindowTitle(QStringLiteral("Calendar Synchronization"));
}

void frmOutlookImport::LoadFormRequest()
{
    blnCancelSelected = true;
}

void frmOutlookImport::cmdSyncronize_Click() {}

void frmOutlookImport::closeEvent(QCloseEvent* event)
{
    modOutlookCalendar::blnSyncCancelled = true;
    event->accept();
    deleteLater();
}
