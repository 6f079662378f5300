#pragma once

#include "Procedure.h"
#include "Rowsets.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace qvserver
{
class ProcedureContext;
}

namespace qvserver::procedures
{

// qv_GetContactInformation <ContactSys>: the contact record's columns of one contact of the
// caller's organisation.
Procedure GetContactInformation();

// Adds the contact record's columns of a contact of the caller's organisation to row: names,
// user, organisation, work and home details (home details only for the contact itself or while
// the contact shows them), groups, chat state and the tool tip. Refuses a contact of another
// organisation.
void AddContactColumns(ProcedureContext& context, qint32 contactSys, AnswerRow& row);

// A date-time text as the database holds it ("YYYY-MM-DD HH:MM:SS", a wall-clock time), as a
// value the rowset writes unchanged; NULL for an empty or unreadable text.
QVariant WallClock(const QVariant& text);
QDateTime WallClockTime(const QVariant& text);

} // namespace qvserver::procedures
