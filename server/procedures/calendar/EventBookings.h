#pragma once

#include "ProcedureContext.h"
#include "Recordset.h"

#include <QList>
#include <QString>
#include <QVector>
#include <optional>

namespace qvserver::procedures
{

// The bookings of resources by events. An event books a resource from its start up to, not
// including, its end: two bookings conflict when each starts before the other ends.

// Locks the rows of these resources in key order until the write transaction ends, so that of
// two bookings of one resource the second checks only after the first has committed. With
// `bookable`, refuses a key that is not a current resource of the organisation under a current
// type.
void LockResources(ProcedureContext& context, QList<qint32> keys, bool bookable);

struct TakenResource {
    qint32 resourceSys = 0;
    QString name;
};

// The resources among `keys` (without them: the organisation's current resources) that an
// event other than `eventSys` books at some moment of [start, end), in name order. Times are
// the storage's date-time texts.
QVector<TakenResource> TakenResources(ProcedureContext& context,
                                      const std::optional<QList<qint32>>& keys, qint32 eventSys,
                                      const QString& start, const QString& end);

// The event writers' answer to a conflict: a row with EventSys 0 for each taken resource.
rowset::Recordset ConflictRowset(const QVector<TakenResource>& taken);

} // namespace qvserver::procedures
