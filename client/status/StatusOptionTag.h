#pragma once

#include <QString>

class QVStatus;

// The tag of a status option of the status window: six fields joined by "|",
// "StatusSys|DefaultReturnTime|Duration|Customizable|Counter|CounterCustomizable", e.g.
// "12|1|3600|1|0|1". Fields that cannot be read count as 0.
struct StatusOptionTag {
    qint32 StatusSys = 0;
    qint32 DefaultReturnTime = 0;
    qint32 Duration = 0; // seconds
    qint32 Customizable = 0;
    qint32 Counter = 0;
    qint32 CounterCustomizable = 0;

    static QString Text(const QVStatus& status);
    static StatusOptionTag Read(const QString& strTag);
};
