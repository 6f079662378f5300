// The accounts console's list filled from a search answer of 10,000 accounts: each row's cells,
// fields and note, the sort by name and the buttons.

#include "CpuControl.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "Recordset.h"
#include "SecurityObjects.h"
#include "ctList.h"
#include "frmQVTarquelAdmin.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

// Builds the answer in memory, so the benchmark needs neither server nor database. Names are
// scattered, not ascending, which gives the sort by name real work: with 10,000 accounts row 1 is
// "Customer 7919" and row 2 is "Customer 5838" (15838 % 10000). 7919 shares no factor with 10,000,
// so no name repeats.
rowset::Recordset SearchAnswer(int accounts)
{
    rowset::Recordset rs({"TarquelCustomerSys",
                          "OrganizationName",
                          "OrganizationSys",
                          "OrganizationKey",
                          "ContactFirstName",
                          "ContactLastName",
                          "ContactEmail",
                          "ContactPhone",
                          "ContactExtension",
                          "ContactUserName",
                          "OrganizationAddress",
                          "OrganizationAddress2",
                          "OrganizationCity",
                          "OrganizationState",
                          "OrganizationZip",
                          "OrganizationCountry",
                          "SignupDate",
                          "CurrentValue",
                          "Intranet",
                          "PrimaryOrganization",
                          "AccountMessage",
                          "IPAddress",
                          "AccountRepName"});
    // The values stand in the order of the columns named above, 23 of each; a column added there
    // needs its value at the same place here. The flags overlap so that rows differ: row 0 has
    // CurrentValue 0, Intranet 1 and a message, row 5 only Intranet 1, row 3 only the message.
    for (int i = 0; i < accounts; ++i)
        rs.AddRow({i + 1,
                   QStringLiteral("Customer %1").arg((i * 7919) % accounts),
                   100 + i,
                   QStringLiteral("KEY%1").arg(i),
                   "Ann",
                   QStringLiteral("Lee%1").arg(i),
                   QStringLiteral("ann%1@example.com").arg(i),
                   "5551234567",
                   "12",
                   QStringLiteral("admin%1").arg(i),
                   "1 Main St",
                   "",
                   "Reno",
                   "NV",
                   "89501",
                   "USA",
                   "2024-03-05",
                   i % 10 == 0 ? 0 : 1,
                   i % 5 == 0 ? 1 : 0,
                   0,
                   i % 3 == 0 ? QStringLiteral("Pays late") : QString(),
                   "10.0.0.1",
                   "Becker, Anna"});
    return rs;
}

void BM_ConsoleListFill(benchmark::State& state)
{
    // The vendor's number and the active organization's are both 1, and the user holds the master
    // administrator right, before the console is first asked for.
    QVInstallation::SetVendorOrganizationSys(1);
    QVMain::ActiveUser().SetRights({rights::MasterAdministrator});
    QVMain::ActiveOrganization().OrganizationSys = 1;
    frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
    console.ctAccountList->resize(800, 400);
    console.ctAccountList_Setup();
    // Made once outside the loop, so the time is that of clearing and filling the list, not of
    // making the answer.
    rowset::Recordset rs = SearchAnswer(int(state.range(0)));
    for (auto _ : state) {
        console.ctAccountList->ClearRows();
        console.FillAccountList(rs);
        benchmark::DoNotOptimize(console.ctAccountList->RowCount());
    }
    state.counters["control_us"] = ControlMicroseconds();
    frmQVTarquelAdmin::Unload();
}
BENCHMARK(BM_ConsoleListFill)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
