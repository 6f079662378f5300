#include "QVIndexTab.h"
#include "QVMain.h"
#include "QVUser.h"
#include "SecurityObjects.h"
#include "frmQVAdmin.h"

void frmQVAdmin::CreateCustomersPage(QWidget*) {}

void frmQVAdmin::LoadCustomerManagementTab()
{
    EnsureLoaded();
    ROZAdmin->SetCurrTab(CustomersTab);
    if (!QVMain::ActiveUser().CheckSecurity(rights::Administrator, QString())) {
        TabStatus(false, false);
        ROZAdmin->SetTabEnabled(CustomersTab, true);
    }
    blnOpenedForCustomers = true;
    show();
    raise();
    activateWindow();
}

void frmQVAdmin::MyCustomersTabSelect(bool) {}

void frmQVAdmin::BuildCustomerList(const QString&) {}

void frmQVAdmin::BuildContactCombo() {}

void frmQVAdmin::BuildContactTypeCombo(const QString&) {}

void frmQVAdmin::CustomerEnableControls(bool, bool) {}
