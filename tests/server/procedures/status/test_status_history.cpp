/*
 * Checks how status history entries are reviewed, added, changed and deleted, by sending EXEC
 * statements through a Fixture under a person's session token and reading the rowset that comes
 * back. Entry seeds rows straight into status_history, where times and deleted marks can be chosen
 * freely, while AddEntry goes through the procedure and so through its rights. PaidMinutes repeats
 * the review's arithmetic on the returned rows, so the paid totals depend on the order, the
 * CurrentValue marks and the range limits of the server's answer. Expected refusals are announced
 * with QTest::ignoreMessage before the call that logs them.
 */
#include "Sql.h"
#include "StatusFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

namespace
{

// A history entry as a change wrote it, with the paid flag its status has.
int Entry(Fixture& f, int contactSys, int statusSys, const QString& time, int currentValue = 1)
{
    // The organisation and the paid flag are copied from the status row at the moment of the
    // insert, so a test must set statuses.paid before it calls this. A status key without a row
    // selects nothing, so nothing is inserted. The author is f.boss in every entry, which the
    // ChangedByName check relies on.
    return Sql(f.db.Db(),
               QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, "
                              "status_sys, time_stamp, paid, current_value, changed_by_user_sys) "
                              "SELECT :c, organization_sys, status_sys, :t, paid, :v, :u "
                              "FROM statuses WHERE status_sys = :s RETURNING status_history_sys"))
        .Bind(QStringLiteral("c"), contactSys)
        .Bind(QStringLiteral("t"), time)
        .Bind(QStringLiteral("v"), currentValue)
        .Bind(QStringLiteral("u"), f.boss.user.userSys)
        .Bind(QStringLiteral("s"), statusSys)
        .Scalar()
        .toInt();
}

// The review's paid minutes of a range of past days: from the range's start while the status in
// force then was paid, from each valid entry to the next, and from the last one to the end of
// the range plus a minute; deleted entries neither end nor start an interval.
int PaidMinutes(bool previousPaid, QDateTime from, const rowset::Recordset& rows, QDateTime end)
{
    const auto value = [&](int row, const char* column) {
        return rows.FieldAt(row, rows.ColumnIndex(QLatin1String(column)))->Value();
    };
    int total = 0;
    bool lastValid = false;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        // A deleted row leaves from and previousPaid untouched, so the interval around it runs on:
        // with the 15:00 Lunch deleted, 13:00 to 17:00 counts as 240 minutes in one piece.
        lastValid = value(row, "CurrentValue").toInt() != 0;
        if (!lastValid)
            continue;
        const QDateTime at = value(row, "timeStamp").toDateTime();
        // The interval that ends here belongs to the status before it, so the flag of the previous
        // valid entry decides, not this row's. Seconds are cut to whole minutes per interval: 90
        // seconds add 1.
        if (previousPaid)
            total += int(from.secsTo(at) / 60);
        from = at;
        previousPaid = value(row, "Paid").toInt() == 1;
    }
    // The range ends at the start of its last minute, so one minute is added to cover it: a paid
    // entry at 22:00 with an end of 23:59 gives 119 + 1 = 120.
    if (previousPaid && lastValid)
        total += int(from.secsTo(end) / 60) + 1;
    return total;
}

QString History(const Fixture& f, int contactSys, const QString& from, const QString& to)
{
    // The two-text form of arg fills %2 and %3 in one pass; the organisation then takes %4, the
    // lowest marker left.
    return QStringLiteral("EXEC qv_GetReportTimeAndAttendance @ContactSys = %1, @StartDateTime "
                          "= '%2', @EndDateTime = '%3', @OrganizationSys = %4, @Guest = 0")
        .arg(contactSys)
        .arg(from, to)
        .arg(f.org);
}

QString AddEntry(const Fixture& f, const SignedIn& actor, int contactSys)
{
    // The first argument picks the action: 1 adds, and the tests below send 2 to change and 3 to
    // delete. An added entry has no key yet, so 0 is passed for it; the last argument is the
    // location. The user key is the actor's own, to match the token the statement is sent with.
    return QStringLiteral("EXEC qv_UpdateStatusHistory 1, 0, %1, %2, '20240603 10:00', 'Late', "
                          "%3, 0, 0")
        .arg(contactSys)
        .arg(f.status)
        .arg(actor.user.userSys);
}

} // namespace

// Qt Test runs the slot with the _data suffix first, then the test of the same name once per row
// added there, so the two names of a pair must change together.
class StatusHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void paidTotalsOfADay_data();
    void paidTotalsOfADay();
    void entriesAddedChangedAndDeleted_data() { AddBackendRows(); }
    void entriesAddedChangedAndDeleted();
    void editingNeedsTheRightsTheOrganisationAsks_data();
    void editingNeedsTheRightsTheOrganisationAsks();
    void reviewingOthersNeedsARight_data() { AddBackendRows(); }
    void reviewingOthersNeedsARight();
};

void StatusHistoryTest::paidTotalsOfADay_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("paidBefore");
    QTest::addColumn<int>("minutes");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // 08:00 In, 12:00 Lunch, 13:00 In, (15:00 Lunch deleted), 17:00 Out: 8 hours; an In in
        // force from the day before adds midnight to 08:00.
        QTest::newRow(qPrintable(backend + QStringLiteral(": out before")))
            << backend << false << 8 * 60;
        QTest::newRow(qPrintable(backend + QStringLiteral(": in before")))
            << backend << true << 16 * 60;
    }
}

// Asks the server for the status in force at midnight and for the day's entries, and feeds both
// answers to PaidMinutes: the entries alone do not tell whether the time before 08:00 was paid.
void StatusHistoryTest::paidTotalsOfADay()
{
    QFETCH(bool, paidBefore);
    QFETCH(int, minutes);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int in = f.StatusOf(f.org, 1), out = f.StatusOf(f.org, 2), lunch = f.StatusOf(f.org, 3);
    Sql(db.Db(), QStringLiteral("UPDATE statuses SET paid = 1 WHERE status_sys = :s"))
        .Bind(QStringLiteral("s"), in)
        .Exec();
    const int ann = f.ann.user.contactSys;
    // The deleted entry at 20:00 has the opposite paid flag of the valid one at 18:00, so picking
    // it for its later time would turn previousPaid round and fail the comparison with paidBefore.
    Entry(f, ann, paidBefore ? in : out, QStringLiteral("2024-06-02 18:00:00"));
    // A later entry of the day before that was deleted is not the one in force.
    Entry(f, ann, paidBefore ? out : in, QStringLiteral("2024-06-02 20:00:00"), 0);
    Entry(f, ann, in, QStringLiteral("2024-06-03 08:00:00"));
    Entry(f, ann, lunch, QStringLiteral("2024-06-03 12:00:00"));
    Entry(f, ann, in, QStringLiteral("2024-06-03 13:00:00"));
    Entry(f, ann, lunch, QStringLiteral("2024-06-03 15:00:00"), 0);
    Entry(f, ann, out, QStringLiteral("2024-06-03 17:00:00"));
    // The end minute counts through its last second; the next day does not.
    Entry(f, ann, out, QStringLiteral("2024-06-03 23:59:30"));
    Entry(f, ann, in, QStringLiteral("2024-06-04 00:00:00"));

    const Outcome previous = f.Call(
        QStringLiteral("EXEC qv_GetPreviousStatus %1, '20240603 00:00', 1").arg(ann), f.ann.token);
    QCOMPARE(previous.rowset.RecordCount(), 1);
    const bool previousPaid = Fixture::Value(previous.rowset, QStringLiteral("Paid")).toInt() == 1;
    QCOMPARE(previousPaid, paidBefore);

    const Outcome rows =
        f.Call(History(f, ann, QStringLiteral("20240603 00:00"), QStringLiteral("20240603 23:59")),
               f.ann.token);
    // Nine entries were written; the two of the day before and the one at midnight of the next day
    // fall outside the range. The deleted one at 15:00 is among the six, so a reader of the rows
    // has to look at CurrentValue.
    QCOMPARE(rows.rowset.RecordCount(), 6);
    QStringList order;
    const int stamp = rows.rowset.ColumnIndex(QStringLiteral("timeStamp"));
    for (int row = 0; row < rows.rowset.RecordCount(); ++row)
        order << rows.rowset.FieldAt(row, stamp)
                     ->Value()
                     .toDateTime()
                     .toString(QStringLiteral("HH:mm:ss"));
    QCOMPARE(order,
             (QStringList{"08:00:00", "12:00:00", "13:00:00", "15:00:00", "17:00:00", "23:59:30"}));
    // With an unpaid start, 08:00 to 12:00 and 13:00 to 17:00 give 240 + 240 = 480; a paid start
    // adds 480 for midnight to 08:00, which makes 960. The last entry is an unpaid Out, so the
    // closing minute is not added.
    QCOMPARE(PaidMinutes(previousPaid, At(QStringLiteral("2024-06-03 00:00")), rows.rowset,
                         At(QStringLiteral("2024-06-03 23:59"))),
             minutes);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("ChangedByName")).toString(),
             QStringLiteral("boss Tester"));
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("StatusTypeSys")).toInt(), 1);
}

// Follows one entry by its key from the add through a change to the deletion, reading the same day
// again after each step, and ends with a foreign entry that the same editor must fail to delete.
void StatusHistoryTest::entriesAddedChangedAndDeleted()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    const int in = f.StatusOf(f.org, 1);
    Sql(db.Db(), QStringLiteral("UPDATE statuses SET paid = 1 WHERE status_sys = :s"))
        .Bind(QStringLiteral("s"), in)
        .Exec();
    QCOMPARE(Fixture::Value(f.Call(AddEntry(f, f.editor, ann), f.editor.token).rowset,
                            QStringLiteral("Result"))
                 .toInt(),
             1);
    const QString day =
        History(f, ann, QStringLiteral("20240603 00:00"), QStringLiteral("20240603 23:59"));
    Outcome rows = f.Call(day, f.editor.token);
    QCOMPARE(rows.rowset.RecordCount(), 1);
    const int key = Fixture::Value(rows.rowset, QStringLiteral("StatusHistorySys")).toInt();
    // An entry added through the procedure counts as modified from the start, before any change to
    // it.
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("Modified")).toInt(), 1);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("Paid")).toInt(), 0);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("Comment")).toString(),
             QStringLiteral("Late"));
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("ChangedByName")).toString(),
             QStringLiteral("editor Tester"));

    // A change to a paid status at another time, with a location.
    f.Call(QStringLiteral("EXEC qv_UpdateStatusHistory 2, %1, %2, %3, '20240603 09:15', '', %4, "
                          "0, %5")
               .arg(key)
               .arg(ann)
               .arg(in)
               .arg(f.editor.user.userSys)
               .arg(f.location),
           f.editor.token);
    rows = f.Call(day, f.editor.token);
    // Still one row: 09:15 lies in the same range, so a change that wrote a second entry instead
    // of moving this one would show up as two.
    QCOMPARE(rows.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("timeStamp")).toDateTime(),
             At(QStringLiteral("2024-06-03 09:15")));
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("Paid")).toInt(), 1);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("LocationSys")).toInt(), f.location);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("Comment")).toString(), QString());

    // A deleted entry stays, marked.
    f.Call(QStringLiteral("EXEC qv_UpdateStatusHistory 3,%1,NULL,NULL,NULL,NULL,%2")
               .arg(key)
               .arg(f.editor.user.userSys),
           f.editor.token);
    rows = f.Call(day, f.editor.token);
    QCOMPARE(rows.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(rows.rowset, QStringLiteral("CurrentValue")).toInt(), 0);

    // Another organisation's entry cannot be reached by its key.
    const int bobs =
        Entry(f, f.bob.user.contactSys, f.otherStatus, QStringLiteral("2024-06-03 08:00:00"));
    // Has to be announced before the call. Qt Test also fails a test whose announced message does
    // not arrive, so this checks the reason for the refusal as well as hiding the warning.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("is not of organisation")));
    const Outcome refused =
        f.Call(QStringLiteral("EXEC qv_UpdateStatusHistory 3,%1,NULL,NULL,NULL,NULL,%2")
                   .arg(bobs)
                   .arg(f.editor.user.userSys),
               f.editor.token);
    QCOMPARE(Fixture::Value(refused.rowset, QStringLiteral("Result")).toInt(), 0);
    // Read straight from the table, because a Result of 0 alone would not show that the foreign
    // entry is still valid.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT current_value FROM status_history "
                                         "WHERE status_history_sys = :k"))
                 .Bind(QStringLiteral("k"), bobs)
                 .Scalar()
                 .toInt(),
             1);
}

// For ann's history, ann and the viewer pass while it is open and fail under the lock, while the
// editor and the administrator pass with the lock on. For a guest's history the editor and the
// viewer are refused even when it is open, boss passes while it is open, and the administrator
// passes under the lock.
void StatusHistoryTest::editingNeedsTheRightsTheOrganisationAsks_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("locked"); // DisableStatusHistoryModifications
    QTest::addColumn<bool>("allowed");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Starts a row with its backend and returns a pointer to it, so that the caller can stream
        // on the remaining values. They must follow the order of the columns above: actor,
        // contact, locked, allowed.
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                     << backend);
        };
        *row("own history, open") << "ann"
                                  << "ann" << false << true;
        *row("own history, locked") << "ann"
                                    << "ann" << true << false;
        *row("history right, locked") << "editor"
                                      << "ann" << true << true;
        *row("administrator, locked") << "admin"
                                      << "ann" << true << true;
        *row("time records viewer, open") << "viewer"
                                          << "ann" << false << true;
        *row("time records viewer, locked") << "viewer"
                                            << "ann" << true << false;
        *row("a colleague's, no right") << "ann"
                                        << "boss" << false << false;
        *row("status manager, not history") << "boss"
                                            << "ann" << false << false;
        *row("another organisation's") << "editor"
                                       << "bob" << false << false;
        // A guest's history is changed from the guest log, by its managers only.
        *row("a guest's, no right") << "ann"
                                    << "guest" << false << false;
        *row("a guest's, history right") << "editor"
                                         << "guest" << false << false;
        *row("a guest's, time records viewer") << "viewer"
                                               << "guest" << false << false;
        *row("a guest's, status manager") << "boss"
                                          << "guest" << false << true;
        *row("a guest's, status manager, locked") << "boss"
                                                  << "guest" << true << false;
        *row("a guest's, administrator, locked") << "admin"
                                                 << "guest" << true << true;
    }
}

void StatusHistoryTest::editingNeedsTheRightsTheOrganisationAsks()
{
    QFETCH(QString, actor);
    QFETCH(QString, contact);
    QFETCH(bool, locked);
    QFETCH(bool, allowed);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The guest: a user of the organisation without rights that any of the others need.
    Sql(db.Db(), QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), f.loner.user.userSys)
        .Exec();
    // Each name used in the table needs an entry here: value() gives a null pointer for a missing
    // key, and the lines below dereference it.
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann},       {"boss", &f.boss}, {"editor", &f.editor}, {"admin", &f.admin},
        {"viewer", &f.viewer}, {"bob", &f.bob},   {"guest", &f.loner}};
    f.SetSwitch(QStringLiteral("disable_status_history_modifications"), locked);
    const SignedIn& who = *people.value(actor);
    const int contactSys = people.value(contact)->user.contactSys;
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^refused qv_UpdateStatusHistory")));
    const Outcome added = f.Call(AddEntry(f, who, contactSys), who.token);
    QCOMPARE(Fixture::Value(added.rowset, QStringLiteral("Result")).toInt(), allowed ? 1 : 0);
    // The contacts start without history, so the count is the one new entry or nothing.
    QCOMPARE(f.Count(QStringLiteral("status_history"), contactSys), allowed ? 1 : 0);
}

// The same statement is sent three times, and what changes is the caller or the contact's guest
// flag: the viewer gets the entry, ann gets an empty rowset and a warning, and ann gets the entry
// once boss is a guest.
void StatusHistoryTest::reviewingOthersNeedsARight()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    Entry(f, f.boss.user.contactSys, f.status, QStringLiteral("2024-06-03 08:00:00"));
    const QString range = History(f, f.boss.user.contactSys, QStringLiteral("20240603 00:00"),
                                  QStringLiteral("20240603 23:59"));
    QCOMPARE(f.Call(range, f.viewer.token).rowset.RecordCount(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("may not review")));
    QCOMPARE(f.Call(range, f.ann.token).rowset.RecordCount(), 0);
    // A guest's history is open to the guest log of any colleague.
    Sql(db.Db(), QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), f.boss.user.userSys)
        .Exec();
    QCOMPARE(f.Call(range, f.ann.token).rowset.RecordCount(), 1);
}

// Supplies a main without a GUI. The moc output is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StatusHistoryTest)
#include "test_status_history.moc"
