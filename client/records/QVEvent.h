#pragma once

#include "QVDataAccess.h"

#include <QString>

// An event that books resources and contacts over a period, as the resource wizard edits it.
class QVEvent
{
public:
    qint32 EventSys = 0;
    QString EventName;
    QString EventDescription;
    QString StartDateTime; // client time, in the regional date-time form
    QString EndDateTime;
    quint8 AllDay = 0;
    quint8 ExcludeMe = 0;
    quint8 FutureStatus = 0; // the "Add Future Status" flag (column AddFutureStatus)
    bool MeOnly = false;
    qint32 FutureStatusSys = 0; // the future status (column FutureStatus)
    qint32 AutoReturnStatusSys = 0;
    QString FutureStatusMessage;
    quint8 PrivateNote = 0;
    quint8 EmailNote = 0;
    quint8 AutoAccept = 0;

    // Direct fill; start and end move from the server's zone to the client's.
    void FillObjectWithRecordSet(const RecordsetPtr& rsData);
};

// A resource booked by an event.
class QVEventResource
{
public:
    qint32 ResourceSys = 0;

    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // direct fill
};

// A contact booked by an event.
class QVEventContact
{
public:
    qint32 ContactSys = 0;

    void FillObjectWithRecordSet(const RecordsetPtr& rsData); // direct fill
};
