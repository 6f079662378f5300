#include "frmQVAdmin.h"

void frmQVAdmin::CreateGroupsLocationsPage(QWidget*) {}

void frmQVAdmin::BuildManageGroups() {}

void frmQVAdmin::BuildManageLocations() {}
