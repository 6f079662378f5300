#pragma once

#include "QVCollection.h"
#include "QVContact.h"

#include <QList>
#include <memory>

class QVEvent;
class QWidget;

// What the messages windows reach of the resource scheduling wizard. The wizard installs itself
// when it is created and takes itself out when it closes; until then there is no wizard.
class QVWizardRequests
{
public:
    virtual ~QVWizardRequests() = default;

    // The event the wizard is editing (its objEventInfo); nullptr without a wizard.
    virtual QVEvent* EventInfo() { return nullptr; }
    // The wizard window, named "frmQVResourceWizard": the host a contact tree reports its
    // ticks to; nullptr without a wizard.
    virtual QWidget* Window() { return nullptr; }
    // Its check boxes "&Exclude Me From Event" (chkExcludeMe) and "Exclude Me from this Event"
    // (chkExcludeMeWizard) are ticked.
    virtual bool ExcludeMe() { return false; }
    virtual bool ExcludeMeWizard() { return false; }
    // Adds or removes the contact of node nIndex of the wizard's own contact tree to or from
    // the event's contacts.
    virtual void ManageEventContactsCollection(int /*nIndex*/, bool /*blnRemove*/) {}
    // The ContactSys of each of the event's contacts (colEventContacts), in collection order.
    virtual QList<qint32> EventContacts() { return {}; }
    // The list of the wizard's own contact tree, shared with the trees built from it; nullptr
    // without a wizard.
    virtual std::shared_ptr<QVCollection<QVContact>> ContactList() { return nullptr; }

    // The one installed; nullptr puts back the silent default.
    static void Install(QVWizardRequests* requests);
    static QVWizardRequests& Current();
};
