#pragma once

#include <QByteArray>
#include <QHash>

namespace workbook
{

// The numbers of the first worksheet of a BIFF5 or BIFF8 workbook stream that the workbook
// library cannot show as the dates they are: those outside the dates a spreadsheet shows
// (before day 0 or after 31 December 9999, in the workbook's date system), which a date style
// shows as numbers; in the 1900 system the two days that are not calendar days (day 0 and
// 29 February 1900); the days it misdates (from 1 March 2100 on, and the first day of the 1904
// system); and times within half a second before midnight. By CellKey(column, row) with both
// counted from 1.
struct OddSerials {
    QHash<quint64, double> values;
    bool date1904 = false;
};
OddSerials SerialsFreexlMisreads(const QByteArray& stream);

} // namespace workbook
