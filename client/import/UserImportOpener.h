#pragma once

// Lets the administration window open the user-import wizard; called once at start-up.
void InstallUserImport();
