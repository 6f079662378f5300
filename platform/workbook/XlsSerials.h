#pragma once

#include <QByteArray>
#include <QHash>

namespace workbook
{

// The numbers of the first worksheet of a BIFF5 or BIFF8 workbook stream that lie outside the
// dates a spreadsheet shows (before day 0 or after 31 December 9999, in the workbook's date
// system), by CellKey(column, row) with both counted from 1. A date style shows them as
// numbers.
QHash<quint64, double> SerialsOutsideDates(const QByteArray& stream);

} // namespace workbook
