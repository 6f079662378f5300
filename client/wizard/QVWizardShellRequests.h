#pragma once

// What the resource wizard asks of the shell above it: the welcome notice shown before the
// wizard opens. The shell installs an implementation at start-up; the default shows nothing.
class QVWizardShellRequests
{
public:
    virtual ~QVWizardShellRequests() = default;

    // Shows the wizard's welcome notice modally; returns when it is closed.
    virtual void ShowWelcomeNotice() {}

    // The one installed; nullptr puts back the silent default.
    static void Install(QVWizardShellRequests* requests);
    static QVWizardShellRequests& Current();
};
