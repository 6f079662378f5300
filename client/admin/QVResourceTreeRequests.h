#pragma once

#include <QtGlobal>

// What the resource tree reports to the calendar window that hosts it (its filter tree, mode 4).
// The calendar installs itself when it is created and takes itself out when it closes; until
// then the reports go nowhere.
class QVCalendarResourceRequests
{
public:
    virtual ~QVCalendarResourceRequests() = default;

    // The check of node nIndex of the calendar's resource tree was set (blnRemove false) or
    // cleared (true).
    virtual void ManageSelectedResourcesCollection(qint32 /*nIndex*/, bool /*blnRemove*/) {}

    // The one installed; nullptr puts back the silent default.
    static void Install(QVCalendarResourceRequests* requests);
    static QVCalendarResourceRequests& Current();
};

// What the resource tree reports to the resource scheduling wizard that hosts it (modes 2 and
// 3). The wizard installs itself when it is created and takes itself out when it closes.
class QVWizardResourceRequests
{
public:
    virtual ~QVWizardResourceRequests() = default;

    // The check of node nIndex of the wizard's tree of that mode was set or cleared.
    virtual void ManageEventResourcesCollection(qint32 /*ResourceTreeType*/, qint32 /*nIndex*/,
                                                bool /*blnRemove*/)
    {
    }
    // After each handled click of the mode-3 tree.
    virtual void ConfigureAvailableTimes(bool /*blnSkipResourceAvailCheck*/) {}

    static void Install(QVWizardResourceRequests* requests);
    static QVWizardResourceRequests& Current();
};
