#pragma once

#include <QString>

// The office add-in's registration. The desktop has no office add-ins to register, so each
// member does nothing and reports nothing.
namespace modOAIQuorvane
{

void RegisterOutlookAddin();
void UnregisterOfficeAddins();
void CreateAddinKey(const QString& strApplication);
void DeleteAddinKey(const QString& strApplication);

} // namespace modOAIQuorvane
