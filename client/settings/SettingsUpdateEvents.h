#pragma once

#include "QVUpdateEvents.h"

// The options window's side of the update window: its "do not prompt for upgrades" box and
// the registry. Installed when the options window is first loaded, unless another is.
class SettingsUpdateEvents : public QVUpdateEvents
{
public:
    PromptChoice DoNotPrompt() const override;
    void SetDoNotPrompt(int value) override;
    void SaveSetting(const QString& name, const QString& value) override;

    static void InstallUnlessInstalled();
};
