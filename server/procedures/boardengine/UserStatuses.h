#pragma once

#include "Rowsets.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTimeZone>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <optional>

namespace qvserver
{
class ProcedureContext;
class SqliteRows;
} // namespace qvserver

namespace qvserver::procedures
{

// Which rows of the board's rowset (one per contact: the contact's columns, its status
// definition's, its current status and whether the caller counts it a friend) a procedure
// answers. The query's aliases: c the contact, o its organisation, u its user, cs its current
// status, s the status, a the status's account, f the caller's friend entry.
struct UserStatusScope {
    QString joins;       // further joins
    QString where;       // the condition, with named placeholders
    QVariantHash values; // the placeholders' values
    // CustomerAccountSys, CustomerAccountName and AccountRepresentativeSys: by default the
    // account the current status names and no representative.
    QString customerColumns;
    QString orderBy = QStringLiteral("c.last_name, c.first_name, c.contact_sys");
    QVariant bias; // the client's time-zone bias in minutes; NULL: the server's zone
    // The time of the last change in the client's zone too (the board counts from it against
    // the client's clock), else in the server's.
    bool updatedInClientZone = true;
    // The rows before any viewer's own parts: every row's home details, no friends.
    bool forAnyViewer = false;
    // Set when the rows are the whole board of this organisation: the groups are read for all
    // its contacts at once, not through the scope's query again.
    QVariant wholeOrganization;
    // Only the contacts whose key leaves from `first` to `last` when divided by `of`: a share
    // of the rows, read at the same time as the others' on a connection of its own.
    struct Share {
        int first = 0;
        int last = 0;
        int of = 1;
    } share;
};

// The people the board lists: contacts with an enabled user that is no guest.
QString BoardPeople();

// The board's rowset of the contacts of the scope.
rowset::Recordset UserStatusRows(ProcedureContext& context, const UserStatusScope& scope);
// Its columns, and its rows one at a time as they are read (the values in the columns' order,
// valid during the call).
const QStringList& UserStatusColumns();
void ForEachUserStatusRow(ProcedureContext& context, const UserStatusScope& scope,
                          const std::function<void(const QVector<QVariant>& values)>& row);
// The same rows of a scope forAnyViewer, on SQLite with the cells the query holds as they are
// answered left in its statement: there values holds NULL and sources the statement's column
// (-1 where values holds the value). Elsewhere cells is nullptr and values holds every value.
// On SQLite the rows come as the database finds them (sorting the contacts alone, as
// UserStatusPlaces does, costs less than sorting whole rows); elsewhere in the scope's order.
void ForEachUserStatusCells(
    ProcedureContext& context, const UserStatusScope& scope,
    const std::function<void(const SqliteRows* cells, const QVector<int>& sources,
                             const QVector<QVariant>& values)>& row);
// Each contact of the scope (its share ignored) by its place in the scope's order; nothing
// when a contact has more than one row.
std::optional<QHash<qint32, int>> UserStatusPlaces(ProcedureContext& context,
                                                   const UserStatusScope& scope);

// A date of the board's rows as read with a NULL bias (the server's wall-clock time, or NULL) in
// the zone of a client of that bias.
QVariant InClientZone(const QVariant& serverTime, const QVariant& bias,
                      const QTimeZone& serverZone);

// The same for many times of one bias: the server zone's offset is looked up once for each day
// on which it does not change.
class ClientZone
{
public:
    ClientZone(QVariant bias, QTimeZone serverZone);
    QVariant operator()(const QVariant& serverTime);

private:
    QVariant m_bias;
    QTimeZone m_serverZone;
    QHash<QDate, std::optional<int>> m_offsets; // by day: the offset, when it holds all day
};

// The client's time-zone bias argument, refused beyond a day.
QVariant ClientBias(const QVariant& value);

// A LIKE pattern that finds the text anywhere, its own wildcards taken literally (ESCAPE '\').
QString ContainsPattern(const QString& text);

} // namespace qvserver::procedures
