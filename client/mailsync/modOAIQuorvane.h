#pragma once

#include <QString>

// The office add-in's registration: its key under each office application's add-ins in the
// current user's hive. Nothing here reports an error; a refused write is skipped.
namespace modOAIQuorvane
{

void RegisterOutlookAddin();
void UnregisterOfficeAddins();
// Creates the application's add-in key; only a new key gets the add-in's values.
void CreateAddinKey(const QString& strApplication);
// Removes the application's add-in key; its "Addins" key stays.
void DeleteAddinKey(const QString& strApplication);

} // namespace modOAIQuorvane
