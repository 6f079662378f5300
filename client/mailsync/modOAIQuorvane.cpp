#include "modOAIQuorvane.h"

namespace modOAIQuorvane
{

void RegisterOutlookAddin() {}

void UnregisterOfficeAddins() {}

void CreateAddinKey(const QString& strApplication)
{
    Q_UNUSED(strApplication);
}

void DeleteAddinKey(const QString& strApplication)
{
    Q_UNUSED(strApplication);
}

} // namespace modOAIQuorvane
