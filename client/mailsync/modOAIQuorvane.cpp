#include "modOAIQuorvane.h"

#include "Registry.h"

namespace modOAIQuorvane
{
namespace
{

const QString kClassName = QStringLiteral("OAEQuorvane.Connect");

QString AddinKey(const QString& strApplication)
{
    return QStringLiteral("Software\\Microsoft\\Office\\") + strApplication +
           QStringLiteral("\\Addins\\") + kClassName;
}

} // namespace

void RegisterOutlookAddin()
{
    CreateAddinKey(QStringLiteral("Outlook"));
}

void UnregisterOfficeAddins()
{
    for (const char* application :
         {"Access", "Excel", "FrontPage", "Outlook", "PowerPoint", "Word"})
        DeleteAddinKey(QString::fromLatin1(application));
}

void CreateAddinKey(const QString& strApplication)
{
    const QString key = AddinKey(strApplication);
    const registry::Hive hive = registry::Hive::CurrentUser;
    bool created = false;
    if (!registry::createKey(hive, key, &created) || !created)
        return;
    registry::setTextValue(hive, key, QStringLiteral("FriendlyName"), kClassName);
    registry::setTextValue(hive, key, QStringLiteral("Description"),
                           QStringLiteral("Quorvane Office Add-in"));
    registry::setNumberValue(hive, key, QStringLiteral("LoadBehavior"), 3);
    registry::setNumberValue(hive, key, QStringLiteral("CommandLineSafe"), 0);
}

void DeleteAddinKey(const QString& strApplication)
{
    registry::deleteKey(registry::Hive::CurrentUser, AddinKey(strApplication));
}

} // namespace modOAIQuorvane
