/*
 * Turns an executed query into a record set with the query's own column names, passing the named
 * date columns through WallClock.
 */
#include "DatedRows.h"

#include "ContactColumns.h"

#include <QSqlRecord>

namespace qvserver::procedures
{

rowset::Recordset DatedRowsetOf(Sql& query, const QStringList& dateColumns)
{
    const QSqlRecord record = query.Query().record();
    QStringList columns;
    QVector<bool> dated;
    // Whether a column is a date is settled once here, by exact name, so the row loop only looks
    // up a flag by index.
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        dated << dateColumns.contains(record.fieldName(i));
    }
    rowset::Recordset rows(columns);
    while (query.Next()) {
        QVector<QVariant> values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values << (dated[i] ? WallClock(query.Value(i)) : query.Value(i));
        rows.AddRow(std::move(values));
    }
    return rows;
}

} // namespace qvserver::procedures
