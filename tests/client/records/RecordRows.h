#pragma once

#include "QVDataAccess.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

// A recordset of one row for a filler: the columns and their values (a null QVariant is NULL).
inline RecordsetPtr Row(const QStringList& columns, const QVector<QVariant>& values)
{
    auto rows = std::make_shared<rowset::Recordset>(columns);
    rows->AddRow(values);
    return rows;
}

// The same recordset standing after its last row.
inline RecordsetPtr PastTheEnd(const QStringList& columns, const QVector<QVariant>& values)
{
    RecordsetPtr rows = Row(columns, values);
    rows->MoveNext();
    return rows;
}
