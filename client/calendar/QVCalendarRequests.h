#pragma once

#include <QDateTime>
#include <QString>

// What the calendar window asks of windows and modules above it or not yet in the program: the
// resource scheduling wizard and the mail-client calendars. The one who provides them installs
// an implementation; the default has no wizard and leaves the mail-client id as it is.
class QVCalendarRequests
{
public:
    virtual ~QVCalendarRequests() = default;

    // The wizard is loaded; unloading it may be refused by its user (answers false then).
    virtual bool WizardLoaded() { return false; }
    virtual bool UnloadWizard() { return true; }
    // Opens the wizard modally on a new event (name and times may be empty) or on a stored
    // event; returns when it closes.
    virtual void WizardLoadForm(const QString& strEventName, const QDateTime& start,
                                const QDateTime& end)
    {
        Q_UNUSED(strEventName);
        Q_UNUSED(start);
        Q_UNUSED(end);
    }
    virtual void WizardLoadEvent(qint32 lngEventSys, const QString& strEventName)
    {
        Q_UNUSED(lngEventSys);
        Q_UNUSED(strEventName);
    }

    // Writes (or with blnDelete removes) the mail-client copy of a future status through the
    // mail-client push; answers the id the item keeps from then on.
    virtual QString SyncToOutlook(const QDateTime& start, const QDateTime& end,
                                  const QString& strStatus, const QString& strComment,
                                  const QString& strEntryID, bool blnDelete);
    virtual QString SyncToGroupWise(const QDateTime& start, const QDateTime& end,
                                    const QString& strStatus, const QString& strComment,
                                    const QString& strEntryID, bool blnDelete);

    // A synchronisation run by hand holds the automatic one off until it ends: the shell's
    // timer stopped (its elapsed count reset) and started again.
    virtual void SuspendAutoSync() {}
    virtual void ResumeAutoSync() {}
    // A line of the debug trace, with or without the time stamp.
    virtual void LogDebugInfo(const QString& strData, bool blnNoTimeStamp)
    {
        Q_UNUSED(strData);
        Q_UNUSED(blnNoTimeStamp);
    }

    // The shell's shared tip of the day views: the hovered item (above 0) and its text, shown
    // after the tip's delay, which starts again only when the item changes; 0 or below hides it.
    virtual void HoverToolTip(int item, const QString& strText)
    {
        Q_UNUSED(item);
        Q_UNUSED(strText);
    }

    // The one installed; nullptr puts back the default.
    static void Install(QVCalendarRequests* requests);
    static QVCalendarRequests& Current();
};
