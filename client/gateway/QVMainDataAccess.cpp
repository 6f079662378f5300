// The root object's gateway, defined here so that the root layer knows no gateway type.

#include "QVDataAccess.h"
#include "QVForm.h"
#include "QVMain.h"

QVDataAccess& QVMain::DataAccess()
{
    // A window unloaded while one of the gateway's requests waits (with events running) is
    // deleted once no request waits any more.
    static const bool busyInstalled = [] {
        QVFormLife::SetBusy([] { return QVMain::DataAccess().RequestsWaiting > 0; });
        return true;
    }();
    Q_UNUSED(busyInstalled);
    return Created(instance().m_dataAccess);
}
