// The watch-list procedures, run through the dispatcher exactly as the watch window and the board
// send them, on each backend.

#include "Dispatcher.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QTest>

using namespace qvserver;

namespace
{

// One organisation with the signed-in contact 10 (user 20) and colleagues 11 and 12 (users 21
// and 22), and a contact 30 (user 40) of another organisation.
void addPeople(QSqlDatabase db)
{
    const QString now = QStringLiteral("2024-05-01 08:00:00");
    // Organisations go in before the contacts and users, whose rows name them through
    // organization_sys.
    for (const auto& [org, name] : {std::pair{1, "Tarquel"}, std::pair{2, "Other"}})
        Sql(db, "INSERT INTO organizations (organization_sys, org_name, date_added) "
                "VALUES (:o, :n, :d)")
            .Bind("o", org)
            .Bind("n", QString::fromLatin1(name))
            .Bind("d", now)
            .Exec();
    const struct {
        int contact, user, org;
        const char *first, *last;
    } people[] = {{10, 20, 1, "Mia", "Self"},
                  {11, 21, 1, "Alice", "Zeller"},
                  {12, 22, 1, "Bob", "Adams"},
                  {30, 40, 2, "Carol", "Elsewhere"}};
    for (const auto& p : people) {
        Sql(db, "INSERT INTO contacts (contact_sys, organization_sys, first_name, last_name, "
                "date_added) VALUES (:c, :o, :f, :l, :d)")
            .Bind("c", p.contact)
            .Bind("o", p.org)
            .Bind("f", QString::fromLatin1(p.first))
            .Bind("l", QString::fromLatin1(p.last))
            .Bind("d", now)
            .Exec();
        // One bound value fills both user_name and user_name_key, so the name is lower-cased
        // first: "Mia" is stored as "mia" in both columns. The password hash is a bare 'x' because
        // the fixture opens its session directly and no test here signs in with a password.
        Sql(db, "INSERT INTO users (user_sys, contact_sys, organization_sys, user_name, "
                "user_name_key, password_hash, date_added) VALUES (:u, :c, :o, :n, :n, 'x', :d)")
            .Bind("u", p.user)
            .Bind("c", p.contact)
            .Bind("o", p.org)
            .Bind("n", QString::fromLatin1(p.first).toLower())
            .Bind("d", now)
            .Exec();
    }
}

// A signed-in server for one test. The dispatcher is built from the sessions and settings, so both
// must stay declared above it: members are constructed in declaration order, whatever the
// initialiser list says.
struct Server {
    explicit Server(TestDatabase& db)
        : sessions(3600), dispatcher(db.database(), sessions, settings)
    {
        // The people must exist before the session is opened for user 20, who is contact 10.
        addPeople(db.Db());
        token = sessions.Open(db.Db(), 20, "127.0.0.1").token;
    }
    // A null `as` means the signed-in token, while an empty string counts as given and is sent as
    // it stands. Run(s) therefore speaks for contact 10, and Run(s, "") carries an empty token.
    Outcome Run(const QString& statement, const QString& as = QString())
    {
        return dispatcher.Run({statement, "127.0.0.1", as.isNull() ? token : as});
    }
    // The answer's rows, each as its values joined by "|".
    QStringList Rows(const QString& statement)
    {
        // The outcome is kept in a local because the loop walks its rowset by reference. An answer
        // without rows gives an empty list.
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
    SessionStore sessions;
    ProcedureSettings settings;
    Dispatcher dispatcher;
    QString token;
};

} // namespace

class tst_NotificationProcedures : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the test of the same name by the _data suffix, and runs the test
    // once for each row added here.
    void addListReadUpdateRemove_data() { AddBackendRows(); }
    void addListReadUpdateRemove()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications 10"), QStringList());

        // ADD names the colleague by user key, here 21, whereas the list and the later UPDATE use
        // contact key 11 for the same person.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 21, 1, 1, 1, 0");
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 22, 1, 1, 1, 0");
        const QStringList list = server.Rows("EXECUTE qv_GetNotifications 10");
        QCOMPARE(list.size(), 2);
        // Alice was added first, yet Bob Adams leads, so the list is ordered by last name and not
        // by insertion or first name.
        QVERIFY(list[0].startsWith("Adams|Bob|") && list[0].endsWith("|12"));
        QVERIFY(list[1].startsWith("Zeller|Alice|") && list[1].endsWith("|11"));
        // Field 2, counting from zero, is the key of the watch itself. Passed as a second
        // argument, it turns the list into that watch's four flags.
        const QString aliceKey = list[1].section('|', 2, 2);

        QCOMPARE(server.Rows("EXEC qv_GetNotifications 10, " + aliceKey), QStringList{"1|1|1|0"});
        server.Run("EXEC qv_InsertUpdateNotifications 'UPDATE', 10, 11, 0, 1, 0, 1, " + aliceKey);
        QCOMPARE(server.Rows("EXEC qv_GetNotifications 10, " + aliceKey), QStringList{"0|1|0|1"});

        // Adding a colleague who is already watched reuses the row: the old key now answers with
        // the new flags, 0|1|0|1 becoming 1|1|1|0, and the list stays at two.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 21, 1, 1, 1, 0");
        QCOMPARE(server.Rows("EXEC qv_GetNotifications 10, " + aliceKey), QStringList{"1|1|1|0"});
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications 10").size(), 2);

        server.Run("EXEC qv_InsertUpdateNotifications 'REMOVE', 10, 11, 1, 1, 1, 0, " + aliceKey);
        const QStringList after = server.Rows("EXECUTE qv_GetNotifications 10");
        QCOMPARE(after.size(), 1);
        QVERIFY(after[0].startsWith("Adams|Bob|"));
        QCOMPARE(server.Rows("EXEC qv_GetNotifications 10, " + aliceKey), QStringList());
    }

    // The watcher is the signed-in contact, whatever key the statement carries.
    void othersWatchesAreOutOfReach_data() { AddBackendRows(); }
    void othersWatchesAreOutOfReach()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        // Contact 11 has no session here, so the watch is written straight to the table. It leaves
        // out watch_in, which takes the column's default, the 1 checked further down.
        Sql(db.Db(), "INSERT INTO notifications (organization_sys, watcher_contact_sys, "
                     "watched_contact_sys) VALUES (1, 11, 12)")
            .Exec();
        const QString key =
            Sql(db.Db(), "SELECT notification_sys FROM notifications").Scalar().toString();

        // Naming watcher 11 gives nothing because the session belongs to contact 10, who has no
        // watches yet. Naming watcher 10 with the other contact's watch key gives nothing either.
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications 11"), QStringList());
        QCOMPARE(server.Rows("EXEC qv_GetNotifications 10, " + key), QStringList());
        server.Run("EXEC qv_InsertUpdateNotifications 'UPDATE', 11, 12, 0, 0, 0, 0, " + key);
        server.Run("EXEC qv_InsertUpdateNotifications 'REMOVE', 10, 12, 0, 0, 0, 0, " + key);
        // User 40 belongs to organisation 2, so this ADD must leave no row. The count of 1 covers
        // it and the REMOVE above, and watch_in still being 1 shows that the UPDATE, which carried
        // zeros, changed nothing.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 40, 1, 1, 1, 0");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 1);
        QCOMPARE(Sql(db.Db(), "SELECT watch_in FROM notifications").Scalar().toInt(), 1);
        QCOMPARE(server.Rows("EXECUTE qv_GetNotifications 10"), QStringList());

        QCOMPARE(server.Run("EXECUTE qv_GetNotifications 10", "").rowset.RecordCount(), 0);
        // The same ADD succeeds in the first test, so the empty token is the only reason for it to
        // leave no row here.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 21, 1, 1, 1, 0", "");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 1);
    }

    void unknownActionIsRefused_data() { AddBackendRows(); }
    void unknownActionIsRefused()
    {
        QV_FETCH_BACKEND(db);
        Server server(db);
        server.Run("EXECUTE qv_InsertUpdateNotifications 'DROP', 10, 21, 1, 1, 1, 0");
        // The action is valid this time, but a flag of 7 is neither 0 nor 1. The single count
        // below covers both refusals.
        server.Run("EXECUTE qv_InsertUpdateNotifications 'ADD', 10, 21, 7, 1, 1, 0");
        QCOMPARE(Sql(db.Db(), "SELECT COUNT(*) FROM notifications").Scalar().toInt(), 0);
    }
};

// No widgets are used, so a core application is enough. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_NotificationProcedures)
#include "tst_notificationprocedures.moc"
