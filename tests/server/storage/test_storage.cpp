/*
 * Exercises the storage layer with Qt Test: URL parsing, migration, the binding and stepping of
 * statements, connections per thread, and the permissions of SQLite files. Tests with backend rows
 * open a fresh database through QV_FETCH_BACKEND, migrated before the body starts; the others name
 * SQLite or create files of their own. Statements go through Sql on the calling thread's
 * connection, and refusals by the database are expected as StorageError. No test depends on rows
 * left by another, but several count on the three seeded status types, where 1 is In and 2 is used
 * for Out.
 */
#include "Database.h"
#include "Migrator.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <barrier>
#include <sys/stat.h>
#include <thread>

using namespace qvserver;

// Qt Test pairs a slot with the one of the same name ending in _data, and runs the test once for
// each row that slot adds. A slot without such a partner runs once.
class StorageTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesUrls_data();
    void parsesUrls();
    void migrates_data() { AddBackendRows(); }
    void migrates();
    void bothBackendsReachTheSameTablesAndColumns();
    void refusesANewerDatabase_data() { AddBackendRows(); }
    void refusesANewerDatabase();
    void enforcesKeysAndOrganisations_data() { AddBackendRows(); }
    void enforcesKeysAndOrganisations();
    void bindsOneNameTwice_data() { AddBackendRows(); }
    void bindsOneNameTwice();
    void setsSQLiteUp();
    void keepsSQLiteFilesFromOtherUsers();
    void givesUsersWithoutAStatusTheirFirst_data() { AddBackendRows(); }
    void givesUsersWithoutAStatusTheirFirst();
    void givesEachThreadItsConnection();
    void aWriteIsSeenByTheNextReadOnEveryWorker_data() { AddBackendRows(); }
    void aWriteIsSeenByTheNextReadOnEveryWorker();
    void runsOneStatementTextNested();
    void stepsSQLiteRowsAsTheDriverReadsThem();
    void splitsMigrationText();
};

// The display column is compared only when ok is true, so rows that must fail leave it empty.
void StorageTest::parsesUrls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("display");

    QTest::newRow("file") << "/var/lib/quorvane/q.db" << true << "/var/lib/quorvane/q.db";
    QTest::newRow("sqlite URL") << "sqlite:///tmp/q.db" << true << "/tmp/q.db";
    // A port given in the URL must survive: 6543 comes back as 6543, while the later rows without
    // a port come back with 5432.
    QTest::newRow("postgres") << "postgresql://qv@db.local:6543/quorvane" << true
                              << "postgresql://qv@db.local:6543/quorvane";
    // The password is accepted but must not show in Display(), so the text shown can differ from
    // the text parsed.
    QTest::newRow("postgres, password hidden")
        << "postgresql://qv:secret@db/quorvane" << true << "postgresql://qv@db:5432/quorvane";
    // Two things are checked at once: the short scheme postgres is shown as postgresql, and the
    // schema parameter is kept.
    QTest::newRow("postgres schema") << "postgres://qv@db/quorvane?schema=office_1" << true
                                     << "postgresql://qv@db:5432/quorvane?schema=office_1";
    QTest::newRow("postgres, no database") << "postgresql://qv@db" << false << "";
    // A semicolon in the schema name must make the whole URL fail, not just drop the parameter.
    QTest::newRow("postgres, bad schema") << "postgresql://qv@db/q?schema=a;drop" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void StorageTest::parsesUrls()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, display);
    DatabaseUrl url;
    QString error;
    // The outcome decides which output is read next: url after a success, error after a failure,
    // when it must hold some text.
    QCOMPARE(DatabaseUrl::Parse(text, &url, &error), ok);
    if (ok)
        QCOMPARE(url.Display(), display);
    else
        QVERIFY(!error.isEmpty());
}

void StorageTest::migrates()
{
    QV_FETCH_BACKEND(db);
    // Checked before anything else runs, this shows that the test database arrives already at the
    // program's version, which the other tests build on.
    QCOMPARE(Migrator::DatabaseVersion(db.Db()), Migrator::ProgramVersion());
    QVERIFY(Migrator::ProgramVersion() >= 1);
    for (const char* table :
         {"organizations", "users", "contacts", "organization_groups", "organization_locations",
          "statuses", "status_types", "sessions", "security_objects", "security_groups",
          "anomalies", "versions", "contact_statuses", "schema_migrations"})
        QVERIFY2(db.Tables().contains(QLatin1StringView(table)), table);

    // A second run changes nothing, and seeds are not repeated.
    QCOMPARE(Migrator::Migrate(db.Db(), db.database().dialect()), Migrator::ProgramVersion());
    // Seeds inserted a second time would either raise the count above three or break a key, so an
    // exact count is compared here.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM status_types")).Scalar().toInt(), 3);
    // Other tests write status_type_sys = 1 and 2 as literals, so the number belonging to a seeded
    // type must not move.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT status_type_name FROM status_types "
                                         "WHERE status_type_sys = 1"))
                 .Scalar()
                 .toString(),
             QStringLiteral("In"));
}

// Compares the schemas the migrations leave on each backend, by table and then by column. It opens
// both databases itself, so it has no backend rows and is skipped as a whole when PostgreSQL is
// not configured.
void StorageTest::bothBackendsReachTheSameTablesAndColumns()
{
    if (!TestDatabase::PostgresAvailable())
        QSKIP("QV_TEST_POSTGRES is not set");
    TestDatabase sqlite(QStringLiteral("sqlite"));
    TestDatabase postgres(QStringLiteral("postgresql"));
    QVERIFY2(sqlite.ok(), qPrintable(sqlite.error()));
    QVERIFY2(postgres.ok(), qPrintable(postgres.error()));
    // This has to come before the column loop: the loop walks SQLite's tables only, and covers
    // PostgreSQL's too because both lists are known to be equal by then.
    QCOMPARE(postgres.Tables(), sqlite.Tables());
    for (const QString& table : sqlite.Tables())
        QCOMPARE(postgres.Columns(table), sqlite.Columns(table));
}

// Records a migration one above the program's own, as a newer program would have done: with a
// program version of 23 the row says 24. Migrate must then throw rather than return normally.
void StorageTest::refusesANewerDatabase()
{
    QV_FETCH_BACKEND(db);
    Sql(db.Db(), QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) "
                                "VALUES (:v, 'future', '2099-01-01 00:00:00')"))
        .Bind(QStringLiteral("v"), Migrator::ProgramVersion() + 1)
        .Exec();
    QVERIFY_THROWS_EXCEPTION(StorageError, Migrator::Migrate(db.Db(), db.database().dialect()));
}

void StorageTest::enforcesKeysAndOrganisations()
{
    QV_FETCH_BACKEND(db);
    // RETURNING hands back the generated key as the single value of the insert, so the same text
    // serves both backends without asking the driver for the last id.
    const auto insertOrg = [&](const QString& name) {
        return Sql(db.Db(), QStringLiteral("INSERT INTO organizations (org_name, date_added) "
                                           "VALUES (:n, '2024-01-01 00:00:00') "
                                           "RETURNING organization_sys"))
            .Bind(QStringLiteral("n"), name)
            .Scalar()
            .toInt();
    };
    const int first = insertOrg(QStringLiteral("First"));
    const int second = insertOrg(QStringLiteral("Second"));
    QVERIFY(first > 0 && second > first);
    // This contact belongs to the first organisation; the user insert below pairs it with the
    // second.
    const int contact = Sql(db.Db(), QStringLiteral("INSERT INTO contacts (organization_sys, "
                                                    "date_added) VALUES (:o, '2024-01-01') "
                                                    "RETURNING contact_sys"))
                            .Bind(QStringLiteral("o"), first)
                            .Scalar()
                            .toInt();
    // A contact of no organisation, and a user whose contact is of another organisation.
    QVERIFY_THROWS_EXCEPTION(
        StorageError,
        Sql(db.Db(), QStringLiteral("INSERT INTO contacts (organization_sys, date_added) "
                                    "VALUES (999, '2024-01-01')"))
            .Exec());
    // The contact and the second organisation both exist, so a separate foreign key on each column
    // would let this row in. Only a rule on the pair of them can refuse it.
    QVERIFY_THROWS_EXCEPTION(
        StorageError,
        Sql(db.Db(), QStringLiteral("INSERT INTO users (contact_sys, organization_sys, user_name, "
                                    "user_name_key, password_hash, date_added) "
                                    "VALUES (:c, :o, 'x', 'x', 'h', '2024-01-01')"))
            .Bind(QStringLiteral("c"), contact)
            .Bind(QStringLiteral("o"), second)
            .Exec());
    // A colour that is not six digits.
    QVERIFY_THROWS_EXCEPTION(
        StorageError,
        Sql(db.Db(), QStringLiteral("INSERT INTO statuses (organization_sys, status, "
                                    "status_type_sys, color_code) VALUES (:o, 'In', 1, 'FFF')"))
            .Bind(QStringLiteral("o"), first)
            .Exec());
}

// With k = 2 the condition reads 2 or 2 + 1, which matches two of the three seeded types. If one
// of the two places were left null, only one row would match, so the count shows that both were
// bound.
void StorageTest::bindsOneNameTwice()
{
    QV_FETCH_BACKEND(db);
    Sql query(db.Db(), QStringLiteral("SELECT COUNT(*) FROM status_types "
                                      "WHERE status_type_sys = :k OR status_type_sys = :k + 1"));
    QCOMPARE(query.Bind(QStringLiteral("k"), 2).Scalar().toInt(), 2);
}

// The journal mode is stored in the SQLite file, but foreign_keys and synchronous belong to a
// connection, so they are read on a connection the Database handed out. A synchronous value of 2
// is SQLite's FULL.
void StorageTest::setsSQLiteUp()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    QCOMPARE(Sql(db.Db(), QStringLiteral("PRAGMA journal_mode")).Scalar().toString(),
             QStringLiteral("wal"));
    QCOMPARE(Sql(db.Db(), QStringLiteral("PRAGMA foreign_keys")).Scalar().toInt(), 1);
    QCOMPARE(Sql(db.Db(), QStringLiteral("PRAGMA synchronous")).Scalar().toInt(), 2);
}

// Under the usual umask a first start makes the database, its WAL and shared-memory files
// readable by the server's user only, also in an empty file made beforehand and behind a link
// to a missing file; a start on a file that holds data others may read, or on a link, warns
// and leaves it as it is.
void StorageTest::keepsSQLiteFilesFromOtherUsers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The umask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022 a plainly created file gets 0644, so a mode of 0600 below can't come from the
    // environment.
    const mode_t previous = ::umask(022);
    // Gives the permission bits, or -1 when the path doesn't exist. lstat does not follow links,
    // so a link must be checked through the path of its target.
    const auto mode = [](const QString& path) {
        struct stat status = {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0
                   ? int(status.st_mode & 0777)
                   : -1;
    };
    // Opens a database and writes a row, so that the file holds data and its WAL and shared-memory
    // files exist. The caller gets the Database itself: keeping it keeps the files in use,
    // dropping it closes them. The table is created only if missing because one path is opened
    // twice.
    const auto open = [](const QString& path) {
        DatabaseUrl url;
        QString error;
        if (!DatabaseUrl::Parse(path, &url, &error))
            qFatal("%s", qPrintable(error));
        auto database = std::make_unique<Database>(url);
        const QSqlDatabase c = database->Connection();
        Sql(c, QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)")).Exec();
        Sql(c, QStringLiteral("INSERT INTO t (x) VALUES (1)")).Exec();
        return database;
    };
    // Makes a file of no bytes, which gets mode 0644 under the umask set above, and returns its
    // path.
    const auto empty = [&](const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(path));
        file.close();
        return path;
    };
    // Must be called before the start that warns. It also works as a check, because Qt Test fails
    // a test whose expected message never came. The path is escaped since its dots would otherwise
    // match any character.
    const auto warning = [](const QString& path) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(path) +
                                                QStringLiteral(" may be read by other users")));
    };

    for (const QString& path :
         {dir.filePath(QStringLiteral("first.db")), empty(QStringLiteral("premade.db"))}) {
        // Confirms the starting point of both cases: the premade file is readable by others, and
        // the first one is not there yet.
        QCOMPARE(mode(path), path.endsWith(u"premade.db") ? 0644 : -1);
        const auto database = open(path);
        // The database is still open here on purpose. SQLite normally removes the -wal and -shm
        // files when the last connection closes, and their modes would then read as -1.
        for (const char* suffix : {"", "-wal", "-shm"})
            QCOMPARE(mode(path + QLatin1String(suffix)), 0600);
    }

    // A file that holds data stays as its owner left it.
    const QString shared = dir.filePath(QStringLiteral("shared.db"));
    // The returned Database is dropped at once, which closes the file and leaves one with a row in
    // it for the next start.
    open(shared);
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0644) == 0);
    warning(shared);
    open(shared);
    QCOMPARE(mode(shared), 0644);

    // A link to an empty file, and an empty file with another name, are not changed either.
    const QString target = empty(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link.db"));
    QVERIFY(QFile::link(target, link));
    const QString second = dir.filePath(QStringLiteral("second.db"));
    // A hard link, unlike the symbolic one above: second.db is an ordinary empty file that also
    // goes by the name first-name. Changing its mode would change it under that name as well.
    QVERIFY(::link(QFile::encodeName(empty(QStringLiteral("first-name"))).constData(),
                   QFile::encodeName(second).constData()) == 0);
    // Only the constructor runs here, without a connection or a statement, so the warnings and the
    // decision to leave the mode alone must come from constructing the Database. The symbolic link
    // has two warnings to give, the other name just one.
    for (const QString& path : {link, second}) {
        DatabaseUrl url;
        QString error;
        QVERIFY(DatabaseUrl::Parse(path, &url, &error));
        if (path == link)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                                   link + QStringLiteral(" is a symbolic link"))));
        warning(path);
        const Database database(url);
    }
    // The target is checked rather than link.db, because lstat on the link would report the link's
    // own mode.
    QCOMPARE(mode(target), 0644);
    QCOMPARE(mode(second), 0644);

    // A link to a missing file: named, and the file it names made as a new one is.
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.db"));
    QVERIFY(QFile::link(missing, dangling));
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QRegularExpression::escape(dangling) +
                                         QStringLiteral(" is a symbolic link: its missing target "
                                                        "was made readable by its owner only")));
    {
        // Opened through the link but checked under the target's name, since SQLite resolves the
        // link and puts its side files next to the real file. The block closes the database before
        // the umask is restored.
        const auto database = open(dangling);
        for (const char* suffix : {"", "-wal", "-shm"})
            QCOMPARE(mode(missing + QLatin1String(suffix)), 0600);
    }
    ::umask(previous);
}

// The migration that gives users written before without a status their organisation's first
// live Out status; organisations without one, and users with a status, are left alone.
void StorageTest::givesUsersWithoutAStatusTheirFirst()
{
    QV_FETCH_BACKEND(db);
    const QSqlDatabase c = db.Db();
    const int org = SeedOrganization(c, QStringLiteral("Harbour"));
    const int bare = SeedOrganization(c, QStringLiteral("Bare"));
    // Takes the live Out statuses away from this organisation, so the migration finds nothing to
    // give its user.
    Sql(c, QStringLiteral("UPDATE statuses SET current_value = 0 WHERE organization_sys = :org "
                          "AND status_type_sys = 2"))
        .Bind(QStringLiteral("org"), bare)
        .Exec();
    // Added after the seeded statuses but with sort_order -1, so it comes ahead of those numbered
    // from 0 although its key is newer. A choice by key would pick another row.
    const int out = Sql(c, QStringLiteral("INSERT INTO statuses (organization_sys, status, "
                                          "status_type_sys, sort_order) VALUES (:org, 'Gone', 2, "
                                          "-1) RETURNING status_sys"))
                        .Bind(QStringLiteral("org"), org)
                        .Scalar()
                        .toInt();
    const SeededUser ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw"));
    const SeededUser bob = SeedUser(c, org, QStringLiteral("bob"), QStringLiteral("pw"));
    const SeededUser zed = SeedUser(c, bare, QStringLiteral("zed"), QStringLiteral("pw"));
    const int in = Sql(c, QStringLiteral("SELECT status_sys FROM statuses WHERE organization_sys "
                                         "= :org AND status_type_sys = 1"))
                       .Bind(QStringLiteral("org"), org)
                       .Scalar()
                       .toInt();
    // Bob gets an In status beforehand, so a migration that overwrote existing rows would show up
    // as the Out status instead.
    Sql(c, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                          "status_sys, date_updated) VALUES (:c, :org, :s, '2024-01-01')"))
        .Bind(QStringLiteral("c"), bob.contactSys)
        .Bind(QStringLiteral("org"), org)
        .Bind(QStringLiteral("s"), in)
        .Exec();
    // This migration already ran when the database was made, before these users existed, and
    // Migrate would not repeat it. Its statements are therefore split and run by hand on the rows
    // seeded since.
    QFile migration(QStringLiteral(":/schema/023_first_statuses.sql"));
    QVERIFY(migration.open(QIODevice::ReadOnly));
    for (const QString& statement :
         Migrator::SplitStatements(QString::fromUtf8(migration.readAll())))
        Sql::Direct(c, statement);
    // Returns the variant unconverted, so that a missing status, as expected for zed, can be told
    // from a number.
    const auto status = [&](int contact) {
        return Sql(c, QStringLiteral("SELECT status_sys FROM contact_statuses WHERE contact_sys "
                                     "= :c"))
            .Bind(QStringLiteral("c"), contact)
            .Scalar();
    };
    QCOMPARE(status(ann.contactSys).toInt(), out);
    QCOMPARE(status(bob.contactSys).toInt(), in);
    QVERIFY(status(zed.contactSys).isNull());
}

void StorageTest::givesEachThreadItsConnection()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const QString mine = db.Db().connectionName();
    QString theirs;
    int count = 0;
    // A QSqlDatabase connection may be used only in the thread that made it, so the worker asks
    // the Database for its own. The count shows that this second connection reaches the same
    // seeded data.
    std::thread worker([&] {
        QSqlDatabase connection = db.database().Connection();
        theirs = connection.connectionName();
        count =
            Sql(connection, QStringLiteral("SELECT COUNT(*) FROM status_types")).Scalar().toInt();
    });
    // Joining makes theirs and count safe to read here, and the thread must have ended before its
    // connection can be expected to be gone.
    worker.join();
    QVERIFY(!theirs.isEmpty());
    QVERIFY(theirs != mine);
    QCOMPARE(count, 3);
    // The worker's connection went with the worker.
    QVERIFY(!QSqlDatabase::connectionNames().contains(theirs));
    QVERIFY(QSqlDatabase::connectionNames().contains(mine));
}

// Four workers and the main thread move in step through one barrier. In each round all workers
// leave a read unfinished, one writes, then all count. The main thread only keeps pace until the
// checkpoint.
void StorageTest::aWriteIsSeenByTheNextReadOnEveryWorker()
{
    QV_FETCH_BACKEND(db);
    constexpr int kWorkers = 4;
    // More rounds than workers, so that some write again on a connection that has since read:
    // workers 0 and 1 write in rounds 0 and 1, and once more in rounds 4 and 5.
    constexpr int kRounds = 6;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM organizations");
    // seen[round][worker]: the count each worker read after the round's write.
    int seen[kRounds][kWorkers] = {};
    QVariant checkpointBusy;
    // Rows enough that the unfinished read stops short of its end.
    for (int i = 0; i < 3; ++i)
        Sql(db.Db(), QStringLiteral("INSERT INTO organizations (org_name, date_added) "
                                    "VALUES ('Seed', '2024-01-01')"))
            .Exec();
    // The extra place is for the main thread. Each participant must arrive equally often, here
    // three times a round and twice at the end, or the others wait for ever.
    std::barrier sync(kWorkers + 1);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            const QSqlDatabase connection = db.database().Connection();
            for (int round = 0; round < kRounds; ++round) {
                // A read left unfinished must not hold its snapshot past its end.
                seen[round][w] = -1;
                // Exceptions stay inside each step: one that escaped would end the process, and a
                // worker that stopped early would leave the barrier short.
                try {
                    Sql partly(connection,
                               QStringLiteral("SELECT organization_sys FROM organizations"));
                    // Takes one row of at least three, then the query is destroyed with the block,
                    // before the barrier lets the writer go on.
                    partly.Exec().Next();
                } catch (const StorageError&) {
                }
                sync.arrive_and_wait();
                // Each round another worker writes; a failure shows as a count of -1.
                try {
                    // Exactly one worker matches in a round; in round 5, for instance, it is
                    // worker 1, as 5 % 4 = 1.
                    if (round % kWorkers == w)
                        Sql(connection, QStringLiteral("INSERT INTO organizations (org_name, "
                                                       "date_added) VALUES (:n, '2024-01-01')"))
                            .Bind(QStringLiteral("n"), QStringLiteral("Org %1").arg(round))
                            .Exec();
                } catch (const StorageError&) {
                }
                sync.arrive_and_wait();
                try {
                    // Each worker writes only its own cell, and the main thread reads the table
                    // after joining, so no lock is needed.
                    seen[round][w] = Sql(connection, count).Scalar().toInt();
                } catch (const StorageError&) {
                }
                sync.arrive_and_wait();
            }
            // The first wait reports that this worker is done, the second keeps its thread, and
            // with it its connection, alive until the checkpoint has run.
            sync.arrive_and_wait();
            sync.arrive_and_wait();
        });
    }
    for (int round = 0; round < kRounds; ++round) {
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        sync.arrive_and_wait();
    }
    // The workers are idle but keep their connections and statements: none holds a read
    // transaction that would stop a full checkpoint of the log.
    sync.arrive_and_wait();
    try {
        if (backend == QLatin1StringView("sqlite"))
            checkpointBusy =
                Sql(db.Db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).Scalar();
    } catch (const StorageError& error) {
        // The error is stored and compared later. Leaving the function here would strand the
        // workers at the barrier and destroy threads that are not joined, which ends the process.
        checkpointBusy = error.Text();
    }
    sync.arrive_and_wait();
    for (std::thread& worker : workers)
        worker.join();
    for (int round = 0; round < kRounds; ++round) {
        // Three seeded rows plus one for each write so far, the current round's included: 4 in
        // round 0 and 9 in round 5. A cell of -1 means that the count threw.
        for (int w = 0; w < kWorkers; ++w)
            QCOMPARE(seen[round][w], round + 4);
    }
    if (backend == QLatin1StringView("sqlite"))
        QCOMPARE(checkpointBusy, QVariant(0));
}

// Interleaved on SQLite only: a forward-only PostgreSQL result does not outlive the next
// statement on its connection.
void StorageTest::runsOneStatementTextNested()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const QString text =
        QStringLiteral("SELECT status_type_sys FROM status_types WHERE status_type_sys >= :from "
                       "ORDER BY status_type_sys");
    QList<int> pairs;
    // The second round runs the same text after the first round's queries have gone, to show that
    // nothing of their state is left behind.
    for (int round = 0; round < 2; ++round) {
        Sql outer(db.Db(), text);
        outer.Bind(QStringLiteral("from"), 1).Exec();
        while (outer.Next()) {
            Sql inner(db.Db(), text);
            inner.Bind(QStringLiteral("from"), outer.Value(0).toInt()).Exec();
            while (inner.Next())
                pairs.append(outer.Value(0).toInt() * 10 + inner.Value(0).toInt());
        }
    }
    // The outer value is the tens digit and the inner one the units: outer 1 meets 1, 2 and 3,
    // outer 2 meets 2 and 3, and outer 3 only itself.
    const QList<int> once = {11, 12, 13, 22, 23, 33};
    QCOMPARE(pairs, once + once);
}

// Rows stepped on the statement give the values the driver gives, for every kind of stored
// value, however many rows there are; a statement left midway is read whole the next time.
void StorageTest::stepsSQLiteRowsAsTheDriverReadsThem()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    // Column v has no declared type, so SQLite stores each value in the kind it was bound as. A
    // temporary table is visible only on its own connection, so all reads below use db.Db() too.
    Sql::Direct(db.Db(), QStringLiteral("CREATE TEMP TABLE cells (n INTEGER PRIMARY KEY, v)"));
    // Chosen for the edges: an integer too large for 32 bits, text beyond ASCII, an empty string
    // as distinct from null, and a blob that starts with a zero byte and so needs its length
    // given.
    const QVariantList stored = {qint64(42),
                                 qint64(-5000000000),
                                 1.5,
                                 QStringLiteral("plain"),
                                 QString::fromUtf8("caf\xc3\xa9 <b> & 'q'\t\xf0\x9f\x98\x80"),
                                 QStringLiteral(""),
                                 QVariant(),
                                 QByteArray("\0\xff", 2)};
    for (qsizetype i = 0; i < stored.size(); ++i)
        Sql(db.Db(), QStringLiteral("INSERT INTO cells (n, v) VALUES (:n, :v)"))
            .Bind(QStringLiteral("n"), qint64(i + 1))
            .Bind(QStringLiteral("v"), stored[i])
            .Exec();
    // Rows are numbered from 1, so the bound value is also the number of rows expected: 0 gives
    // none, 1 gives one, and 8 gives them all.
    const QString text = QStringLiteral("SELECT n, v FROM cells WHERE n <= :last ORDER BY n");
    QStringList problems;
    // Runs the same text in either manner and returns column v. The limit is tested before Next(),
    // so a small stopAfter abandons the statement without stepping to its end.
    const auto read = [&](qsizetype last, bool stepped, qsizetype stopAfter) {
        Sql query(db.Db(), text);
        query.Bind(QStringLiteral("last"), qint64(last));
        if (stepped)
            query.ExecStepped();
        else
            query.Exec();
        // Stepped() must give a cursor after ExecStepped() and null after Exec(); otherwise both
        // reads might take the same path and their comparison would prove nothing.
        if (stepped != (query.Stepped() != nullptr))
            problems << QStringLiteral("stepped: %1").arg(stepped);
        QVariantList values;
        while (values.size() < stopAfter && query.Next()) {
            values << query.Value(1);
            // For text cells the direct UTF-8 and string readings must agree with Value(), all
            // taken from the same row before Next() moves on. Mismatches are gathered in problems
            // and checked once at the end.
            if (const SqliteRows* cells = query.Stepped();
                cells && cells->TypeAt(1) == SqliteRows::Type::Text) {
                if (cells->Utf8(1) != values.last().toString().toUtf8() ||
                    cells->Text(1) != values.last().toString())
                    problems << QStringLiteral("text of row %1").arg(values.size());
            }
        }
        return values;
    };
    for (qsizetype last : {qsizetype(0), qsizetype(1), stored.size()}) {
        // The first round ends with a read that stops after one row, so the full reads of the
        // second round show whether the abandoned statement starts again from its first row.
        for (int round = 0; round < 2; ++round) {
            const QVariantList driver = read(last, false, stored.size());
            const QVariantList stepped = read(last, true, stored.size());
            QCOMPARE(stepped.size(), last);
            QCOMPARE(stepped, driver);
            // Compared separately because QVariant treats numbers of different types as equal when
            // their values match, so an integer returned as a double would pass the list
            // comparison.
            for (qsizetype i = 0; i < stepped.size(); ++i)
                QCOMPARE(stepped[i].metaType(), driver[i].metaType());
            QCOMPARE(read(last, true, 1).size(), std::min(last, qsizetype(1)));
        }
    }
    QCOMPARE(problems, QStringList());
}

// Semicolons inside a comment or quotes must not split, and a doubled quote must not end its
// string. Comments and the closing semicolons are dropped, and the last statement counts although
// it has none, which makes three.
void StorageTest::splitsMigrationText()
{
    const QStringList statements = Migrator::SplitStatements(
        QStringLiteral("-- a comment; with a semicolon\nCREATE TABLE a (x TEXT DEFAULT 'a;b');\n\n"
                       "INSERT INTO a VALUES ('it''s; fine'); -- trailing\nSELECT 1"));
    QCOMPARE(statements.size(), 3);
    QCOMPARE(statements[0], QStringLiteral("CREATE TABLE a (x TEXT DEFAULT 'a;b')"));
    QCOMPARE(statements[1], QStringLiteral("INSERT INTO a VALUES ('it''s; fine')"));
    QCOMPARE(statements[2], QStringLiteral("SELECT 1"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(StorageTest)
#include "test_storage.moc"
