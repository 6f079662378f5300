#pragma once

#include <QtGlobal>

class QWidget;

// What the administration window asks of the user-import wizard, which sits above it. The
// wizard's layer installs itself at start-up; until then the request does nothing.
class QVImportRequests
{
public:
    virtual ~QVImportRequests() = default;

    // Shows the wizard modally over owner and returns once it has closed. The users go to
    // organizationSys, or to the signed-in user's organisation for 0.
    virtual void ShowUserImport(QWidget* /*owner*/, qint32 /*organizationSys*/) {}

    // The one installed; nullptr puts back the silent default.
    static void Install(QVImportRequests* requests);
    static QVImportRequests& Current();
};
