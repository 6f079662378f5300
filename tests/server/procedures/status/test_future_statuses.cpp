/*
 * Sends the statements that store, read, change, remove and clean up future statuses, each under
 * the token of a signed-in person, and checks both the answer and what is left in the table.
 * SetFuture builds the storing statement from defaults that a test changes by argument name, Key
 * takes the stored record's key from the answer, and FutureCount looks at the table directly. A
 * refused write does not fail the call: it answers with an empty rowset and logs a warning, so the
 * refusal tests check the two together. Each test runs against both backends.
 */
#include "Sql.h"
#include "StatusFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

namespace
{

// The statement of the status dialog, with the changes named in `change`.
QString SetFuture(const Fixture& f, const SignedIn& actor, int contactSys,
                  const QStringList& change = {})
{
    // By default a new status for 1 June 2030, 09:00 to 17:30, without an automatic return. The
    // user and session are the actor's while the contact is given apart, so one person can try to
    // write for another.
    QStringList arguments = {
        QStringLiteral("@ContactSys = %1").arg(contactSys),
        QStringLiteral("@StatusSys = %1").arg(f.status),
        QStringLiteral("@StartDate = '20300601 09:00'"),
        QStringLiteral("@ReturningDate = '20300601 17:30'"),
        QStringLiteral("@Comment = 'Visit'"),
        QStringLiteral("@UserSys = %1").arg(actor.user.userSys),
        QStringLiteral("@FutureStatusSys = NULL"),
        QStringLiteral("@OutlookEntryID = NULL"),
        QStringLiteral("@CompanyCalendar = 1"),
        QStringLiteral("@AutoReturnStatus = 0"),
        QStringLiteral("@ReturnStatusSys = 0"),
        QStringLiteral("@SessionSys = %1").arg(actor.sessionSys),
        QStringLiteral("@LocationSys = %1").arg(f.location),
        QStringLiteral("@AccountSys = 0"),
    };
    // A change takes the place of the argument with the same name, or is added at the end when
    // there is none. "@Comment = 'Fair'" replaces the default comment, while "@DateUpdated = ..."
    // is not among the defaults and is added.
    for (const QString& replacement : change) {
        // The name is the text up to the first space, so a change must be written "@Name = value".
        // Written "@Comment='x'" it would match nothing, and the statement would carry the
        // argument twice.
        const QString name = replacement.section(u' ', 0, 0);
        bool replaced = false;
        for (QString& argument : arguments) {
            if (argument.section(u' ', 0, 0) == name) {
                argument = replacement;
                replaced = true;
            }
        }
        if (!replaced)
            arguments << replacement;
    }
    return QStringLiteral("EXEC qv_SetFutureStatus ") + arguments.join(QStringLiteral(", "));
}

// The storing procedure answers with the key of the record it wrote, new or replaced. Tests that
// go on to use a new record check that the key is above 0.
int Key(const Outcome& outcome)
{
    return Fixture::Value(outcome.rowset, QStringLiteral("FutureStatusSys")).toInt();
}

// Counts the whole table, whoever the rows belong to, so an expected number includes rows stored
// for other contacts.
int FutureCount(Fixture& f)
{
    return Sql(f.db.Db(), QStringLiteral("SELECT COUNT(*) FROM future_statuses")).Scalar().toInt();
}

// Sets the flag directly, so that these tests need neither the processor nor a clock.
void MarkProcessed(Fixture& f, int key)
{
    Sql(f.db.Db(), QStringLiteral("UPDATE future_statuses SET processed = 1 "
                                  "WHERE future_status_sys = :k"))
        .Bind(QStringLiteral("k"), key)
        .Exec();
}

} // namespace

// Most tests need only the backend rows; writersRefuse has a data function of its own because its
// cases add further columns.
class FutureStatusesTest : public QObject
{
    Q_OBJECT

private slots:
    void storedReadChangedAndRemoved_data() { AddBackendRows(); }
    void storedReadChangedAndRemoved();
    void writersRefuse_data();
    void writersRefuse();
    void processedRecordsLockWhileTheOrganisationSaysSo_data() { AddBackendRows(); }
    void processedRecordsLockWhileTheOrganisationSaysSo();
    void cleanupRemovesOnlyEarlierRunsInItsDays_data() { AddBackendRows(); }
    void cleanupRemovesOnlyEarlierRunsInItsDays();
};

// Takes one record through storing, reading, replacing, updating and removing. The steps build on
// each other: later checks expect the key, comment and location that earlier ones left.
void FutureStatusesTest::storedReadChangedAndRemoved()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;

    // A key of NULL in the default statement asks for a new record.
    const int key = Key(f.Call(SetFuture(f, f.ann, ann), f.ann.token));
    QVERIFY(key > 0);
    // The calendar's range read: a status overlapping the range comes back, one outside not.
    const Outcome month = f.Call(
        QStringLiteral("EXEC qv_GetFutureStatuses %1, '20300601 12:00', '20300630 23:59'").arg(ann),
        f.boss.token);
    // The range opens at 12:00, after the status began at 09:00 but before it ends at 17:30, so
    // overlapping is enough and the start need not lie inside. The boss reads it here, not the
    // contact.
    QCOMPARE(month.rowset.RecordCount(), 1);
    // Reads a column of the month's answer, whose single record was just checked.
    const auto value = [&](const QString& column) { return Fixture::Value(month.rowset, column); };
    QCOMPARE(value(QStringLiteral("FutureStatusSys")).toInt(), key);
    QCOMPARE(value(QStringLiteral("Status")).toString(), QStringLiteral("Status 2"));
    QCOMPARE(value(QStringLiteral("StartDate")).toDateTime(),
             At(QStringLiteral("2030-06-01 09:00")));
    QCOMPARE(value(QStringLiteral("DateReturning")).toDateTime(),
             At(QStringLiteral("2030-06-01 17:30")));
    QCOMPARE(value(QStringLiteral("Comment")).toString(), QStringLiteral("Visit"));
    QCOMPARE(value(QStringLiteral("CompanyCalendar")).toInt(), 1);
    QCOMPARE(value(QStringLiteral("Processed")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("LocationSys")).toInt(), f.location);
    // The 0 sent for an account or a return status is read back as 0, whereas the NULL sent for
    // the Outlook id stays null.
    QCOMPARE(value(QStringLiteral("AccountSys")).toInt(), 0);
    QCOMPARE(value(QStringLiteral("ReturnStatusSys")).toInt(), 0);
    QVERIFY(value(QStringLiteral("OutlookEntryID")).isNull());
    QCOMPARE(value(QStringLiteral("FirstName")).toString(), QStringLiteral("ann"));
    // This range opens at midnight after the status has ended, so nothing overlaps.
    QCOMPARE(f.Call(QStringLiteral("EXEC qv_GetFutureStatuses %1, '20300602 00:00', "
                                   "'20300630 23:59'")
                        .arg(ann),
                    f.ann.token)
                 .rowset.RecordCount(),
             0);

    // Replacing it by its key keeps one record.
    QCOMPARE(Key(f.Call(SetFuture(f, f.ann, ann,
                                  {QStringLiteral("@FutureStatusSys = %1").arg(key),
                                   QStringLiteral("@Comment = 'Visit moved'"),
                                   QStringLiteral("@OutlookEntryID = 'AB12'")}),
                        f.ann.token)),
             key);
    // The same key came back and the count is still 1, so the record was changed in place and not
    // stored a second time.
    QCOMPARE(FutureCount(f), 1);
    // Given a key, the read needs no range; both of its ends are NULL.
    const Outcome one = f.Call(
        QStringLiteral("EXEC qv_GetFutureStatuses %1,NULL,NULL,%2").arg(ann).arg(key), f.ann.token);
    QCOMPARE(Fixture::Value(one.rowset, QStringLiteral("Comment")).toString(),
             QStringLiteral("Visit moved"));
    // The id set by the replacement now leads back to the record.
    const Outcome found =
        f.Call(QStringLiteral("EXECUTE qv_CheckFutureStatus %1, 'AB12'").arg(ann), f.ann.token);
    QCOMPARE(Fixture::Value(found.rowset, QStringLiteral("FutureStatusSys")).toInt(), key);
    // An empty id must match nothing; otherwise an entry without an id could be taken for some
    // stored record.
    QCOMPARE(f.Call(QStringLiteral("EXECUTE qv_CheckFutureStatus %1, ''").arg(ann), f.ann.token)
                 .rowset.RecordCount(),
             0);

    // The calendar's update: times, comment and id; location kept.
    const Outcome updated =
        f.Call(QStringLiteral("EXEC qv_UpdateFutureStatus @ContactSys = %1, @StatusSys = %2, "
                              "@StartDate = '20300602 08:00', @ReturningDate = '20300602 23:59', "
                              "@Comment = 'Fair', @UserSys = %3, @FutureStatusSys = %4, "
                              "@CompanyCalendar = 0, @OutlookEntryID = '', @SessionSys = %5")
                   .arg(ann)
                   .arg(f.status)
                   .arg(f.ann.user.userSys)
                   .arg(key)
                   .arg(f.ann.sessionSys),
               f.ann.token);
    // This procedure answers with a Result of 1 for a change made, not with a key as the storing
    // one does.
    QCOMPARE(Fixture::Value(updated.rowset, QStringLiteral("Result")).toInt(), 1);
    const Outcome moved = f.Call(
        QStringLiteral("EXEC qv_GetFutureStatuses %1,NULL,NULL,%2").arg(ann).arg(key), f.ann.token);
    QCOMPARE(Fixture::Value(moved.rowset, QStringLiteral("StartDate")).toDateTime(),
             At(QStringLiteral("2030-06-02 08:00")));
    QCOMPARE(Fixture::Value(moved.rowset, QStringLiteral("Comment")).toString(),
             QStringLiteral("Fair"));
    QCOMPARE(Fixture::Value(moved.rowset, QStringLiteral("CompanyCalendar")).toInt(), 0);
    // The empty id sent by the update is kept as null, replacing 'AB12'.
    QVERIFY(Fixture::Value(moved.rowset, QStringLiteral("OutlookEntryID")).isNull());
    // The update statement has no location argument, so this value can only come from the first
    // storing.
    QCOMPARE(Fixture::Value(moved.rowset, QStringLiteral("LocationSys")).toInt(), f.location);

    // The synchronisation's removal of a row never stored names no key and removes nothing.
    const Outcome nothing = f.Call(
        QStringLiteral("EXECUTE qv_FutureStatusRemove , %1").arg(f.ann.user.userSys), f.ann.token);
    // The leading comma leaves the first argument empty and puts the user second. Such a statement
    // has to be understood and answered with 0, not rejected.
    QCOMPARE(Fixture::Value(nothing.rowset, QStringLiteral("Result")).toInt(), 0);
    QCOMPARE(FutureCount(f), 1);
    const Outcome removed =
        f.Call(QStringLiteral("EXECUTE qv_FutureStatusRemove %1").arg(key), f.ann.token);
    QCOMPARE(Fixture::Value(removed.rowset, QStringLiteral("Result")).toInt(), 1);
    // Checked in the table as well, since the answer alone would not prove that the row is gone.
    QCOMPARE(FutureCount(f), 0);
    QCOMPARE(f.Call(QStringLiteral("EXEC qv_GetFutureStatuses %1,NULL,NULL,%2").arg(ann).arg(key),
                    f.ann.token)
                 .rowset.RecordCount(),
             0);
}

// Each case names who acts, for whom, one change to the statement and the reason expected in the
// log. Actor and contact are names the test looks up, so they must be among its people. The last
// case returns at 08:59, one minute before the default start.
void FutureStatusesTest::writersRefuse_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("change");
    // Used as a regular expression, so ".*" can stand for keys that are not known here.
    QTest::addColumn<QString>("reason");
    // The cases are multiplied by the backends here, since this table needs a "backend" column
    // beside its own.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Returns a pointer because `auto` would drop the reference and try to copy the row, which
        // Qt does not allow. The cases then stream their columns into *row(...), in the order the
        // columns were added.
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                     << backend);
        };
        *row("another organisation's contact") << "boss"
                                               << "bob"
                                               << ""
                                               << "contact .* is not of organisation";
        *row("a colleague without rights") << "ann"
                                           << "boss"
                                           << ""
                                           << "may not change the future statuses";
        *row("group-wide right, no shared group") << "loner"
                                                  << "ann"
                                                  << ""
                                                  << "may not change the future statuses";
        *row("another organisation's return status") << "ann"
                                                     << "ann"
                                                     << "@ReturnStatusSys = {otherStatus}"
                                                     << "status .* is not of organisation";
        *row("another user's @UserSys") << "ann"
                                        << "ann"
                                        << "@UserSys = {boss.user}"
                                        << "is not the session's user";
        *row("a return before the start") << "ann"
                                          << "ann"
                                          << "@ReturningDate = '20300601 08:59'"
                                          << "before start";
    }
}

// Sends one statement that must be refused and checks the logged reason, the empty answer and the
// unchanged table.
void FutureStatusesTest::writersRefuse()
{
    QFETCH(QString, actor);
    QFETCH(QString, contact);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Points into the fixture, so it is valid only as long as `f`. A name missing here would give
    // a null pointer, which the test then dereferences.
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann}, {"boss", &f.boss}, {"loner", &f.loner}, {"bob", &f.bob}};
    // Bob stores a status of his own first, with a status of his organisation and no location in
    // place of the defaults. It shows that he can write where he may, and gives the table the one
    // row the last check counts.
    const int bobs = Key(f.Call(SetFuture(f, f.bob, f.bob.user.contactSys,
                                          {QStringLiteral("@StatusSys = %1").arg(f.otherStatus),
                                           QStringLiteral("@LocationSys = 0")}),
                                f.bob.token));
    QVERIFY(bobs > 0);
    // The keys exist only once the fixture has been built, after the data function has run, so the
    // cases carry placeholders that are filled in here.
    change.replace(QLatin1String("{otherStatus}"), QString::number(f.otherStatus))
        .replace(QLatin1String("{boss.user}"), QString::number(f.boss.user.userSys));
    const SignedIn& who = *people.value(actor);
    // Qt fails the test if an expected message never arrives, so this checks the reason as well as
    // keeping it out of the output. It has to be set before the call.
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^refused qv_SetFutureStatus .*") + reason));
    // An empty change must become an empty list. A list holding one empty text would be added as
    // an argument and leave the statement ending in a comma.
    const Outcome set = f.Call(SetFuture(f, who, people.value(contact)->user.contactSys,
                                         change.isEmpty() ? QStringList() : QStringList{change}),
                               who.token);
    // To the caller a refusal looks like an answer without records, not like an error.
    QCOMPARE(set.kind, Outcome::Kind::Rowset);
    QCOMPARE(set.rowset.RecordCount(), 0);
    // Only Bob's row is there: the refused write added nothing.
    QCOMPARE(FutureCount(f), 1);
}

// Tries the same processed record three ways: without the lock, with it as the record's own
// contact, and with it as an administrator.
void FutureStatusesTest::processedRecordsLockWhileTheOrganisationSaysSo()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    const int key = Key(f.Call(SetFuture(f, f.ann, ann), f.ann.token));
    MarkProcessed(f, key);
    // Built once and sent twice, so the only differences between the allowed and the refused call
    // are the switch and the flag.
    const QString replace =
        SetFuture(f, f.ann, ann, {QStringLiteral("@FutureStatusSys = %1").arg(key)});

    // Unlocked, its own contact may still change it.
    QCOMPARE(Key(f.Call(replace, f.ann.token)), key);
    // Marked again so that the record is surely processed when the lock is tried, whatever the
    // replacement did to the flag.
    MarkProcessed(f, key);
    f.SetSwitch(QStringLiteral("disable_edit_delete_future_status"), true);
    // Replacing and removing are both locked. The removal is sent without EXEC, a form the server
    // takes as well.
    for (const QString& statement :
         {replace, QStringLiteral("qv_FutureStatusRemove %1").arg(key)}) {
        // One expected message covers one warning, so it is set anew for each statement.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("processed and locked")));
        f.Call(statement, f.ann.token);
    }
    // Neither statement removed the record, which the administrator's removal below relies on.
    QCOMPARE(FutureCount(f), 1);
    // An administrator may.
    const Outcome removed =
        f.Call(QStringLiteral("qv_FutureStatusRemove %1").arg(key), f.admin.token);
    QCOMPARE(Fixture::Value(removed.rowset, QStringLiteral("Result")).toInt(), 1);
    QCOMPARE(FutureCount(f), 0);
}

// Stores five records that differ in start and in update stamp, runs one cleanup and compares what
// is left.
void FutureStatusesTest::cleanupRemovesOnlyEarlierRunsInItsDays()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    // Stores a record as a synchronisation run would, with the run's stamp, or without one when
    // `stamp` is null, as the dialog does. They all end on 30 June, after the cleaned days, so the
    // end cannot be what decides.
    const auto synced = [&](const char* start, const char* stamp) {
        QStringList change = {QStringLiteral("@StartDate = '%1'").arg(QLatin1String(start)),
                              QStringLiteral("@ReturningDate = '20300630 18:00'"),
                              QStringLiteral("@FutureStatusSys = 0")};
        if (stamp)
            change << QStringLiteral("@DateUpdated = '%1'").arg(QLatin1String(stamp));
        return Key(f.Call(SetFuture(f, f.ann, ann, change), f.ann.token));
    };
    // The cleanup below is given 1 to 20 June and the stamp of 2 May, 12:00. This record starts
    // inside those days and has an older stamp, so it goes.
    const int earlierRun = synced("20300610 09:00", "20300501 12:00");
    // Its stamp equals the one given to the cleanup, and only earlier ones are removed.
    const int thisRun = synced("20300611 09:00", "20300502 12:00");
    const int fromDialog = synced("20300612 09:00", nullptr);
    // Starts at 23:30 on the last day, although the cleanup's end is written as 20 June 00:00. It
    // is removed, so the end date covers its whole day.
    const int lastDay = synced("20300620 23:30", "20300501 12:00");
    // Has the old stamp too, but starts a day after the range and stays.
    const int outside = synced("20300621 09:00", "20300501 12:00");
    // A record that was never stored would look like one cleaned up, so the keys are checked
    // first.
    QVERIFY(earlierRun > 0 && thisRun > 0 && fromDialog > 0 && lastDay > 0 && outside > 0);

    f.Call(QStringLiteral("EXEC qv_FutureStatusCleanup @ContactSys = %1, @StartDate = '20300601 "
                          "00:00', @EndDate = '20300620 00:00', @DateUpdated = '20300502 12:00'")
               .arg(ann),
           f.ann.token);
    QStringList left;
    // Sorting by start gives the fixed order the comparison needs: 11, 12 and 21 June.
    Sql keys(db.Db(),
             QStringLiteral("SELECT future_status_sys FROM future_statuses ORDER BY start_date"));
    keys.Exec();
    while (keys.Next())
        left << keys.Value(0).toString();
    // Missing are the records of 10 June and of 20 June, 23:30, the two with an older stamp inside
    // the days.
    QCOMPARE(left, (QStringList{QString::number(thisRun), QString::number(fromDialog),
                                QString::number(outside)}));
}

// This defines a main() of its own, so each of these test files is built as a separate program.
QTEST_GUILESS_MAIN(FutureStatusesTest)
#include "test_future_statuses.moc"
