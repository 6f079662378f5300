#pragma once

#include <QMetaType>
#include <QString>

class QVDataAccess;

// One status definition of the Status Management tab, as its list row keeps it: the values
// the panel shows and the save reads, kept apart from the row's display text so that any
// name comes back unchanged.
struct StatusDefinition {
    QString Status;
    qint32 StatusTypeSys = 0;
    bool Paid = false;
    bool ColumnLocked = false;
    qint32 Color = 0;
    bool DefaultReturnTime = false;
    // Seconds; 0 when there is no default return time or it is unknown.
    qint32 Duration = 0;
    bool DefaultReturnTimeCustomizable = false;
    bool Counter = false;
    bool CounterCustomizable = false;
    qint32 CounterColor = 0;
    bool RequireComment = false;

    // The locked In status keeps its return time and counter.
    bool LockedIn() const { return ColumnLocked && StatusTypeSys == 1; }
};
Q_DECLARE_METATYPE(StatusDefinition)

namespace admin
{

// The row picture (1 to 8) of a status by its type and the words of its name.
int StatusPicture(qint32 statusTypeSys, const QString& name);

// A duration as the hours and minutes boxes show it: hours at most 99, the rest in minutes.
struct HoursMinutes {
    qint32 hours;
    qint32 minutes;
};
HoursMinutes SplitDuration(qint32 seconds);

// The Return Time cell: empty without a default return time, "Unknown" without a duration,
// else "1 Hour 30 Minutes" and the like (seconds short of a minute are not shown).
QString ReturnTimeText(bool defaultReturnTime, qint32 seconds);

// What the panel holds at a save.
struct StatusEntry {
    // 0 for a new status.
    qint32 StatusSys = 0;
    QString Status;
    qint32 StatusTypeSys = 0;
    qint32 OrganizationSys = 0;
    bool Paid = false;
    QString ColorCode;
    QString HoursText;
    QString MinutesText;
    bool Unknown = false;
    bool DefaultReturnTimeCustomizable = false;
    bool Counter = false;
    bool CounterCustomizable = false;
    QString CounterColorCode;
    bool RequireComment = false;
};

// The sixteen-value save and the nine-value delete of qv_InsertUpdateStatuses.
QString StatusSaveStatement(const QVDataAccess& data, const StatusEntry& entry);
QString StatusDeleteStatement(const QVDataAccess& data, qint32 statusSys);

} // namespace admin
