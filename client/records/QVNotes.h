#pragma once

#include "QVDataAccess.h"

#include <QString>

// A note left for a contact; possibly a request to attend an event.
class QVNotes
{
public:
    QString NoteSys; // a number held as text
    QString DateAdded;
    QString LeftByName;
    QString LeftBySys; // the author's ContactSys, as text
    QString MessageText;
    QString DateRead;        // empty while unread
    quint8 EventRequest = 0; // 1 for an event request
    qint32 EventSys = 0;
    qint16 EventStatus = 0; // the answer to an event request

    QString Key() const { return NoteSys; }
    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // guarded fill
};
