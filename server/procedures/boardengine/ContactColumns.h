#pragma once

#include "Procedure.h"
#include "Rowsets.h"
#include "Sql.h"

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

// Adds the contact record's columns of a contact of the caller's organisation to row: names,
// user, organisation, work and home details (home details only for the contact itself or while
// the contact shows them), groups, chat state and the tool tip. Refuses a contact of another
// organisation.
void AddContactColumns(ProcedureContext& context, qint32 contactSys, AnswerRow& row);

// The same columns for queries of many contacts: the select expressions over the joins (aliases
// c the contact, o its organisation, u its user, cs its current status).
const QString& ContactSelect();
const QString& ContactJoins();

// The contact record's columns of a query over ContactSelect(), read by position (found once per
// query from its header) from the query's current row.
class ContactColumns
{
public:
    explicit ContactColumns(Sql& query);
    // The names of the values AppendTo gives, in their order.
    static const QStringList& Names();
    // The home details among them, shown only to some viewers.
    static const QStringList& HomeNames();
    qint32 ContactSys(const Sql& query) const;
    // Whether the viewer (by its contact) sees the home details of the row: shown to all, or its
    // own unless every one of them is NULL or empty.
    bool ShowsHomeTo(const Sql& query, qint32 viewerContactSys) const;
    // Appends the row's values: home details only when showHome, and the contact's groups
    // ("<key>| " each).
    void AppendTo(const Sql& query, bool showHome, const QString& groupSysList,
                  QVector<QVariant>& values) const;
    // The same values, with the home details, but NULL where the query holds a value as it is
    // answered; sources is given where the query holds each (-1 where it is made here).
    void AppendMade(const Sql& query, const QString& groupSysList, QVector<QVariant>& values) const;
    void AppendSources(QVector<int>& sources) const;

private:
    ColumnPositions m_contact;
    ColumnPositions m_home;
    ColumnPositions m_tip;
    QVector<int> m_keys; // ContactSys, ShowHomeInfo
};

// A date-time text as the database holds it ("YYYY-MM-DD HH:MM:SS", a wall-clock time), as a
// value the rowset writes unchanged; NULL for an empty or unreadable text.
QVariant WallClock(const QVariant& text);
QDateTime WallClockTime(const QVariant& text);
// A time as the board's tip shows it, "M/d/yyyy h:mm AP" in English, written without parsing a
// format for each of thousands of rows.
QString TipTime(const QDateTime& value);

} // namespace qvserver::procedures
