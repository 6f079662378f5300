// The board's answer for a large organisation, built in the server's own process (on its
// allocator): the gateway page's whole request (decipher, dispatch, the board, its rowset text
// and its encipherment, the part enciphered as it is sent included) without the HTTP
// connection, so that steps of a few milliseconds can be told apart. First: the organisation's
// generation moves before each request, so each reads the board anew. Written: a status write
// of the staff member in the middle before each request (two comments in turn), so each answer
// is made again from the snapshot with that row changed, as the viewers' answers under writes
// are. Kept: the next request of the same viewer. Own: every staff member has home details
// hidden from the others (as server_load --home-details seeds them), so each viewer's answer is
// its own; a status write of the staff member in the middle, then the answers of eight viewers
// whose rows lie spread over the board (the first, the last and between), as many viewers'
// answers are made from one snapshot under writes; its figures are per answer. The first answer
// of the process, which finds
// nothing warm yet, is given apart (process_first_ms). The demo data and its staff in a SQLite
// file in a temporary folder, as server_load seeds them. Beside each case: the time per row of a
// request (row_us, a write included), the page faults of each (faults), and the fixed CPU-bound
// control measured just after it (control_us), which a figure is read against. Targets: First's
// and Written's row_us at 10,000 staff within 20% of theirs at 100 (the build linear in the
// rows), and First/10000 no slower than it was (a fresh server's first answer, which server_load
// times, at most a median of 237 ms on the shared machine).
//
//   taskset -c 2 board_build_bench [--benchmark_filter=First] [--benchmark_repetitions=5]

#include "BoardSeed.h"
#include "CpuControl.h"
#include "Encryption.h"
#include "GatewayPage.h"
#include "ServerDispatcher.h"
#include "SessionStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <numeric>
#include <sys/resource.h>

namespace
{

const QString kPassword = QStringLiteral("bench password");

// The answer's bytes as the connection sends them: what is kept, then the rest enciphered a
// piece at a time into buffers the connection reuses. -1 when a piece fails.
qsizetype Sent(const qvserver::GatewayPage::Answer& answer, QByteArray& plain, QByteArray& out)
{
    qsizetype bytes =
        (answer.bodyLength < 0 ? answer.body.size() : answer.bodyLength) + answer.bodyTail.size();
    if (!answer.rest)
        return bytes;
    qvserver::SharedAnswer::Sending& sending = *answer.rest;
    plain.resize(0);
    for (bool done = false; !done;) {
        out.resize(0);
        if (!qvserver::EncipherNextPiece(*sending.rest, *answer.cipher, sending.chain, plain, out,
                                         done))
            return -1;
        bytes += out.size();
    }
    return bytes;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// How many viewers' own answers follow each write in Own.
constexpr int kOwnViewers = 8;

struct Board {
    Board(int staff, bool homeDetails)
    {
        const QString path = dir.filePath(QStringLiteral("board.db"));
        if (!SeedStaff(path, kPassword, staff, homeDetails))
            return;
        qvserver::DatabaseUrl url;
        QString error;
        qvserver::DatabaseUrl::Parse(path, &url, &error);
        database = std::make_unique<qvserver::Database>(url);
        settings.intranet = true;
        dispatcher = std::make_unique<qvserver::ServerDispatcher>(*database, sessions, settings);
        page = std::make_unique<qvserver::GatewayPage>(*dispatcher, cipher, false);
        const qvserver::GatewayPage::Answer signedIn =
            page->Handle(Body(QStringLiteral("EXEC LoginCheck @UserName = 'admin', "
                                             "@Password = '%1'")
                                  .arg(kPassword)),
                         {}, QStringLiteral("127.0.0.1"), false);
        cookie = CookieOf(signedIn);
        const QSqlDatabase c = database->Connection();
        const auto scalar = [&](const QString& sql) {
            return qvserver::Sql(c, sql).Scalar().toInt();
        };
        organizationSys = scalar(QStringLiteral("SELECT MIN(organization_sys) FROM organizations"));
        const int admin = scalar(QStringLiteral("SELECT user_sys FROM users WHERE user_name = "
                                                "'admin'"));
        board = BoardRequest(admin);
        // The viewers of Own: staff members whose rows lie spread over the board, from the
        // first to the last, each signed in.
        if (homeDetails) {
            qvserver::Sql rows(c, QStringLiteral("SELECT u.user_name, u.user_sys FROM users u "
                                                 "JOIN contacts c ON c.contact_sys = "
                                                 "u.contact_sys WHERE u.user_name LIKE 'staff%' "
                                                 "ORDER BY c.last_name, c.first_name"));
            rows.Exec();
            QVector<std::pair<QString, int>> staffUsers;
            while (rows.Next())
                staffUsers.append({rows.Value(0).toString(), rows.Value(1).toInt()});
            for (int v = 0; v < kOwnViewers && !staffUsers.isEmpty(); ++v) {
                const auto& [name, userSys] =
                    staffUsers[qsizetype(v) * (staffUsers.size() - 1) / (kOwnViewers - 1)];
                const qvserver::GatewayPage::Answer viewer = page->Handle(
                    Body(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2'")
                             .arg(name, kPassword)),
                    {}, QStringLiteral("127.0.0.1"), false);
                viewers.append({CookieOf(viewer), BoardRequest(userSys)});
            }
        }
        // The staff member in the middle, whose status the writes change.
        const int written = scalar(QStringLiteral("SELECT contact_sys FROM contacts WHERE "
                                                  "first_name = 'Person%1'")
                                       .arg(staff / 2));
        const int status = scalar(QStringLiteral("SELECT status_sys FROM contact_statuses "
                                                 "WHERE contact_sys = %1")
                                      .arg(written));
        for (const char* comment : {"Bench write A", "Bench write B"})
            writes << Body(QStringLiteral("EXEC qv_SetStatus @ContactSys = %1, @StatusSys = %2, "
                                          "@ReturningDate = NULL, @Comment = '%3', @UserSys = "
                                          "%4, @NotificationsWatch = 0, @SessionSys = NULL, "
                                          "@LocationSys = NULL, @AccountSys = NULL, @Counter = 0")
                               .arg(written)
                               .arg(status)
                               .arg(QLatin1String(comment))
                               .arg(admin));
    }

    QByteArray Body(const QString& statement) const
    {
        return "strSQL=" + QUrl::toPercentEncoding(cipher.EncryptSQLData(statement));
    }

    static QByteArray CookieOf(const qvserver::GatewayPage::Answer& signedIn)
    {
        return signedIn.setCookie.left(signedIn.setCookie.indexOf(';'));
    }

    // The request of the whole board as the user sees it.
    QByteArray BoardRequest(int userSys) const
    {
        return Body(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                        .arg(organizationSys)
                        .arg(userSys));
    }

    qvserver::GatewayPage::Answer Answer() const
    {
        return page->Handle(board, cookie, QStringLiteral("127.0.0.1"), false);
    }

    qvserver::GatewayPage::Answer AnswerOf(int viewer) const
    {
        const auto& [viewerCookie, viewerBoard] = viewers[viewer];
        return page->Handle(viewerBoard, viewerCookie, QStringLiteral("127.0.0.1"), false);
    }

    // The next of the writes, which take turns; false when it failed.
    bool Write()
    {
        const qvserver::GatewayPage::Answer answer = page->Handle(
            writes[int(written++ % writes.size())], cookie, QStringLiteral("127.0.0.1"), false);
        return answer.status == 200 && cipher.DecryptSQLData(QString::fromLatin1(answer.body))
                                           .contains(QLatin1String("Result='1'"));
    }

    QTemporaryDir dir;
    Encryption cipher{QStringLiteral("board bench pass phrase")};
    std::unique_ptr<qvserver::Database> database;
    qvserver::SessionStore sessions{3600};
    qvserver::ProcedureSettings settings;
    std::unique_ptr<qvserver::ServerDispatcher> dispatcher;
    std::unique_ptr<qvserver::GatewayPage> page;
    QByteArray cookie;
    QByteArray board;
    QVector<std::pair<QByteArray, QByteArray>> viewers; // of Own: cookie and board request
    QByteArrayList writes;
    qint64 written = 0;
    int organizationSys = 0;
    double firstMs = -1; // the first answer of the process
};

// By staff and home details; emptied before the application ends (the database's connections go
// with them).
std::map<std::pair<int, bool>, std::unique_ptr<Board>>& Boards()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Board>> boards;
    return boards;
}

Board& BoardOf(int staff, bool homeDetails = false)
{
    std::unique_ptr<Board>& board = Boards()[{staff, homeDetails}];
    if (!board)
        board = std::make_unique<Board>(staff, homeDetails);
    return *board;
}

// How each request finds the board.
enum class Read { First, Written, Kept };

void Answer(benchmark::State& state, Read read)
{
    const int staff = int(state.range(0));
    Board& board = BoardOf(staff);
    if (!board.page || board.cookie.isEmpty()) {
        state.SkipWithError("the demo organisation could not be seeded or signed in");
        return;
    }
    QByteArray plain;
    QByteArray out;
    QElapsedTimer first;
    first.start();
    const qsizetype firstBytes = Sent(board.Answer(), plain, out);
    if (board.firstMs < 0)
        board.firstMs = double(first.nsecsElapsed()) / 1e6;
    // The written row's comment as long as the writes leave it.
    if (read == Read::Written && !board.Write()) {
        state.SkipWithError("the status write failed");
        return;
    }
    const qsizetype bytes = read == Read::Written ? Sent(board.Answer(), plain, out) : firstBytes;
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (read == Read::First)
            board.database->Changed(board.organizationSys);
        if (read == Read::Written && !board.Write()) {
            state.SkipWithError("the status write failed");
            return;
        }
        const qvserver::GatewayPage::Answer answer = board.Answer();
        if (answer.status != 200 || Sent(answer, plain, out) != bytes) {
            state.SkipWithError("the answer changed");
            return;
        }
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["row_us"] = double(timer.nsecsElapsed()) / 1e3 / iterations / staff;
    state.counters["faults"] = double(MinorFaults() - faults) / iterations;
    state.counters["answer_MB"] = double(bytes) / (1 << 20);
    state.counters["process_first_ms"] = board.firstMs;
    state.counters["control_us"] = ControlMicroseconds();
}

void First(benchmark::State& state)
{
    Answer(state, Read::First);
}

// A status write, then the board as a viewer reads it next.
void Written(benchmark::State& state)
{
    Answer(state, Read::Written);
}

void Kept(benchmark::State& state)
{
    Answer(state, Read::Kept);
}

// A status write, then the viewers' own answers in turn, each as a connection sends it.
void Own(benchmark::State& state)
{
    const int staff = int(state.range(0));
    Board& board = BoardOf(staff, true);
    if (!board.page || board.viewers.size() != kOwnViewers) {
        state.SkipWithError("the demo organisation could not be seeded or signed in");
        return;
    }
    QByteArray plain;
    QByteArray out;
    // Each viewer's answer as long as the writes leave it.
    QVector<qsizetype> bytes;
    if (!board.Write()) {
        state.SkipWithError("the status write failed");
        return;
    }
    for (int v = 0; v < kOwnViewers; ++v)
        bytes << Sent(board.AnswerOf(v), plain, out);
    const long faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        if (!board.Write()) {
            state.SkipWithError("the status write failed");
            return;
        }
        for (int v = 0; v < kOwnViewers; ++v) {
            const qvserver::GatewayPage::Answer answer = board.AnswerOf(v);
            if (answer.status != 200 || Sent(answer, plain, out) != bytes[v]) {
                state.SkipWithError("the answer changed");
                return;
            }
        }
    }
    const double answers =
        double(std::max<benchmark::IterationCount>(state.iterations(), 1)) * kOwnViewers;
    state.counters["answer_ms"] = double(timer.nsecsElapsed()) / 1e6 / answers;
    state.counters["row_us"] = double(timer.nsecsElapsed()) / 1e3 / answers / staff;
    state.counters["faults"] = double(MinorFaults() - faults) / answers;
    state.counters["answer_MB"] =
        double(std::accumulate(bytes.cbegin(), bytes.cend(), qsizetype(0))) / kOwnViewers /
        (1 << 20);
    state.counters["control_us"] = ControlMicroseconds();
}

BENCHMARK(First)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Written)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Kept)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Own)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Boards().clear();
    return 0;
}
