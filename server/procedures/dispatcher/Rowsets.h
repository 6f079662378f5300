#pragma once

#include "Recordset.h"
#include "Sql.h"

#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace qvserver
{

// The rows of a query that has been run, named by its result columns. Write each column as
// `column AS "ColumnName"`: a quoted alias keeps the name the client reads on both backends.
rowset::Recordset RowsetOf(Sql& query);
// A rowset of one row.
rowset::Recordset OneRow(const QStringList& columns, const QVector<QVariant>& values);

// The positions of named columns in a query's result (after Exec), found once per statement
// (Sql::Positions), so that each row is read by position rather than by name.
class ColumnPositions
{
public:
    ColumnPositions(Sql& query, const QStringList& columns);
    int size() const { return int(m_positions.size()); }
    // The current row's value of the i-th column.
    QVariant Value(const Sql& query, int i) const { return query.Value(m_positions[i]); }
    // Where the query holds the i-th column.
    int Position(int i) const { return m_positions[i]; }
    // Appends the current row's values of every column, in their order.
    void AppendTo(const Sql& query, QVector<QVariant>& values) const;

private:
    QVector<int> m_positions;
};

// One answer row, built column by column.
class AnswerRow
{
public:
    void Add(const QString& column, const QVariant& value)
    {
        m_columns << column;
        m_values << value;
    }
    // Adds the columns of these names with their values in the record (a query's current row,
    // Sql::Query().record()), read by name.
    void AddFrom(const QSqlRecord& record, const QStringList& columns);
    rowset::Recordset Rowset() const;
    const QStringList& Columns() const { return m_columns; }
    const QVector<QVariant>& Values() const { return m_values; }

private:
    QStringList m_columns;
    QVector<QVariant> m_values;
};

} // namespace qvserver
