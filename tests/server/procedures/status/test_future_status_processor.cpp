/*
 * Checks that stored future statuses become a contact's current status at their start, and that
 * automatic returns follow at their end. Most tests insert rows straight into future_statuses,
 * move a clock they hold themselves, call ProcessDue and compare the number of steps it reports
 * with what contact_statuses, status_history and the row's two flags then say. The flags processed
 * and return_processed live in the database, which is how a second processor on the same database
 * knows what has been done. The last test runs the timer instead and watches only its database
 * connection. Each test runs once per backend row.
 */
#include "FutureStatusProcessor.h"
#include "Sql.h"
#include "StatusFixture.h"

#include <QTest>
#include <atomic>
#include <thread>

using namespace qvserver;

namespace
{

// The server's clock, moved by the test.
struct TestClock {
    // Earlier than the starts the tests store, so nothing is due until a test moves the clock.
    QDateTime now = At(QStringLiteral("2030-06-01 08:00"));
    FutureStatusProcessor::Clock Clock()
    {
        // The lambda holds a pointer to this object, so a later change of `now` is seen at the
        // processor's next reading. The clock must therefore outlive the processor, which is why
        // the tests declare it first.
        return [this] { return now; };
    }
};

// A future status of a contact of the first organisation, as qv_SetFutureStatus stores it.
int Future(Fixture& f, int contactSys, const QString& start, const QString& end,
           const QString& comment, int returnStatus = 0, int processed = 0)
{
    // Writing the row directly lets a test choose the processed flag and skips the procedure's own
    // checks. Times come without seconds, so "2030-06-01 09:00" is stored as "2030-06-01
    // 09:00:00". A returnStatus of 0 means no automatic return: auto_return_status becomes 0 and
    // return_status_sys NULL. The updating user is the boss, whom the history later names.
    return Sql(f.db.Db(),
               QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                              "status_sys, start_date, date_returning, comment, "
                              "auto_return_status, return_status_sys, processed, date_updated, "
                              "updated_by_user_sys) VALUES (:c, :o, :s, :start, :end, :comment, "
                              ":auto, :back, :p, '2030-05-01 00:00:00', :u) "
                              "RETURNING future_status_sys"))
        .Bind(QStringLiteral("c"), contactSys)
        .Bind(QStringLiteral("o"), f.org)
        .Bind(QStringLiteral("s"), f.status)
        .Bind(QStringLiteral("start"), start + QStringLiteral(":00"))
        .Bind(QStringLiteral("end"), end + QStringLiteral(":00"))
        .Bind(QStringLiteral("comment"), comment)
        .Bind(QStringLiteral("auto"), returnStatus > 0 ? 1 : 0)
        .Bind(QStringLiteral("back"), returnStatus > 0 ? QVariant(returnStatus) : QVariant())
        .Bind(QStringLiteral("p"), processed)
        .Bind(QStringLiteral("u"), f.boss.user.userSys)
        .Scalar()
        .toInt();
}

// A contact's row in contact_statuses, with the returning time kept as the text the database
// gives.
struct Current {
    int statusSys = 0;
    QString comment;
    QString returning;
};

Current CurrentOf(Fixture& f, int contactSys)
{
    Sql query(f.db.Db(), QStringLiteral("SELECT status_sys, comment, date_returning FROM "
                                        "contact_statuses WHERE contact_sys = :c"));
    query.Bind(QStringLiteral("c"), contactSys).Exec();
    // A contact without a row gives the defaults, so a statusSys of 0 tells the tests that nothing
    // has become current yet.
    if (!query.Next())
        return {};
    return {query.Value(0).toInt(), query.Value(1).toString(), query.Value(2).toString()};
}

// The history entries of a contact: time, status and who, in order.
QStringList HistoryOf(Fixture& f, int contactSys)
{
    // Sorted by key and not by time_stamp, so the list shows the order in which the entries were
    // written. Sorting by time would hide steps applied in the wrong order.
    Sql query(f.db.Db(), QStringLiteral("SELECT time_stamp, status_sys, changed_by_user_sys, "
                                        "session_sys FROM status_history WHERE contact_sys = :c "
                                        "ORDER BY status_history_sys"));
    query.Bind(QStringLiteral("c"), contactSys).Exec();
    QStringList entries;
    while (query.Next())
        entries << QStringLiteral("%1 %2 by %3%4")
                       .arg(query.Value(0).toString())
                       .arg(query.Value(1).toInt())
                       .arg(query.Value(2).toInt())
                       .arg(query.Value(3).isNull() ? QString() : QStringLiteral(" in a session"));
    // An entry gets " in a session" only when session_sys is set, so an expected text without it
    // also checks that the processor names no session.
    return entries;
}

// Reads one flag of a future status, by default the one for the start; "return_processed" reads
// the one for the return. A column name cannot be bound as a value, so it is put into the
// statement's text and has to be a literal from the test.
int Processed(Fixture& f, int key, const char* column = "processed")
{
    return Sql(f.db.Db(),
               QStringLiteral("SELECT %1 FROM future_statuses WHERE future_status_sys = :k")
                   .arg(QLatin1String(column)))
        .Bind(QStringLiteral("k"), key)
        .Scalar()
        .toInt();
}

} // namespace

// Qt Test calls the slot ending in _data before the slot it is named after, to fill the table of
// rows. A new test needs such a companion too, or QV_FETCH_BACKEND has no row to read.
class FutureStatusProcessorTest : public QObject
{
    Q_OBJECT

private slots:
    void startAndReturnBecomeCurrentAtTheirTimes_data() { AddBackendRows(); }
    void startAndReturnBecomeCurrentAtTheirTimes();
    void automaticReturnWaitsForTheOrganisationsSwitch_data() { AddBackendRows(); }
    void automaticReturnWaitsForTheOrganisationsSwitch();
    void overdueStepsApplyInTheirOrder_data() { AddBackendRows(); }
    void overdueStepsApplyInTheirOrder();
    void aRestartNeitherLosesNorRepeatsAStep_data() { AddBackendRows(); }
    void aRestartNeitherLosesNorRepeatsAStep();
    void twoServersApplyEachStepOnce_data() { AddBackendRows(); }
    void twoServersApplyEachStepOnce();
    void timerClosesItsConnectionAsItStops_data() { AddBackendRows(); }
    void timerClosesItsConnectionAsItStops();
};

// Follows one status through its start and its automatic return, checking the minute before the
// start and both exact times, then moves it to another day.
void FutureStatusProcessorTest::startAndReturnBecomeCurrentAtTheirTimes()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetSwitch(QStringLiteral("allow_auto_future_status_update"), true);
    const int ann = f.ann.user.contactSys;
    const int in = f.StatusOf(f.org, 1);
    const int key = Future(f, ann, QStringLiteral("2030-06-01 09:00"),
                           QStringLiteral("2030-06-01 17:30"), QStringLiteral("Visit"), in);
    // An event's future status not yet accepted never becomes current.
    Future(f, f.lead.user.contactSys, QStringLiteral("2030-06-01 09:00"),
           QStringLiteral("2030-06-01 10:00"), QStringLiteral("Meeting"), 0, 2);
    TestClock clock;
    // With UTC as the zone, a stored 09:00 and the clock's 09:00 are the same moment.
    FutureStatusProcessor processor(db.database(), QTimeZone::utc(), clock.Clock());

    clock.now = At(QStringLiteral("2030-06-01 08:59"));
    QCOMPARE(processor.ProcessDue(), 0);
    QCOMPARE(CurrentOf(f, ann).statusSys, 0);

    // A step is due at its very minute, not after it. The result of 1 also shows that the lead's
    // row, which starts at the same time, is not counted.
    clock.now = At(QStringLiteral("2030-06-01 09:00"));
    QCOMPARE(processor.ProcessDue(), 1);
    const Current started = CurrentOf(f, ann);
    QCOMPARE(started.statusSys, f.status);
    QCOMPARE(started.comment, QStringLiteral("Visit"));
    QCOMPARE(started.returning, QStringLiteral("2030-06-01 17:30:00"));
    QCOMPARE(Processed(f, key), 1);
    // The flag must also reach clients through the reading procedure, not only stand in the table.
    const Outcome read = f.Call(
        QStringLiteral("EXEC qv_GetFutureStatuses %1,NULL,NULL,%2").arg(ann).arg(key), f.ann.token);
    QCOMPARE(Fixture::Value(read.rowset, QStringLiteral("Processed")).toInt(), 1);
    // Nothing is left at the same time: the start is marked and the return is not due before
    // 17:30.
    QCOMPARE(processor.ProcessDue(), 0);

    clock.now = At(QStringLiteral("2030-06-01 17:30"));
    QCOMPARE(processor.ProcessDue(), 1);
    const Current back = CurrentOf(f, ann);
    QCOMPARE(back.statusSys, in);
    // The return replaces the whole current status, so the visit's comment and its returning time
    // must not stay behind.
    QCOMPARE(back.comment, QString());
    // isEmpty holds for NULL as well as for an empty text, so either is accepted here.
    QVERIFY(back.returning.isEmpty());
    QCOMPARE(processor.ProcessDue(), 0);
    // The history names the user who last updated the future status, here the boss, and not the
    // contact whose status changes.
    const QString by = QString::number(f.boss.user.userSys);
    QCOMPARE(HistoryOf(f, ann),
             (QStringList{QStringLiteral("2030-06-01 09:00:00 %1 by %2").arg(f.status).arg(by),
                          QStringLiteral("2030-06-01 17:30:00 %1 by %2").arg(in).arg(by)}));
    QCOMPARE(f.Count(QStringLiteral("status_history"), f.lead.user.contactSys), 0);

    // Moved to a later day, it waits again.
    f.Call(QStringLiteral("EXEC qv_UpdateFutureStatus @ContactSys = %1, @StatusSys = %2, "
                          "@StartDate = '20990602 09:00', @ReturningDate = '20990602 17:00', "
                          "@Comment = 'Again', @UserSys = %3, @FutureStatusSys = %4, "
                          "@CompanyCalendar = 0, @OutlookEntryID = NULL, @SessionSys = %5")
               .arg(ann)
               .arg(f.status)
               .arg(f.ann.user.userSys)
               .arg(key)
               .arg(f.ann.sessionSys),
           f.ann.token);
    // Both steps of this row are done by now, so the update has to clear both flags. Were one left
    // at 1, that step would be skipped on the new day.
    QCOMPARE(Processed(f, key), 0);
    QCOMPARE(Processed(f, key, "return_processed"), 0);
}

// Unlike the first test, this one does not turn on allow_auto_future_status_update, although its
// row asks for an automatic return.
void FutureStatusProcessorTest::automaticReturnWaitsForTheOrganisationsSwitch()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    const int key =
        Future(f, ann, QStringLiteral("2030-06-01 09:00"), QStringLiteral("2030-06-01 17:30"),
               QStringLiteral("Visit"), f.StatusOf(f.org, 1));
    TestClock clock;
    FutureStatusProcessor processor(db.database(), QTimeZone::utc(), clock.Clock());
    clock.now = At(QStringLiteral("2030-06-01 12:00"));
    QCOMPARE(processor.ProcessDue(), 1);
    // Half an hour past the end, so only the switch can be holding the return back.
    clock.now = At(QStringLiteral("2030-06-01 18:00"));
    QCOMPARE(processor.ProcessDue(), 0);
    QCOMPARE(CurrentOf(f, ann).statusSys, f.status);
    // The held return is left unmarked, not used up.
    QCOMPARE(Processed(f, key, "return_processed"), 0);
}

// A server that was down catches up in the order of the steps' times: the return of a status
// made current before it went down, then the start of one still current. A span that passed
// while it was down is marked and never made current, its automatic return neither.
void FutureStatusProcessorTest::overdueStepsApplyInTheirOrder()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetSwitch(QStringLiteral("allow_auto_future_status_update"), true);
    const int ann = f.ann.user.contactSys;
    // With three different statuses, the history alone shows which step wrote which entry.
    const int in = f.StatusOf(f.org, 1), away = f.StatusOf(f.org, 3);
    // Stored in the other order: the processor goes by their times.
    const int later = Future(f, ann, QStringLiteral("2030-06-01 10:30"),
                             QStringLiteral("2030-06-01 13:00"), QStringLiteral("Second"));
    // Future stores f.status in each row, so this one is changed afterwards to tell "Second" from
    // "First".
    Sql(db.Db(), QStringLiteral("UPDATE future_statuses SET status_sys = :s "
                                "WHERE future_status_sys = :k"))
        .Bind(QStringLiteral("s"), away)
        .Bind(QStringLiteral("k"), later)
        .Exec();
    // Starts and ends between the two runs below, and asks for an automatic return that must not
    // happen either.
    const int passed = Future(f, ann, QStringLiteral("2030-06-01 10:40"),
                              QStringLiteral("2030-06-01 11:00"), QStringLiteral("Passed"), in);
    Future(f, ann, QStringLiteral("2030-06-01 09:00"), QStringLiteral("2030-06-01 10:00"),
           QStringLiteral("First"), in);
    TestClock clock;
    FutureStatusProcessor processor(db.database(), QTimeZone::utc(), clock.Clock());
    // Only "First" has started by 09:30.
    clock.now = At(QStringLiteral("2030-06-01 09:30"));
    QCOMPARE(processor.ProcessDue(), 1);
    clock.now = At(QStringLiteral("2030-06-01 12:00"));
    // Two steps count: the return of "First" from 10:00 and the start of "Second" from 10:30.
    // "Passed" is marked without being counted.
    QCOMPARE(processor.ProcessDue(), 2);
    // "Passed" starts at 10:40, after "Second", so had it been applied the contact would not be on
    // `away` now.
    QCOMPARE(CurrentOf(f, ann).statusSys, away);
    QCOMPARE(CurrentOf(f, ann).comment, QStringLiteral("Second"));
    const QStringList history = HistoryOf(f, ann);
    QCOMPARE(history.size(), 3);
    // The spaces around the number keep status 1 from matching inside 11.
    QVERIFY(history[0].contains(QStringLiteral(" %1 by").arg(f.status)));
    QVERIFY(history[1].contains(QStringLiteral(" %1 by").arg(in)));
    QVERIFY(history[2].contains(QStringLiteral(" %1 by").arg(away)));
    // Both flags are set on the skipped span, so later runs leave it alone.
    QCOMPARE(Processed(f, passed), 1);
    QCOMPARE(Processed(f, passed, "return_processed"), 1);
    QCOMPARE(processor.ProcessDue(), 0);
}

// Each new processor stands for a server starting again, with nothing carried over but the
// database.
void FutureStatusProcessorTest::aRestartNeitherLosesNorRepeatsAStep()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys, lead = f.lead.user.contactSys;
    const int first = Future(f, ann, QStringLiteral("2030-06-01 09:00"),
                             QStringLiteral("2030-06-01 17:00"), QStringLiteral("First"));
    const int second = Future(f, lead, QStringLiteral("2030-06-01 10:00"),
                              QStringLiteral("2030-06-01 17:00"), QStringLiteral("Second"));
    TestClock clock;
    clock.now = At(QStringLiteral("2030-06-01 09:30"));
    {
        // At 09:30 only the first status is due; the second starts at 10:00.
        FutureStatusProcessor before(db.database(), QTimeZone::utc(), clock.Clock());
        QCOMPARE(before.ProcessDue(), 1);
    }
    // A server stopped in the middle of the second step: its claim never committed.
    clock.now = At(QStringLiteral("2030-06-01 10:30"));
    {
        Database dying(db.database().url());
        // Nothing commits this transaction, so it ends with the block and the claim is undone.
        // Being declared after `dying`, it is destroyed while its connection still exists.
        WriteTransaction transaction(dying.Connection(), dying.dialect());
        Sql(dying.Connection(), QStringLiteral("UPDATE future_statuses SET processed = 1 "
                                               "WHERE future_status_sys = :k"))
            .Bind(QStringLiteral("k"), second)
            .Exec();
    }
    Database restarted(db.database().url());
    FutureStatusProcessor after(restarted, QTimeZone::utc(), clock.Clock());
    // Exactly one step: the second start, whose claim was undone. The first is not repeated.
    QCOMPARE(after.ProcessDue(), 1);
    QCOMPARE(after.ProcessDue(), 0);
    QCOMPARE(Processed(f, first), 1);
    QCOMPARE(Processed(f, second), 1);
    // One entry for each contact, so no step was lost or written twice.
    QCOMPARE(f.Count(QStringLiteral("status_history"), ann), 1);
    QCOMPARE(f.Count(QStringLiteral("status_history"), lead), 1);
    QCOMPARE(CurrentOf(f, lead).comment, QStringLiteral("Second"));
}

// Two threads, each with its own Database, process the same due rows at the same time, first the
// starts and then the returns.
void FutureStatusProcessorTest::twoServersApplyEachStepOnce()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetSwitch(QStringLiteral("allow_auto_future_status_update"), true);
    const int in = f.StatusOf(f.org, 1);
    const QList<int> contacts = {f.ann.user.contactSys,   f.boss.user.contactSys,
                                 f.lead.user.contactSys,  f.loner.user.contactSys,
                                 f.admin.user.contactSys, f.editor.user.contactSys,
                                 f.viewer.user.contactSys};
    constexpr int kStatuses = 140;
    // One start a minute, from 09:00 for i = 0 to 11:19 for i = 139, spread over seven contacts.
    // Each ends a day later, so at the first time no span has passed and no start is skipped. Each
    // comment is unique, which the search for repeats needs, and even numbers get an automatic
    // return.
    for (int i = 0; i < kStatuses; ++i) {
        const QString minutes = QTime(9, 0).addSecs(i * 60).toString(QStringLiteral("HH:mm"));
        Future(f, contacts[i % contacts.size()], QStringLiteral("2030-06-01 ") + minutes,
               QStringLiteral("2030-06-02 ") + minutes, QStringLiteral("fs %1").arg(i),
               i % 2 == 0 ? in : 0);
    }
    TestClock clock;
    // Each thread writes only its own element and the test reads them after the joins, so no lock
    // is needed.
    int applied[2] = {0, 0};
    QString failure[2];
    // The starts race at the first time, the returns at the second.
    for (const char* time : {"2030-06-01 18:00", "2030-06-02 18:00"}) {
        clock.now = At(QString::fromLatin1(time));
        std::atomic<int> ready{0};
        // The Database is made inside the thread because a Qt SQL connection may be used only in
        // the thread that created it.
        const auto server = [&](int index) {
            try {
                Database database(db.database().url());
                FutureStatusProcessor processor(database, QTimeZone::utc(), clock.Clock());
                // Opens the connection before the wait, so that the time this takes does not pull
                // the two runs apart.
                database.Connection();
                ++ready;
                // Neither thread goes on until both are counted, so the two ProcessDue calls begin
                // nearly together.
                while (ready < 2)
                    std::this_thread::yield();
                applied[index] += processor.ProcessDue();
            } catch (const StorageError& error) {
                // An exception leaving a thread would end the whole program, so its text is kept
                // for the comparison after the joins.
                failure[index] = error.Text();
            }
        };
        std::thread one(server, 0), two(server, 1);
        one.join();
        two.join();
    }
    QCOMPARE(failure[0], QString());
    QCOMPARE(failure[1], QString());
    // Each start once, and each of the 70 automatic returns once.
    QCOMPARE(applied[0] + applied[1], kStatuses + kStatuses / 2);
    // Lists start comments that occur more than once. Entries without a comment are left out, as
    // returns clear it; the totals cover those.
    Sql twice(db.Db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT comment FROM status_history "
                                      "WHERE comment <> '' GROUP BY comment "
                                      "HAVING COUNT(*) <> 1) repeated"));
    QCOMPARE(twice.Scalar().toInt(), 0);
    // 140 starts and 70 returns make 210 entries, the same number as the steps reported.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM status_history")).Scalar().toInt(),
             kStatuses + kStatuses / 2);
}

// The timer's thread closes its connection before the timer is gone: left to the thread's exit,
// the close could come after main() has returned, with Qt's connection registry destroyed.
void FutureStatusProcessorTest::timerClosesItsConnectionAsItStops()
{
    QV_FETCH_BACKEND(db);
    // Opens the test's own connection first, so that it is already among the names in `before`.
    db.Db();
    const QStringList before = QSqlDatabase::connectionNames();
    // Repeated because a close that comes too late may show only in some runs.
    for (int run = 0; run < 20; ++run) {
        {
            // With an interval of an hour, stopping must wake the waiting thread and not sit out
            // the time.
            FutureStatusTimer timer(db.database(), QTimeZone::utc(), std::chrono::hours(1));
            timer.Start();
            // The connection is opened on the timer's thread at a time the test cannot know, so
            // this waits for it to appear.
            QTRY_COMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
        }
        // Compared at once, without waiting: the connection has to be gone when the destructor
        // returns.
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }
}

// Supplies main() with a QCoreApplication and no GUI. The .moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(FutureStatusProcessorTest)
#include "test_future_status_processor.moc"
