#pragma once

#include <QString>

// What the records tell the program when the user's own status changes, and the one thing
// they ask of the board. The layers above install one at start-up; until then every
// announcement is dropped and the board counts as closed.
class QVRecordEvents
{
public:
    virtual ~QVRecordEvents() = default;

    // A new status statement went out (for any contact).
    virtual void StatusSent() {}
    // The user's own status is now strStatusText.
    virtual void OwnStatusShown(const QString& strStatusText) { Q_UNUSED(strStatusText); }
    // The user's own status changed to lngStatusSys; blnUseCounter asks for the countdown to
    // strDateTimeReturning.
    virtual void OwnStatusChanged(qint32 lngStatusSys, const QString& strDateTimeReturning,
                                  bool blnUseCounter)
    {
        Q_UNUSED(lngStatusSys);
        Q_UNUSED(strDateTimeReturning);
        Q_UNUSED(blnUseCounter);
    }

    // The board shows the customers' view, where a row is keyed by its representative.
    virtual bool CustomersViewShown() const { return false; }

    // The one installed; nullptr puts back the silent default.
    static void Install(QVRecordEvents* events);
    static QVRecordEvents& Current();
};
