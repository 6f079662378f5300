// The watch-list procedures, run through the dispatcher exactly as the watch window and the board
// send them, on each backend.

#include "ServerDispatcher.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// One organisation with the signed-in mia and her colleagues alice and bob, and carol of another
// organisation.
struct Server {
    // Seeds two organisations so that carol can stand for somebody outside mia's own, and opens a
    // session for mia alone, whose token Run uses when no other is given.
    explicit Server(TestDatabase& db)
        : sessions(3600), dispatcher(db.database(), sessions, settings)
    {
        org = SeedOrganization(db.Db(), "Tarquel");
        const int other = SeedOrganization(db.Db(), "Other");
        mia = SeedUser(db.Db(), org, "Mia", "pw", {}, "Self");
        alice = SeedUser(db.Db(), org, "Alice", "pw", {}, "Zeller");
        bob = SeedUser(db.Db(), org, "Bob", "pw", {}, "Adams");
        carol = SeedUser(db.Db(), other, "Carol", "pw", {}, "Elsewhere");
        token = sessions.Open(db.Db(), mia.userSys, "127.0.0.1").token;
    }
    // The text with the seeded keys in place of {org}, {mia} (a contact) and {mia.user}.
    QString Fill(QString text) const
    {
        text.replace("{org}", QString::number(org));
        for (const auto& [name, seeded] : {std::pair{"mia", &mia}, std::pair{"alice", &alice},
                                           std::pair{"bob", &bob}, std::pair{"carol", &carol}}) {
            // The prefix stays without its closing brace so that it serves both forms: "{mia"
            // grows to "{mia.user}" for the user key and to "{mia}" for the contact key. Neither
            // form contains the other, so the order of the two replacements doesn't matter.
            const QString key = QStringLiteral("{%1").arg(QLatin1String(name));
            text.replace(key + ".user}", QString::number(seeded->userSys));
            text.replace(key + '}', QString::number(seeded->contactSys));
        }
        return text;
    }
    // A null token means mia's own session, while an empty but non-null one, as from "", is passed
    // on as it is. That difference lets a case send a statement without a session.
    Outcome Run(const QString& statement, const QString& as = QString())
    {
        return dispatcher.Run({Fill(statement), "127.0.0.1", as.isNull() ? token : as});
    }
    // The answer's rows, each as its values joined by "|".
    QStringList Rows(const QString& statement)
    {
        // The outcome is kept in a local because the loop reads its rowset through a reference. An
        // answer without rows gives an empty list.
        Outcome outcome = Run(statement);
        QStringList rows;
        rowset::Recordset& rs = outcome.rowset;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.ColumnCount(); ++i)
                values << rs.Fields(i)->Text();
            rows << values.join('|');
        }
        return rows;
    }
    // Members are initialised in the order they are declared, so sessions and settings have to
    // stay above the dispatcher, whose constructor is handed both.
    SessionStore sessions;
    ProcedureSettings settings;
    ServerDispatcher dispatcher;
    int org = 0;
    SeededUser mia, alice, bob, carol;
    QString token;
};

} // namespace

// Each case has a _data twin that adds the backend rows, so Qt Test runs it once per row, and it
// builds its own Server on the database fetched for that row.
class tst_NotificationProcedures : public QObject
{
    Q_OBJECT

private slots:
    void addListReadUpdateRemove_data() { AddBackendRows(); }
    void addListReadUpdateRemove()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications {mia}"), QStringList());

        // ADD names the watched person by user key, whereas UPDATE and REMOVE below name the
        // contact key and add the key of the watch. The last four numbers are the flags that are
        // read back as "1|1|1|0".
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {alice.user}, 1, 1, 1, 0");
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {bob.user}, 1, 1, 1, 0");
        const QStringList list = server.Rows("EXECUTE qv_GetNotifications {mia}");
        QCOMPARE(list.size(), 2);
        // Alice was added first, yet Bob comes first: the list goes by last name, Adams before
        // Zeller. A row reads last name, first name, watch key, contact key.
        QVERIFY(list[0].startsWith("Adams|Bob|") && list[0].endsWith(server.Fill("|{bob}")));
        QVERIFY(list[1].startsWith("Zeller|Alice|") && list[1].endsWith(server.Fill("|{alice}")));
        // Sections count from 0, so in a row such as "Zeller|Alice|12|5" this takes "12", the key
        // of the watch.
        const QString aliceKey = list[1].section('|', 2, 2);

        // Given a watch key as well, the same procedure answers that watch's four flags instead of
        // the list of people.
        QCOMPARE(server.Rows("EXEC qv_GetNotifications {mia}, " + aliceKey),
                 QStringList{"1|1|1|0"});
        server.Run("EXEC qv_InsertUpdateNotifications 'UPDATE', {mia}, {alice}, 0, 1, 0, 1, " +
                   aliceKey);
        QCOMPARE(server.Rows("EXEC qv_GetNotifications {mia}, " + aliceKey),
                 QStringList{"0|1|0|1"});

        // Adding somebody already watched makes no second row. The existing watch keeps its key
        // and takes the flags of the statement, so 0|1|0|1 is back to 1|1|1|0 and the list still
        // has two people.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {alice.user}, 1, 1, 1, 0");
        QCOMPARE(server.Rows("EXEC qv_GetNotifications {mia}, " + aliceKey),
                 QStringList{"1|1|1|0"});
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications {mia}").size(), 2);

        server.Run("EXEC qv_InsertUpdateNotifications 'REMOVE', {mia}, {alice}, 1, 1, 1, 0, " +
                   aliceKey);
        const QStringList after = server.Rows("EXECUTE qv_GetNotifications {mia}");
        QCOMPARE(after.size(), 1);
        QVERIFY(after[0].startsWith("Adams|Bob|"));
        QCOMPARE(server.Rows("EXEC qv_GetNotifications {mia}, " + aliceKey), QStringList());
    }

    // The watcher is the signed-in contact, whatever key the statement carries.
    void othersWatchesAreOutOfReach_data() { AddBackendRows(); }
    void othersWatchesAreOutOfReach()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        // Alice's watch is written straight to the table, since a statement run with mia's token
        // would not create a watch for alice.
        Sql(db.Db(),
            server.Fill("INSERT INTO notifications (organization_sys, watcher_contact_sys, "
                        "watched_contact_sys) VALUES ({org}, {alice}, {bob})"))
            .Exec();
        const QString key =
            Sql(db.Db(), "SELECT notification_sys FROM notifications").Scalar().toString();

        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications {alice}"), QStringList());
        QCOMPARE(server.Rows("EXEC qv_GetNotifications {mia}, " + key), QStringList());
        // Both contacts and the key match alice's row here, so the session alone decides. The
        // flags are zeros so that a wrongly applied update would show as watch_in 0 in the check
        // below.
        server.Run("EXEC qv_InsertUpdateNotifications 'UPDATE', {alice}, {bob}, 0, 0, 0, 0, " +
                   key);
        server.Run("EXEC qv_InsertUpdateNotifications 'REMOVE', {mia}, {bob}, 0, 0, 0, 0, " + key);
        // Carol belongs to the other organisation, so this ADD must leave the count at one,
        // alice's own row.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {carol.user}, 1, 1, 1, 0");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 1);
        QCOMPARE(Sql(db.Db(), "SELECT watch_in FROM notifications").Scalar().toInt(), 1);
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications {mia}"), QStringList());

        QCOMPARE(server.Run("EXECUTE qv_GetNotifications {mia}", "").rowset.RecordCount(), 0);
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {alice.user}, 1, 1, 1, 0",
                   "");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 1);
    }

    void unknownActionIsRefused_data() { AddBackendRows(); }
    void unknownActionIsRefused()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        server.Run("EXECUTE qv_InsertUpdateNotifications 'DROP', {mia}, {alice.user}, 1, 1, 1, 0");
        // ADD is a known action here, but 7 is not a flag value of 0 or 1. The count of 0 below
        // covers this statement and the 'DROP' before it.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', {mia}, {alice.user}, 7, 1, 1, 0");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_NotificationProcedures)
#include "tst_notificationprocedures.moc"
