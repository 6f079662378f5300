// The Users tab's list built from the real server: 1,000 users of the demo organisation, the
// request, the 27 columns of each row, the three check-lists and the first row's ticks.

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "CpuControl.h"
#include "QVReportList.h"
#include "StaffSeed.h"
#include "frmQVAdmin.h"

#include <QApplication>
#include <QNetworkProxy>
#include <benchmark/benchmark.h>

namespace
{

void BM_BuildUserTab(benchmark::State& state)
{
    ClientAgainstServer client;
    if (!client.Start() || !SeedStaff(client.Server().DatabasePath(), int(state.range(0))) ||
        !client.SignIn(QStringLiteral("admin"))) {
        state.SkipWithError("no server, no seed or no sign-in");
        return;
    }
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.show();
    for (auto _ : state) {
        qint32 all = 0;
        admin.BuildUserTab(QString(), all);
        benchmark::DoNotOptimize(admin.lsvUsers->RowCount());
    }
    state.counters["rows"] = admin.lsvUsers->RowCount();
    state.counters["columns"] = admin.lsvUsers->columnCount();
    state.counters["control_us"] = ControlMicroseconds();
    delete &admin;
    client.SignOut();
}
BENCHMARK(BM_BuildUserTab)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
