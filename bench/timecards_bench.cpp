// The Create Time Cards wizard's own share of its work for 1,000 employees over 14 days with
// about six status changes a day, from recorded answers (offscreen): reading the history
// answers, computing and filling the paid-time table; and writing the IIF export file of that
// table. Target: ComputeTable under 1 s (the client's share of the time cards).

#include "CpuControl.h"
#include "LocalZone.h"
#include "PaidTimeTable.h"
#include "PayrollExport.h"
#include "PayrollHistory.h"
#include "PayrollHours.h"
#include "Recordset.h"
#include "RowsetWriter.h"
#include "SpreadGrid.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// Builds the history answers as rowset text once, then measures two stages of the client's work on
// them. Fill is the shared path: it parses each answer, computes the hours and writes one block
// per employee into a SpreadGrid. BM_ComputeTable times that path on a fresh grid, while
// BM_WriteExportFile runs it once untimed and times the way from the filled grid to the file.
// LayOut must come before Fill.
constexpr int kEmployees = 1000;
constexpr int kDays = 14;
const QDate kFirst(2030, 6, 3);

// One employee's history answer as the gateway delivers it: in, lunch, in, meeting, in, out.
QString HistoryAnswer(int employee)
{
    rowset::Recordset rows({QStringLiteral("TimeStamp"), QStringLiteral("ContactSys"),
                            QStringLiteral("Paid"), QStringLiteral("Modified"),
                            QStringLiteral("CurrentValue"), QStringLiteral("Status")});
    // Spreads the employees over 30 different minutes, so their hours differ: employee 43 has
    // shift 13 and first comes in at 7:18.
    const int shift = employee % 30;
    for (int day = 0; day < kDays; ++day) {
        const QDate date = kFirst.addDays(day);
        // Marks all six rows of a day as modified when day and employee agree modulo 7: for
        // employee 3, days 3 and 10.
        const auto add = [&](int hour, int minute, int paid, const char* status) {
            rows.AddRow({QDateTime(date, QTime(hour, (minute + shift) % 60)), 100 + employee, paid,
                         employee % 7 == day % 7 ? 1 : 0, 1, QString::fromLatin1(status)});
        };
        add(7, 5, 1, "In");
        add(12, 0, 0, "Lunch");
        add(12, 40, 1, "In");
        add(14, 10, 1, "Meeting");
        add(15, 20, 1, "In");
        add(18, 45, 0, "Out");
    }
    return rowset::WriteRowset(rows);
}

struct Recorded {
    QStringList answers;
    Recorded()
    {
        for (int e = 0; e < kEmployees; ++e)
            answers.append(HistoryAnswer(e));
    }
};

// Built on the first call and kept for the whole run, 84 rows for each employee.
const Recorded& Answers()
{
    static const Recorded recorded;
    return recorded;
}

// The width follows kDays, as does the date range in Fill, so the two have to change together.
void LayOut(SpreadGrid& grid)
{
    grid.SetReDraw(false);
    grid.SetMaxRows(1);
    grid.SetMaxCols(paidtimetable::colFirstDay + kDays);
    grid.SetReDraw(true);
}

void Fill(SpreadGrid& grid)
{
    payrollhours::Input input;
    input.firstDay = kFirst;
    input.lastDay = kFirst.addDays(kDays - 1);
    // A fixed time after the range's last day, 16 June 2030, keeps the result independent of the
    // day the benchmark runs.
    input.now = QDateTime(QDate(2031, 1, 1), QTime(0, 0), Qt::UTC);
    input.showLunch = true;
    input.rules.round = true;
    input.rules.otDaily = true;
    input.rules.dtWeekly = true;
    paidtimetable::Block block;
    block.lunchRow = true;
    block.regular = {QStringLiteral("Hourly"), 1};
    block.overtime = {QStringLiteral("Overtime"), 2};
    block.doubletime = {QStringLiteral("Doubletime"), 3};
    grid.SetReDraw(false);
    // WriteBlock returns the row where the next block goes, so the blocks follow one another
    // whatever their height.
    int row = 2;
    for (int e = 0; e < kEmployees; ++e) {
        QString error;
        const auto rs = rowset::Recordset::Open(Answers().answers.at(e), &error);
        // Only the rows change from one employee to the next; the range and rules set above apply
        // to all.
        input.rows = payrollhistory::ReadHistory(*rs);
        block.name = QStringLiteral("Last%1, First%1").arg(e);
        block.contactSys = 100 + e;
        row = paidtimetable::WriteBlock(grid, row, block, payrollhours::Compute(input));
    }
    grid.SetReDraw(true);
}

// The first call to Answers builds the texts outside the timed loop. Parsing them again is part of
// the measured time, as is creating the grid.
void BM_ComputeTable(benchmark::State& state)
{
    Answers();
    for (auto _ : state) {
        SpreadGrid grid;
        LayOut(grid);
        Fill(grid);
        benchmark::DoNotOptimize(grid.MaxRows());
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ComputeTable)->Unit(benchmark::kMillisecond);

// The grid is only read inside the loop, so each pass exports the same table and overwrites the
// same file.
void BM_WriteExportFile(benchmark::State& state)
{
    SpreadGrid grid;
    LayOut(grid);
    Fill(grid);
    QTemporaryDir dir;
    const QString path = payrollexport::FileName(payrollexport::Format::Quickbooks, dir.path(),
                                                 kFirst, kFirst.addDays(kDays - 1), QString());
    qsizetype bytes = 0;
    for (auto _ : state) {
        const payrollexport::TableWalk walk =
            payrollexport::WalkTable(paidtimetable::ReadRows(grid), kFirst, nullptr);
        const QByteArray file =
            payrollexport::FileBytes(payrollexport::Format::Quickbooks, QString(), walk.entries);
        bytes = file.size();
        if (!payrollexport::WriteFile(path, file).ok)
            state.SkipWithError("the file could not be written");
    }
    state.counters["bytes"] = double(bytes);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_WriteExportFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the client starts.
    tz::NameLocalZone();
    // Must be set before QApplication is constructed, since that is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fixes the default locale, so number and date formatting doesn't vary with the machine's
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
