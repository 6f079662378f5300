// The calendar window's list view filled with 1,000 future statuses and a company calendar's
// month view with 1,000 items, from answers of the recording gateway (offscreen). Each
// iteration includes the request to the loopback gateway page. Target: the list view of 1,000
// under 150 ms.

#include "CpuControl.h"
#include "LocalZone.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "ctCombo.h"
#include "ctList.h"
#include "frmQVCalendar.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QNetworkProxy>
#include <benchmark/benchmark.h>

namespace
{

// n future statuses spread over May 2026, a tenth of them over several days.
rowset::Recordset Statuses(int n)
{
    rowset::Recordset rows({"FutureStatusSys", "StatusSys", "Status", "Comment", "StartDate",
                            "DateReturning", "ContactSys", "CompanyCalendar", "Processed",
                            "EventSys", "OutlookEntryID", "DateUpdated", "AutoReturnStatus",
                            "FirstName", "LastName"});
    // The day stays within May's 31 and the hour within 8 to 16. Status 1 runs on 2 May from 09:07
    // to 10:07; status 10 starts on 11 May at 09:10 and ends three days later. Status 30 starts on
    // 31 May and ends on 3 June, past the window's range. The contact number and both names come
    // from i % 40, so a contact keeps one name throughout.
    for (int i = 0; i < n; ++i) {
        const QDateTime start(QDate(2026, 5, 1 + i % 31), QTime(8 + i % 9, (i * 7) % 60));
        const QDateTime end = i % 10 == 0 ? start.addDays(3) : start.addSecs(3600);
        rows.AddRow({1000 + i, 3, QStringLiteral("Out"),
                     i % 3 == 0 ? QString() : QStringLiteral("Customer visit %1").arg(i),
                     start.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                     end.toString(QStringLiteral("yyyy-MM-dd HH:mm")), 100 + i % 40, 0, i % 2, 0,
                     QString(), QStringLiteral("2026-04-30 08:00"), QStringLiteral("In"),
                     QStringLiteral("First%1").arg(i % 40), QStringLiteral("Last%1").arg(i % 40)});
    }
    return rows;
}

// Opens the window on May 2026, the month Statuses fills. The caller has a gateway running, its
// address in the settings and an answer set before calling. The identity given here (contact 12,
// user 45, organization 3) is the one main signs in.
frmQVCalendar& Calendar(bool company)
{
    QVContact me;
    me.ContactSys = 12;
    me.UserSys = 45;
    me.OrganizationSys = 3;
    frmQVCalendar& window = frmQVCalendar::Open(me, 0);
    window.resize(1200, 900);
    window.show();
    if (company) {
        const int entry = window.cboCalendarName->AddEntry(QStringLiteral("Company"));
        // The number is attached before the entry is selected, so that code run by the selection
        // already finds 7 there.
        window.cboCalendarName->SetItemData(entry, 7);
        window.cboCalendarName->SetListIndex(entry);
    }
    window.dateStart->setDate(QDate(2026, 5, 1));
    window.dateEnd->setDate(QDate(2026, 5, 31));
    return window;
}

void BM_ListView1000(benchmark::State& state)
{
    RecordingGateway gateway;
    if (!gateway.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    QVMain::Settings().SetWebAddress(gateway.Address());
    // Calendar headers with columns but no rows: the answer in place while the window opens. The
    // statuses replace it only afterwards, since an answer set earlier would meet the opening
    // window with rows of another shape.
    gateway.AnswerWith(rowset::Recordset({"CalendarHeaderSys", "CalendarName", "GlobalCalendar"}));
    frmQVCalendar& window = Calendar(false);
    gateway.AnswerWith(Statuses(int(state.range(0))));
    // The switch to the list view is made before the loop and is not in the figure.
    window.optListView_Click();
    for (auto _ : state) {
        window.BuildListEvents();
        // Events queued by the fill, such as repaints, are handled inside the timed loop and count
        // towards the figure.
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = window.ctEventList->RowCount();
    state.counters["control_us"] = ControlMicroseconds();
    // The window goes while the gateway, a local of this function, still exists, and the next
    // benchmark opens its own.
    frmQVCalendar::Unload();
}
BENCHMARK(BM_ListView1000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Differs from the list view's run in selecting the added "Company" entry and in one untimed load
// before the loop, so that the timed loads repeat a month already shown.
void BM_CompanyMonthView1000(benchmark::State& state)
{
    RecordingGateway gateway;
    if (!gateway.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    QVMain::Settings().SetWebAddress(gateway.Address());
    gateway.AnswerWith(rowset::Recordset({"CalendarHeaderSys", "CalendarName", "GlobalCalendar"}));
    frmQVCalendar& window = Calendar(true);
    gateway.AnswerWith(Statuses(int(state.range(0))));
    window.optMonthView_Click();
    // The first fill moves the selector to May, which loads that day once.
    window.LoadMonthView(QStringLiteral("5/14/2026"));
    for (auto _ : state) {
        window.LoadMonthView(QStringLiteral("5/14/2026"));
        QCoreApplication::processEvents();
    }
    state.counters["control_us"] = ControlMicroseconds();
    frmQVCalendar::Unload();
}
BENCHMARK(BM_CompanyMonthView1000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The request alone, for the share of the two fills above that is the gateway's.
void BM_Request1000(benchmark::State& state)
{
    RecordingGateway gateway;
    if (!gateway.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    QVMain::Settings().SetWebAddress(gateway.Address());
    gateway.AnswerWith(Statuses(int(state.range(0))));
    for (auto _ : state) {
        // Both variables are made anew in each iteration, so a change the call makes to them
        // cannot carry over into the next request.
        QString g_strSQL = QStringLiteral("EXEC qv_GetFutureStatuses 12, '20260501 00:00', "
                                          "'20260531 23:59'");
        qint32 lngEstimatedQueryTime = 0;
        benchmark::DoNotOptimize(
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime));
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_Request1000)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // As the client starts.
    tz::NameLocalZone();
    // Set before QApplication is constructed, since the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    // Requests to the loopback gateway go straight to it, not through a proxy.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVMain::ActiveUser().SetSignedIn(45, 12, 991);
    QVMain::ActiveContact().ContactSys = 12;
    QVMain::ActiveOrganization().OrganizationSys = 3;
    QVDataAccess& da = QVMain::DataAccess();
    // No sign-in runs in this program, so the user, contact, organization and connection state are
    // set by hand before the first benchmark.
    da.ConnectionEnabled = true;
    da.OnceConnected = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
