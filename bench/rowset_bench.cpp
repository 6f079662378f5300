// Reading and writing a board-sized answer: 1,000 rows of 20 columns of mixed types.
#include "Recordset.h"
#include "RowsetWriter.h"

#include <QDateTime>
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
}
BENCHMARK(BM_ReadRowset)->Unit(benchmark::kMillisecond);

void BM_WriteRowset(benchmark::State& state)
{
    const rowset::Recordset rs = BoardRecordset();
    for (auto _ : state)
        benchmark::DoNotOptimize(rowset::WriteRowset(rs));
}
BENCHMARK(BM_WriteRowset)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
