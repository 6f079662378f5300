#pragma once

#include <QDate>

class SpreadGrid;

// What the calendar readers and the synchronisation run read of the synchronisation window,
// which sits above them. The window installs itself while it exists; until then there is no
// range and no grid, and the readers and the run do nothing.
class QVSyncWindowRequests
{
public:
    virtual ~QVSyncWindowRequests() = default;

    // The first and last day of the range, as the window's pickers hold them.
    virtual QDate StartDate() const { return {}; }
    virtual QDate EndDate() const { return {}; }
    // The grid whose row n shows item n of colCalendarItems.
    virtual SpreadGrid* Grid() { return nullptr; }

    // The one installed; nullptr puts back the silent default.
    static void Install(QVSyncWindowRequests* requests);
    static QVSyncWindowRequests& Current();
};
