/*
 * Turns query results and hand-built values into the rowsets that answers are made of. A whole
 * result is copied by RowsetOf, while ColumnPositions and AnswerRow pick named columns out of the
 * current row, the first by position, the second by name.
 */
#include "Rowsets.h"

#include <QSqlRecord>

namespace qvserver
{

rowset::Recordset RowsetOf(Sql& query)
{
    // Names are read before the first Next, so a result without rows still yields its columns.
    const QSqlRecord record = query.Query().record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    rowset::Recordset rows(columns);
    while (query.Next()) {
        QVector<QVariant> values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values << query.Value(i);
        rows.AddRow(std::move(values));
    }
    return rows;
}

void AnswerRow::AddFrom(const QSqlRecord& record, const QStringList& columns)
{
    // A name the record lacks adds an invalid QVariant; ColumnPositions throws instead.
    for (const QString& column : columns)
        Add(column, record.value(column));
}

rowset::Recordset AnswerRow::Rowset() const
{
    rowset::Recordset rows(m_columns);
    rows.AddRow(m_values);
    return rows;
}

rowset::Recordset OneRow(const QStringList& columns, const QVector<QVariant>& values)
{
    rowset::Recordset rows(columns);
    rows.AddRow(values);
    return rows;
}

ColumnPositions::ColumnPositions(Sql& query, const QStringList& columns)
    : m_positions(query.Positions(columns))
{
    // Checked once here, so later reads by position need no check.
    for (int i = 0; i < m_positions.size(); ++i) {
        if (m_positions[i] < 0)
            throw StorageError(QStringLiteral("the result has no column %1").arg(columns[i]));
    }
}

void ColumnPositions::AppendTo(const Sql& query, QVector<QVariant>& values) const
{
    for (const int position : m_positions)
        values << query.Value(position);
}

} // namespace qvserver
