#include "frmQVAdmin.h"

void frmQVAdmin::CreateCompanyPage(QWidget*) {}

void frmQVAdmin::BuildGeneralSettings() {}
