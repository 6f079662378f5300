#include "frmQVAdmin.h"

void frmQVAdmin::CreateStatusPage(QWidget*) {}

void frmQVAdmin::StatusEnableControls(bool) {}

void frmQVAdmin::BuildStatusManagementCombo() {}

void frmQVAdmin::BuildStatusManagement() {}
