#include "RequestReplay.h"

#include <QScopeGuard>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace qvserver;
using Clock = RequestReplay::Clock;

const QString kStatement = QStringLiteral("EXEC qv_AddContactNote 1,'Hi',0,0");

// The replay over a clock the test moves: each run's outcome carries the run's number (as its
// cookie), so a replayed outcome is told from a fresh one.
struct ReplayFixture {
    explicit ReplayFixture(std::size_t most = RequestReplay::kMost)
        : replay(kKeep, most, [this] { return now; })
    {
    }

    static constexpr Clock::duration kKeep = std::chrono::minutes(5);
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    std::atomic<int> runs = 0;
    RequestReplay replay;

    std::function<Outcome()> Counted(Outcome::Kind kind = Outcome::Kind::Rowset, int rows = 1)
    {
        return [this, kind, rows] {
            Outcome outcome;
            outcome.kind = kind;
            outcome.rowset = rowset::Recordset(QStringList{QStringLiteral("Result")});
            for (int row = 0; row < rows; ++row)
                outcome.rowset.AddRow({row});
            outcome.sessionCookie = QString::number(++runs);
            return outcome;
        };
    }
    // The run that answered: its number, or 0 for a deferred answer that ran nothing.
    int Run(const QString& session, const QByteArray& id, bool mayWait = true,
            const QString& statement = kStatement)
    {
        const Outcome outcome = replay.Run(session, id, statement, mayWait, Counted());
        return outcome.kind == Outcome::Kind::Deferred ? 0 : outcome.sessionCookie->toInt();
    }
};

class RequestReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void runsOncePerIdentityWithinASession();
    void keepsForAWhileAndUpToACount();
    void keepsNothingOfARunThatRanNothingOrFailed();
    void aTryDuringTheRunWaitsForItsAnswer();
};

void RequestReplayTest::runsOncePerIdentityWithinASession()
{
    ReplayFixture f;
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-a"), 1);
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-a"), 1);
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-a", false), 1);
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-b"), 2);
    // Another session's answer is never replayed, nor one before the sign-in.
    QCOMPARE(f.Run(QStringLiteral("s2"), "id-a"), 3);
    QCOMPARE(f.Run(QString(), "id-a"), 4);
    QCOMPARE(f.Run(QString(), "id-a"), 4);
    // Nor one of another statement.
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-a", true, QStringLiteral("EXEC qv_CheckNetwork")), 5);
    QCOMPARE(f.Run(QStringLiteral("s1"), "id-a"), 1);
    // Without an identity (none, or one too long to be one) every request runs.
    QCOMPARE(f.Run(QStringLiteral("s1"), QByteArray()), 6);
    QCOMPARE(f.Run(QStringLiteral("s1"), QByteArray()), 7);
    const QByteArray overlong(RequestReplay::kLongestId + 1, 'x');
    QCOMPARE(f.Run(QStringLiteral("s1"), overlong), 8);
    QCOMPARE(f.Run(QStringLiteral("s1"), overlong), 9);
    QCOMPARE(f.runs, 9);
}

void RequestReplayTest::keepsForAWhileAndUpToACount()
{
    ReplayFixture f(3);
    const QString s = QStringLiteral("s");
    QCOMPARE(f.Run(s, "a"), 1);
    f.now += ReplayFixture::kKeep - std::chrono::seconds(1);
    QCOMPARE(f.Run(s, "a"), 1);
    f.now += std::chrono::seconds(1);
    QCOMPARE(f.Run(s, "a"), 2);

    // The oldest goes first once more than the count are kept.
    QCOMPARE(f.Run(s, "b"), 3);
    QCOMPARE(f.Run(s, "c"), 4);
    QCOMPARE(f.Run(s, "d"), 5);
    QCOMPARE(f.Run(s, "b"), 3);
    QCOMPARE(f.Run(s, "a"), 6);
    QCOMPARE(f.Run(s, "d"), 5);
    QCOMPARE(f.Run(s, "b"), 7);
}

void RequestReplayTest::keepsNothingOfARunThatRanNothingOrFailed()
{
    ReplayFixture f;
    const QString s = QStringLiteral("s");
    for (const Outcome::Kind kind : {Outcome::Kind::Deferred, Outcome::Kind::Unavailable}) {
        QCOMPARE(f.replay.Run(s, "a", kStatement, true, f.Counted(kind)).kind, kind);
        QCOMPARE(f.replay.Run(s, "a", kStatement, true, f.Counted(kind)).kind, kind);
    }
    QCOMPARE(f.runs, 4);
    // An answer of many rows (a read) runs again rather than being held.
    for (int run = 0; run < 2; ++run)
        QCOMPARE(f.replay
                     .Run(s, "a", kStatement, true,
                          f.Counted(Outcome::Kind::Rowset, RequestReplay::kMostRows + 1))
                     .rowset.RecordCount(),
                 RequestReplay::kMostRows + 1);
    QCOMPARE(f.runs, 6);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             f.replay.Run(s, "a", kStatement, true,
                                          []() -> Outcome { throw std::runtime_error("failed"); }));
    QCOMPARE(f.Run(s, "a"), 7);
    QCOMPARE(f.Run(s, "a"), 7);
}

// A try that comes while the first still runs is answered Deferred where it may not wait, and
// with the first's outcome where it may; the statement runs once.
void RequestReplayTest::aTryDuringTheRunWaitsForItsAnswer()
{
    ReplayFixture f;
    const QString s = QStringLiteral("s");
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::future<std::optional<QString>> first;
    std::future<int> second;
    // Set at the latest when a check fails, so the runs end before the test.
    bool releasedYet = false;
    const auto letGo = [&] {
        if (!std::exchange(releasedYet, true))
            release.set_value();
    };
    const auto atEnd = qScopeGuard(letGo);
    first = std::async(std::launch::async, [&] {
        return f.replay
            .Run(s, "a", kStatement, true,
                 [&] {
                     started.set_value();
                     released.wait();
                     return f.Counted()();
                 })
            .sessionCookie;
    });
    started.get_future().wait();
    QCOMPARE(f.Run(s, "a", false), 0);
    second = std::async(std::launch::async, [&] { return f.Run(s, "a"); });
    // The second is usually waiting by now; either way it must get the first's answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    letGo();
    QCOMPARE(first.get().value_or(QString()), QStringLiteral("1"));
    QCOMPARE(second.get(), 1);
    QCOMPARE(f.runs, 1);
}

QTEST_GUILESS_MAIN(RequestReplayTest)
#include "test_request_replay.moc"
