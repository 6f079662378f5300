#include "LoadedForm.h"
#include "QVIndexTab.h"
#include "frmQVAdmin.h"

void frmQVAdmin::CreateResourcesPage(QWidget*) {}

void frmQVAdmin::LoadResourceManagementTab()
{
    EnsureLoaded();
    ROZAdmin->SetCurrTab(ResourcesTab);
    TabStatus(false, false);
    ROZAdmin->SetTabEnabled(ResourcesTab, true);
    blnOpenedForResources = true;
    SetFormTag(this, QStringLiteral("MODAL"));
    exec();
}

void frmQVAdmin::EditResource(bool, bool) {}

void frmQVAdmin::BuildResourceTab() {}
