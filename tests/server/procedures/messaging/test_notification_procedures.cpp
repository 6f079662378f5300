#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// One organisation: ann watches bob (In and Out, idle changes ignored) and carl (everything);
// bob and carl change their own statuses.
struct Fixture {
    explicit Fixture(TestDatabase& database) : db(database), calls(database)
    {
        const QSqlDatabase c = db.Db();
        org = SeedOrganization(c, QStringLiteral("Harbour"));
        ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
        bob = SeedUser(c, org, QStringLiteral("bob"), QStringLiteral("pw-Bob1"));
        carl = SeedUser(c, org, QStringLiteral("carl"), QStringLiteral("pw-Carl1"));
        for (int type : {1, 2, 3})
            status[type] = Sql(c, QStringLiteral("SELECT MIN(status_sys) FROM statuses "
                                                 "WHERE organization_sys = :o AND "
                                                 "status_type_sys = :t"))
                               .Bind(QStringLiteral("o"), org)
                               .Bind(QStringLiteral("t"), type)
                               .Scalar()
                               .toInt();
        annDesk = calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
        annLaptop = calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
        bobToken = calls.SignIn(QStringLiteral("bob"), QStringLiteral("pw-Bob1"));
        carlToken = calls.SignIn(QStringLiteral("carl"), QStringLiteral("pw-Carl1"));
        Watch(bob, QStringLiteral("1, 1, 0, 1"));
        Watch(carl, QStringLiteral("1, 1, 1, 0"));
    }

    void Watch(const SeededUser& watched, const QString& options)
    {
        calls.Call(QStringLiteral("EXEC qv_InsertUpdateNotifications 'ADD', %1, %2, %3")
                       .arg(ann.contactSys)
                       .arg(watched.userSys)
                       .arg(options),
                   annDesk);
    }

    void SetStatus(const SeededUser& who, const QString& token, int type,
                   const QString& comment = QString())
    {
        const Outcome outcome = calls.Call(
            QStringLiteral("EXEC qv_SetStatus @ContactSys = %1, @StatusSys = %2, "
                           "@ReturningDate = NULL, @Comment = '%3', @UserSys = %4, "
                           "@NotificationsWatch = 0, @SessionSys = NULL, @LocationSys = NULL, "
                           "@AccountSys = NULL, @Counter = 0")
                .arg(who.contactSys)
                .arg(status[type])
                .arg(comment)
                .arg(who.userSys),
            token);
        QCOMPARE(FirstValue(outcome.rowset, QStringLiteral("Result")), QStringLiteral("1"));
    }

    // PendingNotifications of the poll's unread count, as the session sees it.
    QString PendingCount(const QString& token)
    {
        return FirstValue(calls
                              .Call(QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                                        .arg(ann.contactSys)
                                        .arg(ann.userSys)
                                        .arg(org),
                                    token)
                              .rowset,
                          QStringLiteral("PendingNotifications"));
    }

    rowset::Recordset Pending(const QString& token)
    {
        return calls
            .Call(QStringLiteral("EXEC qv_GetPendingNotifications %1").arg(ann.contactSys), token)
            .rowset;
    }

    void Confirm(const QString& token, const rowset::Recordset& shown)
    {
        const QStringList keys = ColumnValues(shown, QStringLiteral("NotificationSys"));
        calls.Call(QStringLiteral("EXEC qv_ConfirmPendingNotifications %1, %2")
                       .arg(ann.contactSys)
                       .arg(keys.isEmpty() ? QStringLiteral("0") : keys.last()),
                   token);
    }

    TestDatabase& db;
    TestDispatcher calls;
    int org = 0;
    int status[4] = {};
    SeededUser ann, bob, carl;
    QString annDesk, annLaptop, bobToken, carlToken;
};

QString Names(const rowset::Recordset& rows)
{
    QStringList lines;
    const QStringList names = ColumnValues(rows, QStringLiteral("ContactName"));
    const QStringList statuses = ColumnValues(rows, QStringLiteral("Status"));
    for (int i = 0; i < names.size(); ++i)
        lines << names[i].section(u' ', 0, 0) + u':' + statuses.value(i);
    return lines.join(u',');
}

} // namespace

class NotificationProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void watchesChooseWhichChangesBecomeNotices_data() { AddBackendRows(); }
    void watchesChooseWhichChangesBecomeNotices();
    void aNoticeGoesToOneSessionAndStaysUntilConfirmed_data() { AddBackendRows(); }
    void aNoticeGoesToOneSessionAndStaysUntilConfirmed();
    void anUnconfirmedClaimIsHandedOutAgainAfterItsLease_data() { AddBackendRows(); }
    void anUnconfirmedClaimIsHandedOutAgainAfterItsLease();
    void theUnreadCountCountsTheNoticesTheSessionMayTake_data() { AddBackendRows(); }
    void theUnreadCountCountsTheNoticesTheSessionMayTake();
    void marqueeSettingsOfTheOwnOrganisationOnly_data() { AddBackendRows(); }
    void marqueeSettingsOfTheOwnOrganisationOnly();
};

void NotificationProceduresTest::watchesChooseWhichChangesBecomeNotices()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetStatus(f.bob, f.bobToken, 3);                                          // not watched
    f.SetStatus(f.bob, f.bobToken, 1, QStringLiteral("[Office] User is idle")); // idle, ignored
    f.SetStatus(f.bob, f.bobToken, 2);
    f.SetStatus(f.carl, f.carlToken, 3, QStringLiteral("User is idle"));
    const rowset::Recordset rows = f.Pending(f.annDesk);
    QCOMPARE(ColumnValues(rows, QStringLiteral("ContactName")).size(), 2);
    QVERIFY(ColumnValues(rows, QStringLiteral("ContactName")).first().startsWith(u"bob"));
    QVERIFY(ColumnValues(rows, QStringLiteral("ContactName")).last().startsWith(u"carl"));
    QVERIFY(!FirstValue(rows, QStringLiteral("TimeStamp")).isEmpty());
    // A watch set now hears only of what happens after it.
    Sql(db.Db(), QStringLiteral("DELETE FROM notifications WHERE watched_contact_sys = :c"))
        .Bind(QStringLiteral("c"), f.carl.contactSys)
        .Exec();
    f.Watch(f.carl, QStringLiteral("1, 1, 1, 0"));
    f.Confirm(f.annDesk, rows);
    QCOMPARE(ColumnValues(f.Pending(f.annDesk), QStringLiteral("ContactName")).size(), 0);
}

void NotificationProceduresTest::aNoticeGoesToOneSessionAndStaysUntilConfirmed()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetStatus(f.bob, f.bobToken, 2);

    // The desk takes it; the laptop neither sees nor counts it.
    const rowset::Recordset first = f.Pending(f.annDesk);
    QCOMPARE(Names(first).count(u','), 0);
    QVERIFY(Names(first).startsWith(u"bob:"));
    QCOMPARE(ColumnValues(f.Pending(f.annLaptop), QStringLiteral("ContactName")).size(), 0);

    // The desk's answer was lost: asked again, the desk gets the same notice, once, and the
    // next change after it.
    f.SetStatus(f.bob, f.bobToken, 1);
    const rowset::Recordset again = f.Pending(f.annDesk);
    QCOMPARE(ColumnValues(again, QStringLiteral("NotificationSys")).size(), 2);
    QCOMPARE(ColumnValues(again, QStringLiteral("NotificationSys")).first(),
             FirstValue(first, QStringLiteral("NotificationSys")));

    // Confirmed by another session, nothing changes; by the desk, they are delivered.
    f.Confirm(f.annLaptop, again);
    QCOMPARE(ColumnValues(f.Pending(f.annDesk), QStringLiteral("NotificationSys")).size(), 2);
    f.Confirm(f.annDesk, again);
    QCOMPARE(ColumnValues(f.Pending(f.annDesk), QStringLiteral("NotificationSys")).size(), 0);
    QCOMPARE(ColumnValues(f.Pending(f.annLaptop), QStringLiteral("NotificationSys")).size(), 0);
}

void NotificationProceduresTest::anUnconfirmedClaimIsHandedOutAgainAfterItsLease()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    f.SetStatus(f.bob, f.bobToken, 2);
    QCOMPARE(ColumnValues(f.Pending(f.annDesk), QStringLiteral("ContactName")).size(), 1);
    // The desk went away without confirming; three minutes on, the laptop has it.
    Sql(db.Db(), QStringLiteral("UPDATE watch_notices SET claimed_at = claimed_at - 180")).Exec();
    const rowset::Recordset laptop = f.Pending(f.annLaptop);
    QCOMPARE(ColumnValues(laptop, QStringLiteral("ContactName")).size(), 1);
    f.Confirm(f.annLaptop, laptop);
    QCOMPARE(ColumnValues(f.Pending(f.annDesk), QStringLiteral("ContactName")).size(), 0);
}

void NotificationProceduresTest::theUnreadCountCountsTheNoticesTheSessionMayTake()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    QCOMPARE(f.PendingCount(f.annDesk), QStringLiteral("0"));
    // Counted before anyone asked for them; an unwatched change is none.
    f.SetStatus(f.bob, f.bobToken, 3);
    f.SetStatus(f.bob, f.bobToken, 2);
    f.SetStatus(f.carl, f.carlToken, 1);
    QCOMPARE(f.PendingCount(f.annDesk), QStringLiteral("2"));
    QCOMPARE(f.PendingCount(f.annLaptop), QStringLiteral("2"));

    // Taken by the desk: still the desk's until it confirms them, none for the laptop until
    // the desk's lease has run out.
    const rowset::Recordset taken = f.Pending(f.annDesk);
    QCOMPARE(f.PendingCount(f.annDesk), QStringLiteral("2"));
    QCOMPARE(f.PendingCount(f.annLaptop), QStringLiteral("0"));
    Sql(db.Db(), QStringLiteral("UPDATE watch_notices SET claimed_at = claimed_at - 180")).Exec();
    QCOMPARE(f.PendingCount(f.annLaptop), QStringLiteral("2"));
    f.Confirm(f.annDesk, taken);
    QCOMPARE(f.PendingCount(f.annDesk), QStringLiteral("0"));
    QCOMPARE(f.PendingCount(f.annLaptop), QStringLiteral("0"));
    // The watched contact's own count is his.
    QCOMPARE(FirstValue(f.calls
                            .Call(QStringLiteral("EXEC qv_GetContactNotesUnread  %1, %2, 1, %3")
                                      .arg(f.bob.contactSys)
                                      .arg(f.bob.userSys)
                                      .arg(f.org),
                                  f.bobToken)
                            .rowset,
                        QStringLiteral("PendingNotifications")),
             QStringLiteral("0"));
}

void NotificationProceduresTest::marqueeSettingsOfTheOwnOrganisationOnly()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The sign-in has created the organisation's settings with their defaults.
    Sql(db.Db(), QStringLiteral("UPDATE organization_settings SET marquee_text = "
                                "'Fire drill at 3', marquee_font_size = 14, "
                                "marquee_font_color_code = 'FF0000', marquee_scrolling = 1, "
                                "marquee_scroll_rate = 7 WHERE organization_sys = :o"))
        .Bind(QStringLiteral("o"), f.org)
        .Exec();
    const rowset::Recordset rows =
        f.calls.Call(QStringLiteral("EXEC qv_GetMarqueeSettings %1").arg(f.org), f.annDesk).rowset;
    QCOMPARE(ColumnNames(rows),
             QStringList({QStringLiteral("MarqueeText"), QStringLiteral("MarqueeFontSize"),
                          QStringLiteral("MarqueeFontColorCode"),
                          QStringLiteral("MarqueeScrolling"), QStringLiteral("MarqueeScrollRate"),
                          QStringLiteral("MarqueeFullScreenOnly")}));
    QCOMPARE(FirstValue(rows, QStringLiteral("MarqueeText")), QStringLiteral("Fire drill at 3"));
    QCOMPARE(FirstValue(rows, QStringLiteral("MarqueeScrollRate")), QStringLiteral("7"));
    const int other = SeedOrganization(db.Db(), QStringLiteral("Elsewhere"));
    const rowset::Recordset refused =
        f.calls.Call(QStringLiteral("EXEC qv_GetMarqueeSettings %1").arg(other), f.annDesk).rowset;
    QCOMPARE(FirstValue(refused, QStringLiteral("MarqueeText")), QStringLiteral("<no row>"));
}

QTEST_MAIN(NotificationProceduresTest)
#include "test_notification_procedures.moc"
