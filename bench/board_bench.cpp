// The board filling its grid from an answer of the recording gateway (offscreen). Target: at
// 10,000 rows a refill with the same answer no slower than a new fill, both at most 300 ms.
// Beside each case the fixed CPU-bound control measured just after it (control_us), which its
// figure is read against: run pinned to one CPU (taskset -c 1), the cases in turn more than once.

#include "BoardRows.h"
#include "ClientEvents.h"
#include "CpuControl.h"
#include "LocalZone.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SpreadGrid.h"
#include "frmQVView.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QNetworkProxy>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace
{

double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

frmQVView& ShownBoard()
{
    frmQVView& board = frmQVView::Form();
    board.tmrRefresh->stop();
    board.resize(1000, 700);
    board.show();
    board.ActiveView = 1;
    board.ActiveScreen = 0;
    return board;
}

enum Fill { NewBoard, SameAnswer, TenthChanged };

// A board just opened filled with n rows; or filled again over the rows of the last load, as
// the refresh timer does, with the same answer or with a tenth of the statuses changed.
void BM_BoardFill(benchmark::State& state)
{
    RecordingGateway gateway;
    if (!gateway.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    const int rows = int(state.range(0));
    const auto fill = Fill(state.range(1));
    const rowset::Recordset answer = boardrows::Staff(rows);
    const rowset::Recordset changed = boardrows::Staff(rows, 10);
    gateway.AnswerWith(answer);
    QVSettings& settings = QVMain::Settings();
    settings.SetWebAddress(gateway.Address());
    settings.ShowCounterCol = true;
    settings.RefreshInterval = 1000000;
    QVDataAccess& da = QVMain::DataAccess();
    da.ConnectionEnabled = true;
    da.OnceConnected = true;
    if (fill != NewBoard)
        ShownBoard().LoadGrid(45, 0, 3, 0, QString());
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        // The board idles between loads (the refresh timer's interval): what it left for then
        // is done before the next load is timed.
        QCoreApplication::processEvents();
        if (fill == NewBoard) {
            // The board unloaded is deleted once events run: before the load timed, not
            // within its wait for the answer.
            frmQVView::Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ShownBoard();
        } else if (fill == TenthChanged) {
            odd = !odd;
            gateway.AnswerWith(odd ? changed : answer);
        }
        state.ResumeTiming();
        frmQVView& board = frmQVView::Form();
        board.LoadGrid(45, 0, 3, 0, QString());
        benchmark::DoNotOptimize(board.gridStatus->MaxRows());
    }
    QCoreApplication::processEvents();
    state.counters["rows"] = frmQVView::Form().gridStatus->MaxRows();
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["control_us"] = ControlMicroseconds();
    frmQVView::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_BoardFill)
    ->ArgNames({"rows", "fill"})
    ->Args({1000, NewBoard})
    ->Args({1000, SameAnswer})
    ->Args({1000, TenthChanged})
    ->Args({10000, NewBoard})
    ->Args({10000, SameAnswer})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The answer alone: the request, its deciphering and the rowset, without the grid.
void BM_BoardAnswer1000(benchmark::State& state)
{
    RecordingGateway gateway;
    if (!gateway.Start()) {
        state.SkipWithError("no loopback server");
        return;
    }
    gateway.AnswerWith(boardrows::Staff(1000));
    QVMain::Settings().SetWebAddress(gateway.Address());
    for (auto _ : state) {
        QString sql = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,3,45,NULL,NULL,0");
        qint32 estimate = 0;
        benchmark::DoNotOptimize(QVMain::DataAccess().LoadADOFromWeb(sql, estimate));
    }
}
BENCHMARK(BM_BoardAnswer1000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // As the client starts.
    tz::NameLocalZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The answer's dates are in the US form the fixture writes.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ConnectClientEvents();
    QVMain::ActiveUser().SetSignedIn(45, 12, 991);
    QVMain::ActiveContact().OrganizationSys = 3;
    QVMain::ActiveOrganization().OrganizationSys = 3;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
