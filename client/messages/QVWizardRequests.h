#pragma once

class QVEvent;

// What the note form reaches of the resource scheduling wizard. The wizard installs itself
// when it is created and takes itself out when it closes; until then there is no wizard.
class QVWizardRequests
{
public:
    virtual ~QVWizardRequests() = default;

    // The event the wizard is editing (its objEventInfo); nullptr without a wizard.
    virtual QVEvent* EventInfo() { return nullptr; }

    // The one installed; nullptr puts back the silent default.
    static void Install(QVWizardRequests* requests);
    static QVWizardRequests& Current();
};
