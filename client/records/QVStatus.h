#pragma once

#include "QVDataAccess.h"

#include <QString>

// A status the organisation offers (In, Out, Lunch, ...), or a contact's current status.
class QVStatus
{
public:
    qint32 StatusSys = 0;
    qint32 StatusTypeSys = 0;
    QString StatusText;
    qint32 ColorSys = 0;
    QString ColorCode; // six hexadecimal digits, red first
    QString PictureLocation;
    qint16 ColumnLocked = 0;      // 1: the status whose colour the legend shows for its type
    quint8 DefaultReturnTime = 0; // 1: a change fills in now + DefaultReturnTimeDuration
    qint32 DefaultReturnTimeDuration = 0; // seconds
    quint8 DefaultReturnTimeCustomizable = 0;
    quint8 Counter = 0; // 1: a return time runs the countdown
    quint8 CounterCustomizable = 0;
    qint32 CounterColorSys = 0;
    qint16 RequireComment = 0;

    // StatusSys in decimal: also the key in colAvailableStatuses.
    QString Key() const { return QString::number(StatusSys); }
    // Guarded fill; a missing DefaultReturnTimeCustomizable or CounterCustomizable gives 1.
    void FillObjectWithRecordSet(const RecordsetPtr& rsData);
    void CopyStatusObject(const QVStatus& objStatus) { *this = objStatus; }
};
