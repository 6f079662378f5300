#include "SettingsUpdateEvents.h"

#include "QVCheckBox.h"
#include "frmQVSettings.h"
#include "modQVRegistry.h"

QVUpdateEvents::PromptChoice SettingsUpdateEvents::DoNotPrompt() const
{
    const QVCheckBox* box = frmQVSettings::Form().chkDoNotPromptForUpgrade;
    return {box->Value(), box->isEnabled()};
}

void SettingsUpdateEvents::SetDoNotPrompt(int value)
{
    frmQVSettings::Form().chkDoNotPromptForUpgrade->SetValue(value);
}

void SettingsUpdateEvents::SaveSetting(const QString& name, const QString& value)
{
    modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER,
                                     modQVRegistry::GetRegistryPath(), name, value);
}

void SettingsUpdateEvents::InstallUnlessInstalled()
{
    static SettingsUpdateEvents events;
    if (!QVUpdateEvents::Installed())
        QVUpdateEvents::Install(&events);
}
