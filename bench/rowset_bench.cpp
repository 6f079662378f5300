// Reading and writing a board-sized answer: 1,000 rows of 20 columns of mixed types; reading
// very many columns and one row of very many attributes, which must stay linear.
#include "CpuControl.h"
#include "Recordset.h"
#include "RowsetWriter.h"

#include <QDateTime>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace
{

rowset::Recordset BoardRecordset()
{
    QStringList columns;
    for (int c = 0; c < 20; ++c)
        columns.append(QStringLiteral("Column%1").arg(c));
    rowset::Recordset rs(columns);
    const QDateTime start(QDate(2026, 4, 24), QTime(8, 0));
    for (int r = 0; r < 1000; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < 20; ++c) {
            switch (c % 5) {
            case 0:
                row.append(r * 20 + c);
                break;
            case 1:
                row.append(QStringLiteral("Comment %1: back at 3 o'clock & \"soon\"").arg(r));
                break;
            case 2:
                row.append(r % 7 == 0 ? QVariant() : QVariant(r * 0.25 + c));
                break;
            case 3:
                row.append((r + c) % 2 == 0);
                break;
            default:
                row.append(start.addSecs(r * 60 + c));
            }
        }
        rs.AddRow(row);
    }
    return rs;
}

void BM_ReadRowset(benchmark::State& state)
{
    const QString xml = rowset::WriteRowset(BoardRecordset());
    for (auto _ : state) {
        auto rs = rowset::Recordset::Open(xml);
        benchmark::DoNotOptimize(rs);
        if (!rs || rs->RecordCount() != 1000)
            state.SkipWithError("the rowset did not read back");
    }
    state.SetBytesProcessed(state.iterations() * xml.size() * qint64(sizeof(QChar)));
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadRowset)->Unit(benchmark::kMillisecond);

void BM_WriteRowset(benchmark::State& state)
{
    const rowset::Recordset rs = BoardRecordset();
    for (auto _ : state)
        benchmark::DoNotOptimize(rowset::WriteRowset(rs));
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_WriteRowset)->Unit(benchmark::kMillisecond);

// n integer columns c0, c1, ... and one row of their values, in the order of the schema or
// reversed.
QString ManyColumns(int n, bool reversed)
{
    QStringList columns;
    for (int c = 0; c < n; ++c)
        columns.append(QStringLiteral("c%1").arg(c));
    rowset::Recordset rs(columns);
    QVector<QVariant> row;
    for (int c = 0; c < n; ++c)
        row.append(c);
    rs.AddRow(row);
    QString xml = rowset::WriteRowset(rs);
    if (reversed) {
        const qsizetype start = xml.indexOf(u"<z:row ") + 7;
        const qsizetype end = xml.indexOf(u"/>", start);
        QStringList attributes = xml.mid(start, end - start).split(u' ');
        std::reverse(attributes.begin(), attributes.end());
        xml.replace(start, end - start, attributes.join(u' '));
    }
    return xml;
}

// Columns whose names (c12345, c12445, ...) share their length and their first and last
// letters. Target: no colliding look-ups, 160,000 columns read in well under a second;
// per_column grows only as the name tables outgrow the caches (about twice from 20,000).
void BM_ReadManyColumns(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString xml = ManyColumns(n, state.range(1) != 0);
    for (auto _ : state) {
        auto rs = rowset::Recordset::Open(xml);
        benchmark::DoNotOptimize(rs);
        if (!rs || rs->ColumnCount() != n || rs->Fields(n - 1)->Value() != QVariant(n - 1))
            state.SkipWithError("the rowset did not read back");
    }
    state.counters["per_column"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadManyColumns)
    ->ArgNames({"columns", "reversed"})
    ->Args({20000, 0})
    ->Args({30000, 1})
    ->Args({80000, 0})
    ->Args({160000, 0})
    ->Unit(benchmark::kMillisecond);

// One row of n attributes, the first of them the only column of the schema. Target: linear,
// per_attribute (the time per attribute) at 100,000 within 20 % of that at 10,000; the fit to N
// (the BigO and RMS lines) shows the same over all three sizes.
void BM_ReadWideRow(benchmark::State& state)
{
    const int n = int(state.range(0));
    QString xml = ManyColumns(1, false);
    QString attributes;
    for (int a = 1; a < n; ++a)
        attributes += QStringLiteral(" a%1='%1'").arg(a);
    xml.insert(xml.indexOf(u"/>", xml.indexOf(u"<z:row ")), attributes);
    for (auto _ : state) {
        auto rs = rowset::Recordset::Open(xml);
        benchmark::DoNotOptimize(rs);
        if (!rs || rs->RecordCount() != 1 || rs->Fields(0)->Value() != QVariant(0))
            state.SkipWithError("the rowset did not read back");
    }
    state.SetComplexityN(n);
    state.counters["per_attribute"] = benchmark::Counter(
        n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadWideRow)
    ->ArgName("attributes")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
