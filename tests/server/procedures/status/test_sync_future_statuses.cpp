/*
 * Runs a calendar synchronisation's statements as a signed-in person and checks how future
 * statuses are written, matched by their Outlook entry and cleaned up. Each test builds a Fixture
 * on the fetched database, sends SyncRow's statement with that person's token and keeps the
 * answered key. It then looks the key up again, mostly straight in future_statuses, so that the
 * stored row is proved and not only the answer.
 */
#include "Sql.h"
#include "StatusFixture.h"

#include <QTest>

using namespace qvserver;

namespace
{

// The synchronisation run's write of one row, with the changes named in `change`.
QString SyncRow(const Fixture& f, const SignedIn& actor, const QStringList& change = {})
{
    // FutureStatusSys 0 asks for a new record, so sending the same row twice gives two records
    // with the entry 'uid-1'. The status keys are those of ann's organisation; a caller from
    // another one must replace both.
    QStringList arguments = {
        QStringLiteral("@ContactSys = %1").arg(actor.user.contactSys),
        QStringLiteral("@StatusSys = %1").arg(f.status),
        QStringLiteral("@StartDate = '20300610 09:00'"),
        QStringLiteral("@ReturningDate = '20300610 10:00'"),
        QStringLiteral("@Comment = 'Meeting'"),
        QStringLiteral("@UserSys = %1").arg(actor.user.userSys),
        QStringLiteral("@FutureStatusSys = 0"),
        QStringLiteral("@OutlookEntryID = 'uid-1'"),
        QStringLiteral("@CompanyCalendar = 1"),
        QStringLiteral("@AutoReturnStatus = 1"),
        QStringLiteral("@ReturnStatusSys = %1").arg(f.status),
        QStringLiteral("@SessionSys = %1").arg(actor.sessionSys),
        QStringLiteral("@DateUpdated = '20300501 12:00'"),
    };
    return CallWith(QStringLiteral("EXECUTE qv_SetFutureStatus"), arguments, change);
}

// toInt makes 0 of an answer without a number, which is why tests that compare keys first check
// that they are above 0.
int Key(const Outcome& outcome)
{
    return Fixture::Value(outcome.rowset, QStringLiteral("FutureStatusSys")).toInt();
}

// The column name is spliced in because SQL cannot bind an identifier; the key is bound. A missing
// row gives an invalid QVariant, which the cleanup test reads as deleted. Such a value is null as
// well, so a passed !isNull() proves both the row and its value.
QVariant Column(Fixture& f, int key, const char* column)
{
    Sql query(f.db.Db(), QStringLiteral("SELECT %1 FROM future_statuses WHERE "
                                        "future_status_sys = :k")
                             .arg(QLatin1String(column)));
    query.Bind(QStringLiteral("k"), key).Exec();
    return query.Next() ? query.Value(0) : QVariant();
}

// Counts the rows of every contact and organisation, so an expected number must include what the
// others wrote.
int Count(Fixture& f)
{
    return Sql(f.db.Db(), QStringLiteral("SELECT COUNT(*) FROM future_statuses")).Scalar().toInt();
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row added
// there, so the two must be renamed together.
class SyncFutureStatusesTest : public QObject
{
    Q_OBJECT

private slots:
    void checkAnswersTheLatestMatch_data() { AddBackendRows(); }
    void checkAnswersTheLatestMatch();
    void keysOfNoOwnRecordWriteANewOne_data();
    void keysOfNoOwnRecordWriteANewOne();
    void syncWriteIsStampedAndAutoReturnNeedsTheSwitch_data() { AddBackendRows(); }
    void syncWriteIsStampedAndAutoReturnNeedsTheSwitch();
    void cleanupKeepsProcessedStatuses_data() { AddBackendRows(); }
    void cleanupKeepsProcessedStatuses();
};

void SyncFutureStatusesTest::checkAnswersTheLatestMatch()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int older = Key(f.Call(SyncRow(f, f.ann), f.ann.token));
    const int newer = Key(f.Call(SyncRow(f, f.ann,
                                         {QStringLiteral("@StartDate = '20300611 09:00'"),
                                          QStringLiteral("@ReturningDate = '20300611 10:00'")}),
                                 f.ann.token));
    // The second row has both the higher key and the later start, and shares the entry ID with the
    // first.
    QVERIFY(older > 0 && newer > older);
    const Outcome found = f.Call(
        QStringLiteral("EXECUTE qv_CheckFutureStatus %1, 'uid-1'").arg(f.ann.user.contactSys),
        f.ann.token);
    QCOMPARE(found.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(found.rowset, QStringLiteral("FutureStatusSys")).toInt(), newer);
    // Another contact's statuses are not matched.
    QCOMPARE(
        f.Call(
             QStringLiteral("EXECUTE qv_CheckFutureStatus %1, 'uid-1'").arg(f.boss.user.contactSys),
             f.boss.token)
            .rowset.RecordCount(),
        0);
}

void SyncFutureStatusesTest::keysOfNoOwnRecordWriteANewOne_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("whose");
    // Two backends by four kinds of key make eight rows, named like "sqlite: colleague".
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        for (const char* whose : {"none", "missing", "colleague", "other organisation"})
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(whose)))
                << backend << QString::fromLatin1(whose);
    }
}

void SyncFutureStatusesTest::keysOfNoOwnRecordWriteANewOne()
{
    QFETCH(QString, whose);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int bosses =
        Key(f.Call(SyncRow(f, f.boss, {QStringLiteral("@Comment = 'Boss'")}), f.boss.token));
    // Bob belongs to the other organisation, so he needs a status of his own there and no return
    // status.
    const int bobs = Key(f.Call(
        SyncRow(f, f.bob,
                {QStringLiteral("@StatusSys = %1").arg(f.otherStatus),
                 QStringLiteral("@ReturnStatusSys = 0"), QStringLiteral("@Comment = 'Bob'")}),
        f.bob.token));
    QVERIFY(bosses > 0 && bobs > 0);
    // With three rows at most in the table, a key 1000 above the newest one belongs to no record.
    const QHash<QString, int> keys = {
        {"none", 0}, {"missing", bobs + 1000}, {"colleague", bosses}, {"other organisation", bobs}};
    const int key = Key(
        f.Call(SyncRow(f, f.ann, {QStringLiteral("@FutureStatusSys = %1").arg(keys.value(whose))}),
               f.ann.token));
    QVERIFY(key > 0);
    QVERIFY(key != bosses && key != bobs);
    // Boss's row, Bob's row and the new one: a foreign key neither overwrites its record nor stops
    // the write.
    QCOMPARE(Count(f), 3);
    QCOMPARE(Column(f, key, "contact_sys").toInt(), f.ann.user.contactSys);
    // An overwritten record would carry SyncRow's default 'Meeting' here.
    QCOMPARE(Column(f, bosses, "comment").toString(), QStringLiteral("Boss"));
    QCOMPARE(Column(f, bobs, "comment").toString(), QStringLiteral("Bob"));

    // The contact's own key still replaces its record.
    QCOMPARE(Key(f.Call(SyncRow(f, f.ann,
                                {QStringLiteral("@FutureStatusSys = %1").arg(key),
                                 QStringLiteral("@Comment = 'Moved'")}),
                        f.ann.token)),
             key);
    QCOMPARE(Count(f), 3);
    QCOMPARE(Column(f, key, "comment").toString(), QStringLiteral("Moved"));
}

void SyncFutureStatusesTest::syncWriteIsStampedAndAutoReturnNeedsTheSwitch()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The row asks for auto return, but the organisation's switch is still off, so 0 is stored.
    // Only asking with the switch on stores 1, as the next two writes show.
    const int off = Key(f.Call(SyncRow(f, f.ann), f.ann.token));
    QCOMPARE(Column(f, off, "auto_return_status").toInt(), 0);
    QVERIFY(!Column(f, off, "sync_stamp").isNull());
    QCOMPARE(Column(f, off, "outlook_entry_id").toString(), QStringLiteral("uid-1"));
    f.SetSwitch(QStringLiteral("allow_auto_future_status_update"), true);
    const int on = Key(f.Call(SyncRow(f, f.ann), f.ann.token));
    QCOMPARE(Column(f, on, "auto_return_status").toInt(), 1);
    const int notAsked =
        Key(f.Call(SyncRow(f, f.ann, {QStringLiteral("@AutoReturnStatus = 0")}), f.ann.token));
    QCOMPARE(Column(f, notAsked, "auto_return_status").toInt(), 0);
}

void SyncFutureStatusesTest::cleanupKeepsProcessedStatuses()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int processed = Key(f.Call(SyncRow(f, f.ann), f.ann.token));
    const int waiting =
        Key(f.Call(SyncRow(f, f.ann, {QStringLiteral("@OutlookEntryID = 'uid-2'")}), f.ann.token));
    // The flag is set directly in the table, so the two rows differ in it and in their entry ID
    // alone.
    Sql(f.db.Db(), QStringLiteral("UPDATE future_statuses SET processed = 1 "
                                  "WHERE future_status_sys = :k"))
        .Bind(QStringLiteral("k"), processed)
        .Exec();
    // Start and end are the same midnight, yet the waiting row at 09:00 that day is removed: the
    // end date covers its whole day. The update time is a day later than the rows' own.
    f.Call(QStringLiteral("EXEC qv_FutureStatusCleanup @ContactSys = %1, @StartDate = '20300610 "
                          "00:00', @EndDate = '20300610 00:00', @DateUpdated = '20300502 12:00'")
               .arg(f.ann.user.contactSys),
           f.ann.token);
    QVERIFY(Column(f, processed, "future_status_sys").isValid());
    QVERIFY(!Column(f, waiting, "future_status_sys").isValid());
}

// The .moc include has to follow the class, because a Q_OBJECT class defined in a source file
// needs moc's output in the same file.
QTEST_GUILESS_MAIN(SyncFutureStatusesTest)
#include "test_sync_future_statuses.moc"
