/*
 * Checks password hashing, sessions, chat tickets and rights against a seeded test database. The
 * usual path is to seed an organisation and a user, open a session through SessionStore, change
 * rows with plain SQL behind the store's back, and see what Find, Live or RedeemChatTicket then
 * answer. The store remembers sessions it has looked up, so a test that changes a row after a
 * successful Find must call Invalidate, tell the store of the change or use a new store before the
 * change shows. Time is mostly simulated by shifting the stored timestamps rather than by waiting.
 */
#include "ChatTickets.h"
#include "PasswordHash.h"
#include "SecurityObjects.h"
#include "SessionStore.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <stdexcept>
#include <thread>

using namespace qvserver;

// Qt Test runs the private slots as tests, and before each it runs the slot of the same name
// ending in _data, if there is one, to get the rows. The pairing goes by name alone, so a data
// slot may stand apart from its test, as that of loadsRightsThroughGroups does. A renamed test
// needs its data slot renamed too, or it runs without rows.
class SessionsTest : public QObject
{
    Q_OBJECT

private slots:
    void hashesPasswords();
    void refusesDamagedHashes_data();
    void refusesDamagedHashes();
    void opensFindsAndCloses_data() { AddBackendRows(); }
    void opensFindsAndCloses();
    void opensWhileAnotherConnectionWrites_data() { AddBackendRows(); }
    void opensWhileAnotherConnectionWrites();
    void endsWithItsUserOrOrganisation_data() { AddBackendRows(); }
    void endsWithItsUserOrOrganisation();
    void chatTicketProvesItsSessionOnce_data() { AddBackendRows(); }
    void chatTicketProvesItsSessionOnce();
    void chatTicketEndsWithItsSession_data() { AddBackendRows(); }
    void chatTicketEndsWithItsSession();
    void loadsRightsThroughGroups_data() { AddBackendRows(); }
    void keepsWhatItReadUntilInvalidated_data() { AddBackendRows(); }
    void keepsWhatItReadUntilInvalidated();
    void writesAUseBackOnceAnInterval_data() { AddBackendRows(); }
    void writesAUseBackOnceAnInterval();
    void aUseNotYetWrittenBackCounts_data() { AddBackendRows(); }
    void aUseNotYetWrittenBackCounts();
    void endsAtItsLifetime_data() { AddBackendRows(); }
    void endsAtItsLifetime();
    void capsTheOpenSessionsOfAUser_data() { AddBackendRows(); }
    void capsTheOpenSessionsOfAUser();
    void tellsWhoListensThatSessionsEnded_data() { AddBackendRows(); }
    void tellsWhoListensThatSessionsEnded();
    void deletesSessionsEndedLongAgo_data() { AddBackendRows(); }
    void deletesSessionsEndedLongAgo();
    void fileKeepsItsSizeOnceEndedSessionsGo();
    void loadsRightsThroughGroups();
    void namedRightsAreTheSchemasRows();
};

void SessionsTest::hashesPasswords()
{
    const QString hash = HashPassword(QStringLiteral("Correct horse \u00e9"));
    // Pins the default cost at 16384 as well as the layout: fields parted by '$', the scheme first
    // and the cost second. The damaged rows below are built by replacing fields of this layout by
    // index, so a change of layout has to reach them too.
    QVERIFY(hash.startsWith(QStringLiteral("scrypt$16384$8$1$")));
    QVERIFY(!hash.contains(QStringLiteral("Correct")));
    QVERIFY(VerifyPassword(QStringLiteral("Correct horse \u00e9"), hash));
    QVERIFY(!VerifyPassword(QStringLiteral("correct horse \u00e9"), hash));
    QVERIFY(!VerifyPassword(QString(), hash));
    // Each hash has its own salt.
    QVERIFY(HashPassword(QStringLiteral("same")) != HashPassword(QStringLiteral("same")));
    // Another cost is stored with the hash and read back; one that could not be is refused.
    const QString cheap = HashPassword(QStringLiteral("pw"), 16);
    QVERIFY(cheap.startsWith(QStringLiteral("scrypt$16$8$1$")));
    QVERIFY(VerifyPassword(QStringLiteral("pw"), cheap));
    QVERIFY(!VerifyPassword(QStringLiteral("pW"), cheap));
    // 0 and 1 are too small and 1000 lies between the powers 512 and 1024. 1 << 21 is 2097152,
    // itself a power of two, so only an upper bound can refuse it. They must throw when hashing,
    // since a hash stored with such a cost could never be verified.
    for (const quint64 unreadable : {quint64(0), quint64(1), quint64(1000), quint64(1) << 21})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 HashPassword(QStringLiteral("pw"), unreadable));
}

void SessionsTest::refusesDamagedHashes_data()
{
    QTest::addColumn<QString>("stored");
    // A real hash of the very password the test tries, so the rows made from it differ from a hash
    // that would verify in one field alone. A row that passes points to the check missing for that
    // field.
    const QString good = HashPassword(QStringLiteral("pw"));
    QStringList parts = good.split(u'$');
    QTest::newRow("empty") << QString();
    QTest::newRow("plain text") << QStringLiteral("pw");
    QTest::newRow("other scheme") << QString(good).replace(QStringLiteral("scrypt"),
                                                           QStringLiteral("md5"));
    QStringList huge = parts;
    // 2 to the power of 30: a valid power of two, so only the bound on the cost can refuse it.
    // With the 8 in the next field, scrypt would want 128 * 8 * 2^30 bytes, a terabyte of memory.
    huge[1] = QStringLiteral("1073741824");
    QTest::newRow("cost out of bounds") << huge.join(u'$');
    QStringList odd = parts;
    odd[1] = QStringLiteral("1000");
    QTest::newRow("cost not a power of two") << odd.join(u'$');
    QStringList shortHash = parts;
    // Index 5 is the field after the four fixed ones and one more. Cut down to four characters, it
    // must be refused as too short, not compared over the length it has.
    shortHash[5] = QStringLiteral("AAAA");
    QTest::newRow("short hash") << shortHash.join(u'$');
}

void SessionsTest::refusesDamagedHashes()
{
    QFETCH(QString, stored);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!VerifyPassword(QStringLiteral("pw"), stored));
    // The time limit is for the row with the huge cost: a verifier that began the work before
    // checking the bound might still answer false in the end, but not this soon.
    QVERIFY(timer.elapsed() < 2000);
}

void SessionsTest::opensFindsAndCloses()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    // The idle time-out in seconds; the touch interval, the lifetime and the number of sessions a
    // user may have keep their defaults.
    const SessionStore store(3600);
    const SessionStore::Opened opened =
        store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5"));
    QVERIFY(SessionStore::IsTokenShaped(opened.token));
    QVERIFY(opened.session.sessionSys > 0);
    QCOMPARE(opened.session.contactSys, user.contactSys);
    QCOMPARE(opened.session.organizationSys, user.organizationSys);

    // Only the token's hash is stored.
    const QString stored =
        Sql(db.Db(), QStringLiteral("SELECT token_hash FROM sessions")).Scalar().toString();
    QVERIFY(stored != opened.token && stored.size() == 64);

    const auto found = store.Find(db.Db(), opened.token);
    QVERIFY(found);
    QCOMPARE(found->sessionSys, opened.session.sessionSys);
    QCOMPARE(found->userSys, user.userSys);
    QString altered = opened.token;
    // Picks a letter that is sure to differ from the one there: a token starting with A gets B,
    // any other gets A. The length stays the same, so this one tests the look-up, while "short"
    // below tests a token of the wrong length.
    altered[0] = altered[0] == u'A' ? u'B' : u'A';
    QVERIFY(!store.Find(db.Db(), altered));
    QVERIFY(!store.Find(db.Db(), QStringLiteral("short")));

    // A session unused for longer than the idle time-out is over: a store that has not seen
    // it used since (another server's, or this one after a restart) reads the last use written.
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET last_seen_at = last_seen_at - 7200")).Exec();
    // The shift is 7200 seconds, twice the time-out. A new store is made for each look because the
    // first one saw the session used by the Find above and would count that use, whatever the row
    // says.
    QVERIFY(!SessionStore(3600).Find(db.Db(), opened.token));
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET last_seen_at = last_seen_at + 7200")).Exec();
    QVERIFY(SessionStore(3600).Find(db.Db(), opened.token));

    store.Close(db.Db(), opened.session.sessionSys);
    // This store still remembered the session from its earlier Find, so Close itself has to make
    // it forget; no Invalidate comes between.
    QVERIFY(!store.Find(db.Db(), opened.token));
}

// A sign-in while another thread (the chat recording who is online) holds the write lock waits
// for it instead of failing with "database is locked".
void SessionsTest::opensWhileAnotherConnectionWrites()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser bob = SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    const SessionStore store(3600);
    // Released once the writer has an uncommitted UPDATE, so that Open is sure to start while the
    // other transaction holds its lock. Without it the sign-in could finish first and the test
    // would prove nothing.
    QSemaphore writing;
    std::thread writer([&] {
        Database& database = db.database();
        {
            // The thread asks for a connection of its own, as Qt lets a connection be used only in
            // the thread that made it. The inner block ends the transaction and destroys this
            // handle before DropConnection is called.
            const QSqlDatabase other = database.Connection();
            WriteTransaction transaction(other, database.dialect());
            Sql(other, QStringLiteral("UPDATE users SET chat_status = 1 WHERE user_sys = :u"))
                .Bind(QStringLiteral("u"), bob.userSys)
                .Exec();
            writing.release();
            // Long enough for Open to meet the lock, short enough for a waiting Open to get
            // through after the commit.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.Commit();
        }
        database.DropConnection();
    });
    writing.acquire();
    std::optional<SessionStore::Opened> opened;
    QString failure;
    // The error is kept as text instead of being let out here, because the thread must be joined
    // first: destroying a std::thread that is still joinable ends the whole program. For the same
    // reason the checks, which return from the function when they fail, come after the join.
    try {
        opened = store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.0.5"));
    } catch (const StorageError& error) {
        failure = error.Text();
    }
    writer.join();
    QVERIFY2(opened, qPrintable(failure));
    QVERIFY(store.Find(db.Db(), opened->token));
}

void SessionsTest::endsWithItsUserOrOrganisation()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    const SessionStore store(3600);
    // The token is not looked up before the first change, so the store has no remembered answer
    // and the test needs no Invalidate.
    const QString token = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5")).token;
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 0")).Exec();
    QVERIFY(!store.Find(db.Db(), token));
    // The user is enabled again before the organisation is disabled, so that the second refusal
    // can come from the organisation alone.
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 1")).Exec();
    Sql(db.Db(), QStringLiteral("UPDATE organizations SET current_value = 0")).Exec();
    QVERIFY(!store.Find(db.Db(), token));
    // Only one user was seeded, so a key 100 higher belongs to nobody. Open must throw rather than
    // hand out a session without a user.
    QVERIFY_THROWS_EXCEPTION(StorageError, store.Open(db.Db(), user.userSys + 100, QString()));
}

void SessionsTest::chatTicketProvesItsSessionOnce()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser bob = SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    const SessionStore store(3600);
    // Two users with a session each, so that a ticket redeemed for the wrong session would show in
    // the keys compared below.
    const auto annSession = store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.0.5"));
    const auto bobSession = store.Open(db.Db(), bob.userSys, QStringLiteral("10.0.0.5"));

    const QString annTicket = IssueChatTicket(db.Db(), annSession.session);
    const QString bobTicket = IssueChatTicket(db.Db(), bobSession.session);
    QVERIFY(annTicket != bobTicket);
    // Only the hash is stored.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM chat_tickets "
                                         "WHERE ticket_hash = :t OR ticket_hash = :b"))
                 .Bind(QStringLiteral("t"), annTicket)
                 .Bind(QStringLiteral("b"), bobTicket)
                 .Scalar()
                 .toInt(),
             0);

    QString altered = annTicket;
    altered[0] = annTicket[0] == u'A' ? u'B' : u'A';
    // An empty ticket, one too short, a session token in place of a ticket, and a ticket with one
    // letter changed. They are tried before the real one, which also shows that a failed attempt
    // does not use up the ticket it resembles.
    for (const QString& forged : {QString(), QStringLiteral("x"), annSession.token, altered})
        QVERIFY(!RedeemChatTicket(db.Db(), forged, store));
    const std::optional<Session> redeemed = RedeemChatTicket(db.Db(), annTicket, store);
    QVERIFY(redeemed);
    QCOMPARE(redeemed->sessionSys, annSession.session.sessionSys);
    QCOMPARE(redeemed->userSys, ann.userSys);
    QCOMPARE(redeemed->contactSys, ann.contactSys);
    QCOMPARE(redeemed->organizationSys, org);
    QVERIFY(!RedeemChatTicket(db.Db(), annTicket, store)); // used
    QCOMPARE(RedeemChatTicket(db.Db(), bobTicket, store)->userSys, bob.userSys);

    // A new ticket replaces the session's last one; an expired one proves nothing.
    const QString first = IssueChatTicket(db.Db(), annSession.session);
    const QString second = IssueChatTicket(db.Db(), annSession.session);
    QVERIFY(!RedeemChatTicket(db.Db(), first, store));
    // One second more than a ticket lives, so the ticket issued a moment ago has run out however
    // the boundary second is treated. The replaced ticket was tried before this, so its refusal
    // cannot be put down to its age.
    Sql(db.Db(), QStringLiteral("UPDATE chat_tickets SET expires_at = expires_at - :life"))
        .Bind(QStringLiteral("life"), kChatTicketSeconds + 1)
        .Exec();
    QVERIFY(!RedeemChatTicket(db.Db(), second, store));
}

void SessionsTest::chatTicketEndsWithItsSession()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SessionStore store(3600);
    const auto opened = store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.0.5"));
    QString ticket = IssueChatTicket(db.Db(), opened.session);
    store.Close(db.Db(), opened.session.sessionSys);
    QVERIFY(!RedeemChatTicket(db.Db(), ticket, store));

    // The closed session cannot be used again, so the second half needs a new one. Its ticket is
    // fresh and unredeemed, which leaves the disabled user as the only ground for refusal.
    const auto again = store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.0.5"));
    ticket = IssueChatTicket(db.Db(), again.session);
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 0")).Exec();
    QVERIFY(!RedeemChatTicket(db.Db(), ticket, store));
}

// Sessions that ended more than 30 days ago (closed, idle past the time-out or open past the
// lifetime, whichever came first) go with their chat tickets, a batch at a time; newer ended
// ones and live ones stay.
void SessionsTest::deletesSessionsEndedLongAgo()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    // The case table relies on these sizes: the idle time-out of an hour is much shorter than a
    // day, and the lifetime of seven days much longer, so that each case has one clear moment at
    // which its session ended.
    constexpr qint64 kIdle = 3600, kLifetime = 7 * 24 * 3600, kDay = 24 * 3600;
    const SessionStore store(int(kIdle), 60, int(kLifetime));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int serial = 0;
    // Writes a session row directly, since Open can only start one at the present time, and gives
    // it one chat ticket. The serial number keeps the hashes distinct: t1 and h1, then t2 and h2.
    // With one ticket to each session, the same list of keys can be expected in both tables after
    // the sweep.
    const auto session = [&](qint64 opened, qint64 seen, const QVariant& closed) {
        const int key =
            Sql(db.Db(), QStringLiteral("INSERT INTO sessions (token_hash, user_sys, "
                                        "organization_sys, contact_sys, client_address, "
                                        "opened_at, last_seen_at, closed_at) VALUES (:token, "
                                        ":user, :org, :contact, '10.0.0.5', :opened, :seen, "
                                        ":closed) RETURNING session_sys"))
                .Bind(QStringLiteral("token"), QStringLiteral("t%1").arg(++serial))
                .Bind(QStringLiteral("user"), ann.userSys)
                .Bind(QStringLiteral("org"), org)
                .Bind(QStringLiteral("contact"), ann.contactSys)
                .Bind(QStringLiteral("opened"), opened)
                .Bind(QStringLiteral("seen"), seen)
                .Bind(QStringLiteral("closed"), closed)
                .Scalar()
                .toInt();
        Sql(db.Db(), QStringLiteral("INSERT INTO chat_tickets (ticket_hash, session_sys, "
                                    "user_sys, organization_sys, expires_at) VALUES (:hash, :s, "
                                    ":u, :o, :e)"))
            .Bind(QStringLiteral("hash"), QStringLiteral("h%1").arg(serial))
            .Bind(QStringLiteral("s"), key)
            .Bind(QStringLiteral("u"), ann.userSys)
            .Bind(QStringLiteral("o"), org)
            .Bind(QStringLiteral("e"), seen + 60)
            .Exec();
        return key;
    };
    const qint64 month = 30 * kDay;
    struct Case {
        const char* what;
        qint64 opened, seen;
        QVariant closed;
        bool kept;
    };
    // The end that counts is the earliest of closing, last use plus an hour, and opening plus
    // seven days. In "past its lifetime 31 days ago" the last use was half an hour before the
    // lifetime ran out, so idleness would have ended it only half an hour after, and the lifetime
    // decides. In the last case the row was closed today but had been idle for 60 days, so today's
    // closing must not postpone its deletion.
    const Case cases[] = {
        {"in use", now - kDay, now, QVariant(), true},
        {"closed 29 days ago", now - month, now - month + kDay, now - month + kDay, true},
        {"closed 31 days ago", now - month - 2 * kDay, now - month - kDay, now - month - kDay,
         false},
        {"idle since 29 days", now - month, now - month + kDay, QVariant(), true},
        {"idle since 31 days", now - month - kDay - kIdle, now - month - kDay - kIdle, QVariant(),
         false},
        {"past its lifetime 29 days ago", now - month + kDay - kLifetime, now - month + kDay,
         QVariant(), true},
        {"past its lifetime 31 days ago", now - month - kDay - kLifetime,
         now - month - kDay - kIdle / 2, QVariant(), false},
        {"idle 60 days, closed by the cap today", now - 2 * month, now - 2 * month, now, false},
    };
    // Filled in the order of insertion, which is the ascending order of the keys that remaining
    // reads back, so the lists can be compared as they are.
    QStringList kept;
    for (const Case& c : cases) {
        const int key = session(c.opened, c.seen, c.closed);
        if (c.kept)
            kept << QString::number(key);
    }
    // More than a batch of old ones.
    for (int i = 0; i < 2 * SessionStore::kDeleteBatch + 34; ++i)
        session(now - 3 * month, now - 3 * month, now - 3 * month);
    const auto remaining = [&](const char* table) {
        QStringList keys;
        Sql query(db.Db(), QStringLiteral("SELECT DISTINCT session_sys FROM %1 ORDER BY "
                                          "session_sys")
                               .arg(QLatin1StringView(table)));
        query.Exec();
        while (query.Next())
            keys << query.Value(0).toString();
        return keys;
    };
    // With the flag already set the sweep must give up before deleting anything. The full count
    // expected from the next call shows that nothing went in this one.
    std::atomic<bool> stopping{true};
    QCOMPARE(store.DeleteEnded(db.Db(), now, stopping), 0);
    stopping = false;
    // The 4 are the cases marked as not kept; the rest come from the loop. Two full batches and 34
    // more mean that one call has to go on from batch to batch until nothing old is left.
    QCOMPARE(store.DeleteEnded(db.Db(), now, stopping), 4 + 2 * SessionStore::kDeleteBatch + 34);
    QCOMPARE(remaining("sessions"), kept);
    QCOMPARE(remaining("chat_tickets"), kept);
    QCOMPARE(store.DeleteEnded(db.Db(), now, stopping), 0);
}

// A sign-in adds a session, and the sweep makes room for the next ones: once the ended ones go,
// the database file grows no more.
void SessionsTest::fileKeepsItsSizeOnceEndedSessionsGo()
{
    // SQLite only, since the test measures the database file itself.
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SessionStore store(3600);
    const std::atomic<bool> stopping{false};
    const QString path = db.database().url().path;
    // The checkpoint moves the pages still in the write-ahead log into the main file and empties
    // the log. Without it, the size of the main file alone would miss recent writes.
    const auto size = [&] {
        Sql(db.Db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).Exec();
        return QFileInfo(path).size();
    };
    const qint64 before = size();
    QList<qint64> sizes;
    for (int round = 0; round < 8; ++round) {
        // All 300 sign-ins are by one user, so the cap closes the older sessions as new ones open.
        // Those still open at the end of a round are closed by the sign-ins of the next.
        for (int i = 0; i < 300; ++i)
            store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.%1.%2").arg(round).arg(i % 250));
        // A month and a day later, for the sessions closed by the cap.
        Sql(db.Db(), QStringLiteral("UPDATE sessions SET opened_at = opened_at - :age, "
                                    "last_seen_at = last_seen_at - :age, closed_at = closed_at "
                                    "- :age WHERE closed_at IS NOT NULL"))
            .Bind(QStringLiteral("age"), 31 * 24 * 3600)
            .Exec();
        // Only the closed rows were moved back 31 days, one day past the 30 after which they may
        // go. A sweep that deletes nothing would make the sizes meaningless, hence the check.
        QVERIFY(store.DeleteEnded(db.Db(), QDateTime::currentSecsSinceEpoch(), stopping) > 0);
        sizes << size();
    }
    // The first round's sign-ins made the file grow by some pages; six rounds after the second,
    // it has grown by less than a quarter of that (the indexes' pages settle).
    const qint64 round = sizes.at(0) - before;
    // Makes sure that the yardstick is large enough: above 32768 bytes, a quarter of it is at
    // least 8192, so a page or so of drift does not fail the next check.
    QVERIFY(round > 8 * 4096);
    QVERIFY2(sizes.last() - sizes.at(1) < round / 4,
             qPrintable(QStringLiteral("%1 bytes more after 6 rounds; a round takes %2")
                            .arg(sizes.last() - sizes.at(1))
                            .arg(round)));
    // What is left is exactly the cap: the sweep took every closed session and none of the open
    // ones.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM sessions")).Scalar().toInt(),
             SessionStore::kDefaultSessionsPerUser);
}

void SessionsTest::loadsRightsThroughGroups()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser plain = SeedUser(db.Db(), org, QStringLiteral("plain"), QStringLiteral("pw"));
    // Membership of two groups must give the rights of both, merged into one set. Rights is asked
    // by user key alone and needs no open session.
    const SeededUser master =
        SeedUser(db.Db(), org, QStringLiteral("master"), QStringLiteral("pw"),
                 {rights::groups::MasterAdministrators, rights::groups::TimeRecordViewers});
    QVERIFY(SessionStore::Rights(db.Db(), plain.userSys).isEmpty());
    QCOMPARE(SessionStore::Rights(db.Db(), master.userSys),
             (QSet<qint32>{rights::Administrator, rights::MasterAdministrator,
                           rights::OthersTimeRecords}));
}

// The names the client and server check are the rows the base schema creates, no more, no fewer.
void SessionsTest::namedRightsAreTheSchemasRows()
{
    // Reads only what the schema itself creates, so no organisation or user is seeded.
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    // Collects the keys into a set, as the order of the rows does not matter. Comparing whole sets
    // catches a difference either way: a row without a named constant, or a constant without a
    // row.
    const auto keys = [&](const QString& sql) {
        QSet<qint32> found;
        Sql query(db.Db(), sql);
        query.Exec();
        while (query.Next())
            found.insert(query.Value(0).toInt());
        return found;
    };
    QCOMPARE(keys(QStringLiteral("SELECT security_object_sys FROM security_objects")),
             (QSet<qint32>{rights::Administrator, rights::OrganizationStatusAndCalendar,
                           rights::GroupStatusChanges, rights::OthersTimeRecords,
                           rights::StatusHistoryAndTimeCards, rights::CustomerManagement,
                           rights::MasterAdministrator}));
    QCOMPARE(
        keys(QStringLiteral("SELECT security_group_sys FROM security_groups")),
        (QSet<qint32>{rights::groups::Administrators, rights::groups::MasterAdministrators,
                      rights::groups::StatusAndCalendarManagers,
                      rights::groups::GroupStatusManagers, rights::groups::TimeRecordViewers,
                      rights::groups::StatusHistoryEditors, rights::groups::CustomerManagers}));
}

void SessionsTest::keepsWhatItReadUntilInvalidated()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"), {10000000});
    const SessionStore store(3600);
    const QString token = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5")).token;
    const auto found = store.Find(db.Db(), token);
    // The rights come along with the session that Find returns. They are optional there, so they
    // are checked for presence before being read.
    QVERIFY(found && found->rights);
    QCOMPARE(*found->rights, QSet<qint32>{10000000});

    // Answered from memory: a change made around the store counts once it is announced.
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 0")).Exec();
    QVERIFY(store.Find(db.Db(), token));
    // From here on the store has to read the row again, and only now does it see the disabled
    // user.
    store.Invalidate();
    QVERIFY(!store.Find(db.Db(), token));
    // A refusal is not kept.
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 1")).Exec();
    // No Invalidate comes between enabling the user and this look, so a remembered refusal would
    // make it fail.
    QVERIFY(store.Find(db.Db(), token));
}

void SessionsTest::writesAUseBackOnceAnInterval()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    // The 60 is the touch interval in seconds: a use is written to the row only when the last one
    // written is at least that old.
    const SessionStore store(3600, 60);
    const QString token = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5")).token;
    const auto lastSeen = [&] {
        return Sql(db.Db(), QStringLiteral("SELECT last_seen_at FROM sessions"))
            .Scalar()
            .toLongLong();
    };
    // Makes the last written use look older, then has the store forget the row, as it would
    // otherwise go on from the time it remembers.
    const auto age = [&](int seconds) {
        Sql(db.Db(), QStringLiteral("UPDATE sessions SET last_seen_at = last_seen_at - :s"))
            .Bind(QStringLiteral("s"), seconds)
            .Exec();
        store.Invalidate();
    };

    // Used within the interval: read, not written.
    age(30);
    const qint64 before = lastSeen();
    for (int i = 0; i < 3; ++i)
        QVERIFY(store.Find(db.Db(), token));
    // The row is 30 seconds old here, half the interval, so three uses in a row must leave it as
    // it was.
    QCOMPARE(lastSeen(), before);
    // Last written an interval ago: written back once.
    age(60);
    // The row is now 90 seconds old, 30 from the first shift and 60 from the second, which is past
    // the interval. The five seconds allowed below are for a slow run.
    QVERIFY(store.Find(db.Db(), token));
    QVERIFY(lastSeen() >= QDateTime::currentSecsSinceEpoch() - 5);
}

// Used within the touch interval, answered from memory, not yet written back: that use counts
// against the idle time-out, through an invalidation too.
void SessionsTest::aUseNotYetWrittenBackCounts()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    const SessionStore store(3600, 60);
    const auto opened = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5"));
    // This is the use that counts later. It falls within a minute of opening, so the store keeps
    // it in memory and leaves the row alone.
    QVERIFY(store.Find(db.Db(), opened.token));
    // What the database holds says idle for longer than the time-out.
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET last_seen_at = last_seen_at - 4000")).Exec();
    store.Invalidate();
    // Live is asked before Find because Find writes the use back; afterwards the row itself would
    // look fresh and Live would pass without drawing on memory. By the row alone the session is
    // 4000 seconds idle, 400 over the time-out.
    QVERIFY(store.Live(db.Db(), opened.session.sessionSys));
    QVERIFY(store.Find(db.Db(), opened.token));
    // That read wrote the use back.
    QVERIFY(
        Sql(db.Db(), QStringLiteral("SELECT last_seen_at FROM sessions")).Scalar().toLongLong() >=
        QDateTime::currentSecsSinceEpoch() - 5);
}

void SessionsTest::endsAtItsLifetime()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    const SessionStore store(3600, 60, 8 * 3600);
    const auto opened = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5"));
    const QString ticket = IssueChatTicket(db.Db(), opened.session);
    QVERIFY(store.Find(db.Db(), opened.token));
    // Used all along, but opened longer ago than its lifetime: over, from memory too.
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET opened_at = opened_at - :age"))
        .Bind(QStringLiteral("age"), 8 * 3600)
        .Exec();
    store.Invalidate();
    // Only opened_at was moved, by the whole 8 hours, so idleness cannot be the cause. The look-up
    // by key and the ticket have to follow the same rule as the token.
    QVERIFY(!store.Find(db.Db(), opened.token));
    QVERIFY(!store.Live(db.Db(), opened.session.sessionSys));
    QVERIFY(!RedeemChatTicket(db.Db(), ticket, store));

    // Held in memory when the lifetime ends.
    const auto second = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5"));
    // Moved back by the lifetime less two seconds, 28798, so the session has about two seconds to
    // live. The first Find puts it in memory, then the check is repeated for up to five seconds
    // until Find refuses. The repeated looks are uses themselves, so this also shows that use does
    // not prolong the lifetime.
    Sql(db.Db(), QStringLiteral("UPDATE sessions SET opened_at = opened_at - :age "
                                "WHERE session_sys = :s"))
        .Bind(QStringLiteral("age"), 8 * 3600 - 2)
        .Bind(QStringLiteral("s"), second.session.sessionSys)
        .Exec();
    QVERIFY(store.Find(db.Db(), second.token));
    QTRY_VERIFY_WITH_TIMEOUT(!store.Find(db.Db(), second.token), 5000);
}

void SessionsTest::capsTheOpenSessionsOfAUser()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser bob = SeedUser(db.Db(), org, QStringLiteral("bob"), QStringLiteral("pw"));
    // The last argument allows three open sessions to a user.
    SessionStore store(3600, 60, 8 * 3600, 3);
    QList<qint32> ended;
    // The callbacks are for an ended session, a disabled user and a disabled organisation, in that
    // order; only the first is needed here.
    store.SetEnds({[&](qint32 sessionSys) { ended << sessionSys; }, {}, {}});
    // Opened before all of ann's, so a cap that counted across users would end this session first.
    const auto bobs = store.Open(db.Db(), bob.userSys, QStringLiteral("10.0.0.5"));
    QList<SessionStore::Opened> anns;
    for (int i = 0; i < 5; ++i) {
        anns << store.Open(db.Db(), ann.userSys, QStringLiteral("10.0.0.5"));
        // Puts each session in memory, so that the looks below also show whether the cap makes the
        // store forget the ones it closed.
        QVERIFY(store.Find(db.Db(), anns.last().token));
    }
    // The two oldest went, each once, as the fourth and the fifth opened; the other user's
    // session stays.
    QCOMPARE(ended, (QList<qint32>{anns[0].session.sessionSys, anns[1].session.sessionSys}));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(bool(store.Find(db.Db(), anns[i].token)), i >= 2);
    QVERIFY(store.Find(db.Db(), bobs.token));
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM sessions "
                                         "WHERE user_sys = :u AND closed_at IS NULL"))
                 .Bind(QStringLiteral("u"), ann.userSys)
                 .Scalar()
                 .toInt(),
             3);
}

void SessionsTest::tellsWhoListensThatSessionsEnded()
{
    QV_FETCH_BACKEND(db);
    const SeededUser user = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")),
                                     QStringLiteral("ann"), QStringLiteral("pw"));
    SessionStore store(3600);
    QStringList heard;
    store.SetEnds({[&](qint32 s) { heard << QStringLiteral("session %1").arg(s); },
                   [&](qint32 u) { heard << QStringLiteral("user %1").arg(u); },
                   [&](qint32 o) { heard << QStringLiteral("organisation %1").arg(o); }});
    const auto opened = store.Open(db.Db(), user.userSys, QStringLiteral("10.0.0.5"));
    QVERIFY(store.Find(db.Db(), opened.token));

    // Disabling answers from the database at once, not from memory.
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 0")).Exec();
    // Telling the store does two things: it calls the listener and makes the next Find read the
    // database. No Invalidate is called here.
    store.UserDisabled(user.userSys);
    QVERIFY(!store.Find(db.Db(), opened.token));
    Sql(db.Db(), QStringLiteral("UPDATE users SET current_value = 1")).Exec();
    // The organisation's row is left unchanged, which shows that the listener is told because of
    // the call and not because of what the database holds.
    store.OrganizationDisabled(user.organizationSys);
    store.Close(db.Db(), opened.session.sessionSys);
    // Compares the whole list, so an event told twice, out of order or under the wrong kind fails.
    // The refused Find above must not add one.
    QCOMPARE(heard, (QStringList{QStringLiteral("user %1").arg(user.userSys),
                                 QStringLiteral("organisation %1").arg(user.organizationSys),
                                 QStringLiteral("session %1").arg(opened.session.sessionSys)}));
}

// Starts the tests with a core application, so no display is needed. The moc file has to be
// included here because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(SessionsTest)
#include "test_sessions.moc"
