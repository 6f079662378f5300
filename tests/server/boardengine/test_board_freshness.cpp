/*
 * Checks against both database backends when a kept board answer is replaced and when it stays. A
 * table of writers pairs a way of changing ann's row with the column and value the board must then
 * show; the main test reads boss's board until the answer is kept, runs one writer and reads
 * again. Replacement is judged by whether the shared answer is the same object as before, and
 * content by looking up ann's row. Two further tests check that a client's poll, or a write in
 * another organisation, leaves that object in place.
 */
#include "ChatBridge.h"
#include "FutureStatusProcessor.h"
#include "Sql.h"
#include "StatusFixture.h"

#include <QTest>
#include <functional>

using namespace qvserver;

namespace
{

// One way of changing what the board shows of ann, and what her row must show after it.
struct Writer {
    const char* name;
    // Empty where the writer table gives nullptr. Calling an empty std::function throws, so the
    // test checks it first.
    std::function<void(Fixture&)> before; // brings ann's row to where the change shows
    std::function<void(Fixture&)> write;
    const char* column;
    // Compared as a QVariant, which converts between number types, so an int 1 here matches a
    // column read as a wider integer.
    QVariant shown;
};

// QCOMPARE returns from this helper only, not from the test that called it. Callers therefore have
// to ask QTest::currentTestFailed() before they go on.
void Expect(Fixture& f, const QString& statement, const SignedIn& as, const QString& column,
            const QVariant& value)
{
    const Outcome outcome = f.Call(statement, as.token);
    QCOMPARE(Fixture::Value(outcome.rowset, column), value);
}

void SetAnnStatus(Fixture& f)
{
    Expect(f, f.SetStatus(f.boss, f.ann.user.contactSys), f.boss, QStringLiteral("Result"), 1);
}

// The first argument is the user key of the one who adds, the second the contact key of the one
// added; the two kinds of key are not interchangeable.
QString AddFriend(const Fixture& f)
{
    return QStringLiteral("EXEC qv_MyFriendsAdd %1,%2")
        .arg(f.boss.user.userSys)
        .arg(f.ann.user.contactSys);
}

// Built once and then only read, so an index taken while the test rows are made still names the
// same writer when the test runs.
const QVector<Writer>& Writers()
{
    static const QVector<Writer> writers = {
        {"qv_SetStatus", SetAnnStatus,
         [](Fixture& f) {
             Expect(f,
                    f.SetStatus(f.boss, f.ann.user.contactSys,
                                {QStringLiteral("@Comment = 'Gone fishing'")}),
                    f.boss, QStringLiteral("Result"), 1);
         },
         "Comment", QStringLiteral("Gone fishing")},
        {"qv_InsertUpdateStaticComment", SetAnnStatus,
         [](Fixture& f) {
             Expect(f,
                    QStringLiteral("EXEC qv_InsertUpdateStaticComment @UserSys = %1, "
                                   "@ContactSys = %2, @Comment = 'Front desk'")
                        .arg(f.ann.user.userSys)
                        .arg(f.ann.user.contactSys),
                    f.boss, QStringLiteral("Result"), 1);
         },
         "StaticComment", QStringLiteral("Front desk")},
        {"qv_MyFriendsAdd", nullptr,
         [](Fixture& f) { Expect(f, AddFriend(f), f.boss, QStringLiteral("Result"), 1); },
         "MyFriend", 1},
        {"qv_MyFriendsRemove",
         [](Fixture& f) { Expect(f, AddFriend(f), f.boss, QStringLiteral("Result"), 1); },
         [](Fixture& f) {
             // The step before made ann a friend, so MyFriend goes from 1 to 0 here; without it
             // the column would have nothing to lose.
             Expect(f,
                    QStringLiteral("EXEC qv_MyFriendsRemove %1,%2")
                        .arg(f.boss.user.userSys)
                        .arg(f.ann.user.contactSys),
                    f.boss, QStringLiteral("Result"), 1);
         },
         "MyFriend", 0},
        {"qv_UpdateUserID", nullptr,
         [](Fixture& f) {
             // Run as admin, and success is reported in UserUpdated rather than in Result.
             Expect(f,
                    QStringLiteral("EXEC qv_UpdateUserID @UserSys = %1, @UserID = 'A-17'")
                        .arg(f.ann.user.userSys),
                    f.admin, QStringLiteral("UserUpdated"), 1);
         },
         "UserID", QStringLiteral("A-17")},
        {"future-status processor", SetAnnStatus,
         [](Fixture& f) {
             // Put straight into the table as not yet processed; the change under test is the one
             // the processor makes from this row.
             Sql(f.db.Db(),
                 QStringLiteral("INSERT INTO future_statuses (contact_sys, organization_sys, "
                                "status_sys, start_date, date_returning, comment, processed, "
                                "date_updated, updated_by_user_sys) VALUES (:c, :o, :s, "
                                "'2030-06-01 07:00:00', '2030-06-01 12:00:00', 'Dentist', 0, "
                                "'2030-05-01 00:00:00', :u)"))
                 .Bind(QStringLiteral("c"), f.ann.user.contactSys)
                 .Bind(QStringLiteral("o"), f.org)
                 .Bind(QStringLiteral("s"), f.StatusOf(f.org, 1))
                 .Bind(QStringLiteral("u"), f.boss.user.userSys)
                 .Exec();
             // The clock is fixed at 08:00, after the row's 07:00 start and before its 12:00
             // return, so the row is due whatever the real date.
             FutureStatusProcessor processor(f.db.database(), QTimeZone::utc(),
                                             [] { return At(QStringLiteral("2030-06-01 08:00")); });
             QCOMPARE(processor.ProcessDue(), 1);
         },
         "Comment", QStringLiteral("Dentist")},
        {"chat presence", nullptr,
         [](Fixture& f) {
             ChatUser user;
             user.userSys = f.ann.user.userSys;
             user.contactSys = f.ann.user.contactSys;
             user.organizationSys = f.org;
             // This change comes through the chat callback and not through an EXEC statement, so
             // it covers a path that f.Call never sees.
             MakeChatCallbacks(f.db.database(), f.sessions).recordPresence(user, true);
         },
         "ChatStatus", 1},
    };
    return writers;
}

// Ann's row of the board as boss reads it.
QVariant AnnShows(const Outcome& board, const Fixture& f, const QString& column)
{
    const rowset::Recordset& rows = board.rowset;
    const int contact = rows.ColumnIndex(QStringLiteral("ContactSys"));
    const int wanted = rows.ColumnIndex(column);
    for (int row = 0; row < rows.RecordCount(); ++row) {
        if (rows.FieldAt(row, contact)->Value().toInt() == f.ann.user.contactSys)
            return rows.FieldAt(row, wanted)->Value();
    }
    // No writer expects this text, so a missing row fails the comparison after the write.
    return QStringLiteral("<no row>");
}

} // namespace

// Whatever writes what the board shows, the very next board read shows it, though the reads
// before were answered from the kept answer.
class BoardFreshness : public QObject
{
    Q_OBJECT

private slots:
    void nextReadShowsTheChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("writer");
        // Two backends times seven writers give 14 rows, named like "sqlite qv_SetStatus". The row
        // carries the writer's index, not the writer itself.
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (int i = 0; i < Writers().size(); ++i)
                QTest::addRow("%s %s", backend, Writers()[i].name)
                    << QString::fromLatin1(backend) << i;
        }
    }

    void nextReadShowsTheChange()
    {
        QV_FETCH_BACKEND(db);
        QFETCH(int, writer);
        const Writer& w = Writers()[writer];
        const QString column = QString::fromLatin1(w.column);
        Fixture f(db);
        if (w.before)
            w.before(f);
        // A failed preparation only left its helper, so stop here before its result is relied on.
        if (QTest::currentTestFailed())
            return;
        const QString board = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                                  .arg(f.org)
                                  .arg(f.boss.user.userSys);

        // Kept from the viewer's second read on.
        f.Call(board, f.boss.token);
        const Outcome first = f.Call(board, f.boss.token);
        const Outcome kept = f.Call(board, f.boss.token);
        QVERIFY(first.shared);
        QCOMPARE(kept.shared, first.shared);
        // The value must not be there yet, or finding it after the write would prove nothing.
        QVERIFY(AnnShows(kept, f, column) != w.shown);

        w.write(f);
        if (QTest::currentTestFailed())
            return;
        const Outcome next = f.Call(board, f.boss.token);
        QCOMPARE(AnnShows(next, f, column), w.shown);
        // Outcome first still holds the old answer, so its address cannot have been reused and a
        // different pointer means a new answer.
        QVERIFY(next.shared != first.shared);
    }

    // The client's background poll writes notes and notices only: the kept answer stays.
    void pollKeepsTheAnswer_data() { AddBackendRows(); }

    void pollKeepsTheAnswer()
    {
        QV_FETCH_BACKEND(db);
        Fixture f(db);
        const QString board = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                                  .arg(f.org)
                                  .arg(f.boss.user.userSys);
        // Kept from the viewer's second read on.
        f.Call(board, f.boss.token);
        const Outcome first = f.Call(board, f.boss.token);
        QVERIFY(first.shared);
        // The poll is ann's, under her own token, while the kept answer is boss's.
        const Outcome unread = f.Call(QStringLiteral("EXEC qv_GetContactNotesUnread %1, %2, 1, %3")
                                          .arg(f.ann.user.contactSys)
                                          .arg(f.ann.user.userSys)
                                          .arg(f.org),
                                      f.ann.token);
        QCOMPARE(unread.rowset.RecordCount(), 1);
        const Outcome pending =
            f.Call(QStringLiteral("EXEC qv_GetPendingNotifications %1").arg(f.ann.user.contactSys),
                   f.ann.token);
        QCOMPARE(pending.kind, Outcome::Kind::Rowset);
        // Compares pointers, not text: an equal answer built anew would fail here.
        QCOMPARE(f.Call(board, f.boss.token).shared, first.shared);
    }

    // A write in one organisation leaves the other's kept answer in place.
    void otherOrganizationKeepsItsAnswer_data() { AddBackendRows(); }

    void otherOrganizationKeepsItsAnswer()
    {
        QV_FETCH_BACKEND(db);
        Fixture f(db);
        const QString board = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                                  .arg(f.otherOrg)
                                  .arg(f.bob.user.userSys);
        f.Call(board, f.bob.token);
        const Outcome first = f.Call(board, f.bob.token);
        // Ann's row is on the board of f.org, while the answer kept above is bob's for f.otherOrg.
        SetAnnStatus(f);
        QCOMPARE(f.Call(board, f.bob.token).shared, first.shared);
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below for its
// meta-object to be defined.
QTEST_GUILESS_MAIN(BoardFreshness)
#include "test_board_freshness.moc"
