#pragma once

#include "Recordset.h"
#include "Sql.h"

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

} // namespace qvserver
