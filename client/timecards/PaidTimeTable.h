#pragma once

#include "PayrollExport.h"
#include "PayrollHours.h"

#include <QString>
#include <QVariant>

class SpreadGrid;

// The Create wizard's paid-time table: one block of rows per employee (regular, lunch when
// lunch is shown, overtime and doubletime when needed), day columns from column 5, the totals
// in the last column.
namespace paidtimetable
{

inline constexpr int colName = 1;
inline constexpr int colContactSys = 2;
inline constexpr int colPayrollType = 3;
inline constexpr int colPayrollTypeSys = 4;
inline constexpr int colFirstDay = 5;
inline constexpr qint32 LunchPayrollTypeSys = 4;

struct PayrollType {
    QString name;
    QVariant key;
};

struct Block {
    QString name; // the employee list's entry text
    qint32 contactSys = 0;
    bool lunchRow = false;
    PayrollType regular;
    PayrollType overtime;
    PayrollType doubletime;
};

// Writes the block from row on: labels, day cells (a "*" and yellow for marked values) and
// totals. Answers the row after the block.
int WriteBlock(SpreadGrid& grid, int row, const Block& block, const payrollhours::Employee& hours);

// Numbers the data rows in the row header from 1; the hidden date row is not counted.
void NumberRows(SpreadGrid& grid);

// The data rows from row 2 on, as the export walks them.
QVector<payrollexport::TableRow> ReadRows(const SpreadGrid& grid);

} // namespace paidtimetable
