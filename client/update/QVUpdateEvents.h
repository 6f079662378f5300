#pragma once

#include <QString>

// What the update window asks of the layers above it: the options window's "do not prompt for
// upgrades" box, the client's stored settings, and the end of the program. The options window
// installs one when it is first loaded; until then the box reads as QVMain holds it and
// nothing is stored.
class QVUpdateEvents
{
public:
    virtual ~QVUpdateEvents() = default;

    struct PromptChoice {
        int value = 0; // 0 clear, 1 checked, 2 grey
        bool enabled = true;
    };
    // The value and enabled state of the options window's box.
    virtual PromptChoice DoNotPrompt() const;
    // The update window closed with another value in its copy of the box.
    virtual void SetDoNotPrompt(int value) { Q_UNUSED(value); }
    // Writes a text value of the client's settings in the user's store.
    virtual void SaveSetting(const QString& name, const QString& value)
    {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
    // Ends the program: closes the main window (its close sequence) and leaves the event loop
    // once the caller's handlers have returned; exits at once when no event loop runs yet.
    virtual void EndProgram();

    // The one installed; nullptr puts back the default.
    static void Install(QVUpdateEvents* events);
    static bool Installed();
    static QVUpdateEvents& Current();
};
