#include "PaidTimeTable.h"

#include "SpreadGrid.h"

namespace paidtimetable
{

namespace
{

const QColor kMarked(255, 255, 0);

} // namespace

int WriteBlock(SpreadGrid& grid, int row, const Block& block, const payrollhours::Employee& hours)
{
    const QString contactSys = QString::number(block.contactSys);
    const auto label = [&](int at, const PayrollType& type) {
        grid.SetMaxRows(at);
        grid.SetText(at, colName, block.name);
        grid.SetText(at, colPayrollType, type.name);
        grid.SetText(at, colPayrollTypeSys, type.key.toString());
        grid.SetText(at, colContactSys, contactSys);
    };
    const int lunchRow = row + 1;
    const int overtimeRow = row + (block.lunchRow ? 2 : 1);
    const int doubletimeRow = overtimeRow + 1;
    label(row, block.regular);
    if (block.lunchRow)
        label(lunchRow, {QStringLiteral("Lunch"), LunchPayrollTypeSys});
    if (hours.hasOvertime)
        label(overtimeRow, block.overtime);
    if (hours.hasDoubletime)
        label(doubletimeRow, block.doubletime);

    const auto write = [&](int at, int col, double value, bool marked) {
        SpreadGrid::CellWrite cell;
        cell.text =
            payrollhours::FormatPaidTime(value) + (marked ? QStringLiteral("*") : QString());
        if (marked)
            cell.backColor = kMarked;
        grid.SetCell(at, col, cell);
    };
    int col = colFirstDay;
    for (const payrollhours::Day& day : hours.days) {
        if (block.lunchRow)
            write(lunchRow, col, day.lunch, day.lunch != 0 && day.lunchMarked);
        if (day.doubletime != 0)
            write(doubletimeRow, col, day.doubletime, day.marked);
        if (day.overtime != 0)
            write(overtimeRow, col, day.overtime, day.marked);
        write(row, col, day.regular, day.marked);
        ++col;
    }
    write(row, col, hours.totalRegular, false);
    if (block.lunchRow)
        write(lunchRow, col, hours.totalLunch, false);
    if (hours.hasOvertime)
        write(overtimeRow, col, hours.totalOvertime, false);
    if (hours.hasDoubletime)
        write(doubletimeRow, col, hours.totalDoubletime, false);
    return grid.MaxRows() + 1;
}

void NumberRows(SpreadGrid& grid)
{
    for (int row = 2; row <= grid.MaxRows(); ++row) {
        const QString number = QString::number(row - 1);
        if (QTableWidgetItem* header = grid.verticalHeaderItem(row - 1))
            header->setText(number);
        else
            grid.setVerticalHeaderItem(row - 1, new QTableWidgetItem(number));
    }
}

QVector<payrollexport::TableRow> ReadRows(const SpreadGrid& grid)
{
    QVector<payrollexport::TableRow> rows;
    const int lastDay = grid.MaxCols() - 1;
    rows.reserve(std::max(grid.MaxRows() - 1, 0));
    for (int row = 2; row <= grid.MaxRows(); ++row) {
        payrollexport::TableRow tableRow;
        tableRow.name = grid.Text(row, colName);
        tableRow.contactSys = grid.Text(row, colContactSys);
        tableRow.payrollType = grid.Text(row, colPayrollType);
        for (int col = colFirstDay; col <= lastDay; ++col)
            tableRow.dayCells.append(grid.Text(row, col));
        rows.append(tableRow);
    }
    return rows;
}

} // namespace paidtimetable
