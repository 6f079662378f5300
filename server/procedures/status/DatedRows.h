#pragma once

#include "Recordset.h"
#include "Sql.h"

#include <QStringList>

namespace qvserver::procedures
{

// The rows of a query that has been run (as RowsetOf), with the date columns named answered as
// wall-clock date-times (NULL where the text is no date).
rowset::Recordset DatedRowsetOf(Sql& query, const QStringList& dateColumns);

} // namespace qvserver::procedures
