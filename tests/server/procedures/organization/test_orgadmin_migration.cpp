/*
 * Checks two schema migrations on data that was already there when they ran. Both tests follow the
 * same path: build the older schema with MigrateUpTo, seed rows that suit only that schema, let
 * Migrator::Migrate apply the rest, then read the rows back with plain SQL. The order matters,
 * because rows seeded after Migrate would never pass through the conversion under test. Each test
 * takes its backend from a data row and skips PostgreSQL when none is available.
 */
#include "OrganizationAdminTest.h"

namespace
{

// The schema as it stood before the migration of that name; answers the version reached.
int MigrateUpTo(const QSqlDatabase& c, const Dialect& dialect, QStringView before)
{
    Migrator::DatabaseVersion(c);
    int reached = 0;
    for (const Migration& migration : Migrator::Embedded()) {
        if (migration.name == before)
            break;
        for (const QString& text :
             Migrator::SplitStatements(dialect.ExpandMigration(migration.sql))) {
            const QString statement = dialect.MigrationStatement(text);
            // A statement can come back empty for a dialect, and then there is nothing to run.
            if (!statement.isEmpty())
                Sql::Direct(c, statement);
        }
        // Each migration is recorded as applied, so that the later Migrate call carries on from
        // here instead of running the same statements again.
        Sql(c, QStringLiteral("INSERT INTO schema_migrations (version, name, applied_at) VALUES "
                              "(:v, :n, '2024-01-01 00:00:00')"))
            .Bind(QStringLiteral("v"), migration.version)
            .Bind(QStringLiteral("n"), migration.name)
            .Exec();
        reached = migration.version;
    }
    return reached;
}

} // namespace

void OrganizationAdminTest::migrationKeepsWhatRefersToRebuiltTables()
{
    QFETCH(QString, backend);
    if (backend == QLatin1StringView("postgresql") && !TestDatabase::PostgresAvailable())
        QSKIP("QV_TEST_POSTGRES is not set");
    // MigrateUpTo starts from the first migration, so the schema must not be in place yet.
    TestDatabase db(backend, false);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QSqlDatabase c = db.Db();
    const Dialect& dialect = db.database().dialect();

    // The schema as it stood before, with data in what is rebuilt and in what refers to it.
    const int reached = MigrateUpTo(c, dialect, u"organization_admin");
    // Zero would mean no schema was built, and the program's own version would mean nothing is
    // left to migrate, as with a misspelt name. Either would make the checks below meaningless.
    QVERIFY(reached > 0 && reached < Migrator::ProgramVersion());
    const int org = SeedOrganization(c, QStringLiteral("Harbour"));
    const SeededUser ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw"));
    const auto insert = [&](const QString& sql) { return Sql(c, sql).Scalar().toInt(); };
    const int sales = insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                            "name) VALUES (%1, 'Sales') RETURNING group_sys")
                                 .arg(org));
    // This row serves two checks: it has a parent, and its name differs from 'Sales' only in case
    // within the same organisation.
    const int sub = insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                          "name, parent_sys) VALUES (%1, 'sales', %2) "
                                          "RETURNING group_sys")
                               .arg(org)
                               .arg(sales));
    const int dock = insert(QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                                           "location_name) VALUES (%1, 'Dock') "
                                           "RETURNING organization_location_sys")
                                .arg(org));
    const int status = insert(QStringLiteral("SELECT status_sys FROM statuses WHERE "
                                             "organization_sys = %1 AND status_type_sys = 2")
                                  .arg(org));
    // These rows point at the group, location, contact and status made above, so they have to come
    // after them. The last two give the same organisation two sets of hours for day 1, of which
    // one is expected to survive.
    for (const QString& sql :
         {QStringLiteral("INSERT INTO group_members VALUES (%1, %2, %3)")
              .arg(sales)
              .arg(ann.contactSys)
              .arg(org),
          QStringLiteral("UPDATE contacts SET organization_location_sys = %1").arg(dock),
          QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, status_sys, "
                         "organization_location_sys, date_updated) VALUES (%1, %2, %3, %4, "
                         "'2024-05-01 09:00:00')")
              .arg(ann.contactSys)
              .arg(org)
              .arg(status)
              .arg(dock),
          QStringLiteral("INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                         "time_stamp, organization_location_sys) VALUES (%1, %2, %3, "
                         "'2024-05-01 09:00:00', %4)")
              .arg(ann.contactSys)
              .arg(org)
              .arg(status)
              .arg(dock),
          QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, day_sys, "
                         "start_time, end_time) VALUES (%1, 1, '08:00', '17:00')")
              .arg(org),
          QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, day_sys, "
                         "start_time, end_time) VALUES (%1, 1, '09:00', '18:00')")
              .arg(org)})
        Sql::Direct(c, sql);

    // Applies all the remaining migrations, not just organization_admin, so the checks below
    // describe the newest schema.
    QCOMPARE(Migrator::Migrate(c, dialect), Migrator::ProgramVersion());
    // Values are compared as text, which lets numbers, names and times share one helper on both
    // backends.
    const auto text = [&](const QString& sql) { return Sql(c, sql).Scalar().toString(); };
    // The membership must outlive the rebuild of the group table it refers to.
    QCOMPARE(
        text(QStringLiteral("SELECT COUNT(*) FROM group_members WHERE group_sys = %1").arg(sales)),
        QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("SELECT parent_sys FROM organization_groups WHERE group_sys = %1")
                      .arg(sub)),
             QString::number(sales));
    // Names that differed only in case were kept apart by the key.
    QCOMPARE(
        text(QStringLiteral("SELECT name FROM organization_groups WHERE group_sys = %1").arg(sub)),
        QStringLiteral("sales (%1)").arg(sub));
    QCOMPARE(text(QStringLiteral("SELECT current_value FROM organization_locations")),
             QStringLiteral("1"));
    QCOMPARE(text(QStringLiteral("SELECT organization_location_sys FROM contacts WHERE "
                                 "contact_sys = %1")
                      .arg(ann.contactSys)),
             QString::number(dock));
    QCOMPARE(text(QStringLiteral("SELECT status_sys FROM status_history")),
             QString::number(status));
    // Of the 08:00 and 09:00 rows for day 1, the one inserted first is kept; the count below shows
    // that the other is gone.
    QCOMPARE(text(QStringLiteral("SELECT start_time FROM organization_operation_hours")),
             QStringLiteral("08:00"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM organization_operation_hours")),
             QStringLiteral("1"));
    // The foreign keys still hold on the rebuilt tables.
    bool refused = false;
    try {
        // The contact and organisation exist and only group 99999 does not, so a refusal points to
        // the group reference.
        Sql::Direct(c, QStringLiteral("INSERT INTO group_members VALUES (99999, %1, %2)")
                           .arg(ann.contactSys)
                           .arg(org));
    } catch (const StorageError&) {
        refused = true;
    }
    QVERIFY(refused);
    if (backend == u"sqlite")
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")),
                 QStringLiteral("0"));
}

void OrganizationAdminTest::migrationLocksTheStandardStatuses()
{
    QFETCH(QString, backend);
    if (backend == QLatin1StringView("postgresql") && !TestDatabase::PostgresAvailable())
        QSKIP("QV_TEST_POSTGRES is not set");
    TestDatabase db(backend, false);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QSqlDatabase c = db.Db();
    const int reached = MigrateUpTo(c, db.database().dialect(), u"standard_statuses_locked");
    QVERIFY(reached > 0 && reached < Migrator::ProgramVersion());

    // Harbour was given its three statuses, types 1, 2 and 3, unlocked, then added Lunch; Dock's
    // first statuses came in another order, so they are not the ones every organisation is
    // given.
    const auto add = [&](int org, const QString& name, int type) {
        Sql(c, QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys) "
                              "VALUES (:org, :name, :type)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), name)
            .Bind(QStringLiteral("type"), type)
            .Exec();
    };
    const int harbour = SeedOrganization(c, QStringLiteral("Harbour"));
    // Inserted directly rather than through SeedOrganization, so that Dock has no statuses until
    // the three below are added.
    const int dock = Sql(c, QStringLiteral("INSERT INTO organizations (org_name, date_added) "
                                           "VALUES ('Dock', '2024-01-01 00:00:00') RETURNING "
                                           "organization_sys"))
                         .Scalar()
                         .toInt();
    // The types arrive as 1, 3, 2, while Harbour's came as 1, 2, 3. That order is what sets the
    // two organisations apart.
    add(dock, QStringLiteral("Here"), 1);
    add(dock, QStringLiteral("Busy"), 3);
    add(dock, QStringLiteral("Gone"), 2);
    // Lunch shares type 2 with a standard status but was added later, so it must stay unlocked.
    add(harbour, QStringLiteral("Lunch"), 2);

    QCOMPARE(Migrator::Migrate(c, db.database().dialect()), Migrator::ProgramVersion());
    QStringList locked;
    // Sorting by key gives the rows a fixed order, which the list comparison needs.
    Sql query(c, QStringLiteral("SELECT status FROM statuses WHERE column_locked = 1 "
                                "ORDER BY status_sys"));
    query.Exec();
    while (query.Next())
        locked << query.Value(0).toString();
    // Comparing the whole list catches a missing lock as well as a stray one on Lunch or on any of
    // Dock's statuses.
    QCOMPARE(locked, QStringList({QStringLiteral("Status 1"), QStringLiteral("Status 2"),
                                  QStringLiteral("Status 3")}));
}
