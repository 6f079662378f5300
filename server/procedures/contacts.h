#pragma once

#include "Procedure.h"
#include "Rowsets.h"

#include <QDateTime>
#include <QSqlRecord>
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

// The same columns for queries of many contacts: the select expressions over the joins (aliases
// c the contact, o its organisation, u its user, cs its current status), and the row columns
// from one result record with the contact's groups ("<key>| " each).
const QString& ContactSelect();
const QString& ContactJoins();
void AddContactColumnsFrom(const QSqlRecord& contact, bool showHome, const QString& groupSysList,
                           AnswerRow& row);
// Whether the caller sees the home details of the contact of the record: its own, or shown.
bool ShowsHomeTo(ProcedureContext& context, const QSqlRecord& contact);

// A date-time text as the database holds it ("YYYY-MM-DD HH:MM:SS", a wall-clock time), as a
// value the rowset writes unchanged; NULL for an empty or unreadable text.
QVariant WallClock(const QVariant& text);
QDateTime WallClockTime(const QVariant& text);

} // namespace qvserver::procedures
