/*
 * Checks the lists a client reads: that a signed-in user gets the live rows of their own
 * organisation in the expected order, and no rows for somebody else's. Each test fills a fresh
 * pair of organisations with matching rows, signs ann in and sends statements as text through the
 * dispatcher. The seed works against the expected answers, with rows inserted out of order,
 * retired rows and a twin of nearly everything in the second organisation, so a missing sort or
 * filter shows up as a wrong list. Seeding has to come before the sign-in, which needs ann's user.
 */
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// The statement has to end in RETURNING with a key, since Scalar reads the first value answered.
// This gives the new key the same way on both backends.
int Insert(TestDatabase& db, const QString& sql)
{
    return Sql(db.Db(), sql).Scalar().toInt();
}

// Two organisations with a little of everything the sign-in lists; answers the keys the test
// names things by.
struct Seeded {
    SeededUser ann;   // of Harbour
    SeededUser other; // of Elsewhere
    // The parent group; its key has to be known before the child is inserted.
    int sales = 0;
    // The child of sales, which makes a tree of two levels.
    int admin = 0;
};

// Changing a name, an order or a flag here changes the lists expected by the tests below, which
// spell those values out.
Seeded Seed(TestDatabase& db)
{
    Seeded seeded;
    const int harbour = SeedOrganization(db.Db(), QStringLiteral("Harbour"));
    const int elsewhere = SeedOrganization(db.Db(), QStringLiteral("Elsewhere"));
    seeded.ann = SeedUser(db.Db(), harbour, QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
    seeded.other = SeedUser(db.Db(), elsewhere, QStringLiteral("olga"), QStringLiteral("pw-Olga"));
    // Runs one statement for both organisations. The first arg fills the lowest marker, %1,
    // wherever it stands in the text, and the second fills %2, so for an organisation with key 7
    // marked H, "('%2 Training', %1)" becomes "('H Training', 7)".
    const auto each = [&](const QString& sql) {
        for (const int org : {harbour, elsewhere})
            Insert(db,
                   sql.arg(org).arg(org == harbour ? QStringLiteral("H") : QStringLiteral("E")));
    };
    // %1 the organisation, %2 "H" or "E".
    each(QStringLiteral("INSERT INTO organization_locations (organization_sys, location_name) "
                        "VALUES (%1, '%2 Riverside') RETURNING organization_location_sys"));
    // Inserted after Riverside but expected before it, so an answer in insertion order fails.
    each(QStringLiteral("INSERT INTO organization_locations (organization_sys, location_name) "
                        "VALUES (%1, '%2 Head Office') RETURNING organization_location_sys"));
    // A sort order of -1 is expected to bring this status to the front, ahead of the seeded Status
    // 1, though it was added later and is of type 2.
    each(QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys, "
                        "sort_order) VALUES (%1, '%2 Early', 2, -1) RETURNING status_sys"));
    // Retired by current_value 0: it must be absent from the list, which names the other four
    // statuses only.
    each(QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys, "
                        "sort_order, current_value) VALUES (%1, '%2 Retired', 2, 0, 0) "
                        "RETURNING status_sys"));
    // A type belonging to one organisation. It is expected after In, Out and Unavailable, and the
    // twin from Elsewhere must not appear.
    each(QStringLiteral("INSERT INTO status_types (status_type_name, organization_sys) "
                        "VALUES ('%2 Training', %1) RETURNING status_type_sys"));
    // Zeta goes in before Alpha, and the list is expected the other way round.
    each(QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                        "VALUES (%1, '%2 Zeta') RETURNING account_sys"));
    each(QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                        "VALUES (%1, '%2 Alpha') RETURNING account_sys"));
    // Retired, so the accounts answered are Alpha and Zeta alone.
    each(QStringLiteral("INSERT INTO accounts (organization_sys, account_name, current_value) "
                        "VALUES (%1, '%2 Gone', 0) RETURNING account_sys"));
    // Day 2 is inserted before day 1. The answer is expected as 08:00, then 09:00, which is day 1
    // first.
    each(QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, day_sys, "
                        "start_time, end_time) VALUES (%1, 2, '09:00', '17:30') "
                        "RETURNING organization_operation_hour_sys"));
    each(QStringLiteral("INSERT INTO organization_operation_hours (organization_sys, day_sys, "
                        "start_time, end_time) VALUES (%1, 1, '08:00', '16:00') "
                        "RETURNING organization_operation_hour_sys"));
    seeded.sales = Insert(db, QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                             "name) VALUES (%1, 'Sales') RETURNING group_sys")
                                  .arg(harbour));
    // Admin names Sales as its parent, so Sales had to be inserted first. By name the order is
    // reversed, and this is what tells the two group listings apart: one expects Admin first, the
    // other Sales.
    seeded.admin = Insert(db, QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                             "name, description, parent_sys) VALUES (%1, "
                                             "'Admin', 'Back office', %2) RETURNING group_sys")
                                  .arg(harbour)
                                  .arg(seeded.sales));
    // A group of the other organisation, to show up in ann's list if the filter were missing.
    Insert(db, QStringLiteral("INSERT INTO organization_groups (organization_sys, name) "
                              "VALUES (%1, 'Theirs') RETURNING group_sys")
                   .arg(elsewhere));
    // Ann joins Sales first, then Admin. The RETURNING clause is there only because Insert reads a
    // value; the result is dropped.
    for (const int group : {seeded.sales, seeded.admin})
        Insert(db, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                                  "organization_sys) VALUES (%1, %2, %3) RETURNING group_sys")
                       .arg(group)
                       .arg(seeded.ann.contactSys)
                       .arg(harbour));
    // Written out instead of using the helper above, because each row needs the key of the one
    // before: the type, then the board room of that type, then the screen inside the board room.
    for (const int org : {harbour, elsewhere}) {
        const QString mark = org == harbour ? QStringLiteral("H") : QStringLiteral("E");
        const int rooms = Insert(db, QStringLiteral("INSERT INTO resource_types (organization_sys, "
                                                    "name) VALUES (%1, '%2 Rooms') "
                                                    "RETURNING resource_type_sys")
                                         .arg(org)
                                         .arg(mark));
        const int board = Insert(db, QStringLiteral("INSERT INTO resources (organization_sys, "
                                                    "resource_type_sys, name, model_number) "
                                                    "VALUES (%1, %2, '%3 Board Room', 'BR-1') "
                                                    "RETURNING resource_sys")
                                         .arg(org)
                                         .arg(rooms)
                                         .arg(mark));
        // The child resource, marked unavailable. It is still expected in the list, after its
        // parent.
        Insert(db, QStringLiteral("INSERT INTO resources (organization_sys, resource_type_sys, "
                                  "parent_resource_sys, name, unavailable) VALUES (%1, %2, %3, "
                                  "'%4 Screen', 1) RETURNING resource_sys")
                       .arg(org)
                       .arg(rooms)
                       .arg(board)
                       .arg(mark));
    }
    return seeded;
}

} // namespace

// The lists the client loads at sign-in, through the dispatcher on both backends.
class LookupProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    // Has its own data slot, as every list is run on both backends.
    void listsOfTheSessionsOrganisation_data();
    void listsOfTheSessionsOrganisation();
    void contactGroups_data() { AddBackendRows(); }
    void contactGroups();
    void days_data() { AddBackendRows(); }
    void days();
};

// Seven lists on two backends give fourteen rows, named like "sqlite, groups". To cover another
// list, add an entry to the table; the test body stays as it is.
void LookupProceduresTest::listsOfTheSessionsOrganisation_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("statement"); // %1: the organisation key
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("named");     // the column the rows are told apart by
    QTest::addColumn<QStringList>("names"); // its values, in the answer's order
    // The columns are those an answer must at least contain, while the names are the whole answer
    // in its exact order. The statements use both EXEC and EXECUTE, so both spellings are put
    // through the dispatcher.
    const struct {
        const char* name;
        const char* statement;
        QStringList columns;
        const char* named;
        QStringList names;
    } cases[] = {
        {"statuses",
         "EXEC qv_GetAvailableStatuses %1",
         {"StatusSys", "StatusTypeSys", "Status", "ColorSys", "ColorCode", "StatusPictureLocation",
          "ColumnLocked", "DefaultReturnTime", "DefaultReturnTimeDuration",
          "DefaultReturnTimeCustomizable", "Counter", "CounterCustomizable", "CounterColorSys",
          "RequireComment", "StatusTypeName", "Paid", "CounterColorCode"},
         "Status",
         {"H Early", "Status 1", "Status 2", "Status 3"}},
        {"status types",
         "EXECUTE qv_GetAvailableStatusTypes %1",
         {"StatusTypeSys", "StatusTypeName", "OrganizationSys", "CurrentValue"},
         "StatusTypeName",
         {"In", "Out", "Unavailable", "H Training"}},
        {"groups",
         "EXEC qv_GetOrganizationGroups %1",
         {"GroupSys", "OrganizationSys", "ParentSys", "ChildSys", "Name", "DESCRIPTION"},
         "Name",
         {"Admin", "Sales"}},
        {"locations",
         "EXEC qv_GetOrganizationLocations %1",
         {"OrganizationLocationSys", "LocationName"},
         "LocationName",
         {"H Head Office", "H Riverside"}},
        {"accounts",
         "EXEC qv_GetAccounts %1",
         {"AccountSys", "AccountName"},
         "AccountName",
         {"H Alpha", "H Zeta"}},
        {"operation hours",
         "EXEC qv_GetOrganizationOperationHours %1",
         {"OrganizationOperationHourSys", "DaySys", "startTime", "endTime"},
         "startTime",
         {"08:00", "09:00"}},
        {"resources",
         "EXECUTE qv_GetResourceList %1",
         {"blnResourceType", "ResourceSys", "ParentResourceSys", "ResourceTypeSys",
          "ParentResourceTypeSys", "ResourceName", "ResourceDescription", "ModelNumber",
          "SerialNumber", "InColorCode", "OutColorCode", "Unavailable"},
         "ResourceName",
         {"H Rooms", "H Board Room", "H Screen"}},
    };
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        for (const auto& c : cases)
            QTest::addRow("%s, %s", qPrintable(backend), c.name)
                << backend << QString::fromLatin1(c.statement) << c.columns
                << QString::fromLatin1(c.named) << c.names;
    }
}

void LookupProceduresTest::listsOfTheSessionsOrganisation()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, columns);
    QFETCH(QString, named);
    QFETCH(QStringList, names);
    QV_FETCH_BACKEND(db);
    // The seed goes in before the server signs ann in, since her user is one of its rows.
    const Seeded seeded = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
    QVERIFY(!token.isEmpty());

    const Outcome mine = server.Call(statement.arg(seeded.ann.organizationSys), token);
    QCOMPARE(mine.kind, Outcome::Kind::Rowset);
    const QStringList answered = ColumnNames(mine.rowset);
    // Only containment is asked for, so an answer may carry further columns, but one that is
    // renamed or dropped is reported by name.
    for (const QString& column : columns)
        QVERIFY2(answered.contains(column), qPrintable(column));
    // Compared whole and in order: an "E ..." row, a retired row or a wrong sort each break it.
    QCOMPARE(ColumnValues(mine.rowset, named), names);
    // Asked only of lists that have this column. An empty owner is let through, for rows that
    // belong to no single organisation; a filled one must be ann's.
    if (answered.contains(QStringLiteral("OrganizationSys"))) {
        for (const QString& org : ColumnValues(mine.rowset, QStringLiteral("OrganizationSys")))
            QVERIFY(org.isEmpty() || org == QString::number(seeded.ann.organizationSys));
    }

    // Another organisation's key, none or no session: the empty refusal, with its columns.
    for (const auto& [text, session] :
         {std::pair{statement.arg(seeded.other.organizationSys), token},
          std::pair{statement.arg(424242), token},
          std::pair{statement.arg(seeded.ann.organizationSys), QString()}}) {
        const Outcome refused = server.Call(text, session);
        // A refusal looks like a list without rows. The column count is checked as well, since an
        // outcome with nothing in it would also have a record count of 0.
        QCOMPARE(refused.kind, Outcome::Kind::Rowset);
        QCOMPARE(refused.rowset.RecordCount(), 0);
        QVERIFY(refused.rowset.ColumnCount() > 0);
    }
}

void LookupProceduresTest::contactGroups()
{
    QV_FETCH_BACKEND(db);
    const Seeded seeded = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
    const Outcome groups = server.Call(
        QStringLiteral("EXECUTE qv_GetContactGroups %1").arg(seeded.ann.contactSys), token);
    // Sales comes before Admin here, so this list isn't sorted by name as the organisation's group
    // list is.
    QCOMPARE(ColumnValues(groups.rowset, QStringLiteral("GroupSys")),
             (QStringList{QString::number(seeded.sales), QString::number(seeded.admin)}));
    QCOMPARE(ColumnValues(groups.rowset, QStringLiteral("GroupName")),
             (QStringList{QStringLiteral("Sales"), QStringLiteral("Admin")}));
    // The parent names its first child group; the child has none.
    const Outcome tree = server.Call(
        QStringLiteral("EXEC qv_GetOrganizationGroups %1").arg(seeded.ann.organizationSys), token);
    // The rows come by name, Admin and then Sales. Admin has Sales as its parent and 0 for no
    // child; Sales has 0 for no parent and Admin as its child. The two columns are therefore
    // mirror images.
    QCOMPARE(ColumnValues(tree.rowset, QStringLiteral("ParentSys")),
             (QStringList{QString::number(seeded.sales), QStringLiteral("0")}));
    QCOMPARE(ColumnValues(tree.rowset, QStringLiteral("ChildSys")),
             (QStringList{QStringLiteral("0"), QString::number(seeded.admin)}));
    // The key is olga's contact in the other organisation, sent with ann's session: no groups may
    // come back.
    QCOMPARE(
        server
            .Call(QStringLiteral("EXECUTE qv_GetContactGroups %1").arg(seeded.other.contactSys),
                  token)
            .rowset.RecordCount(),
        0);
}

void LookupProceduresTest::days()
{
    QV_FETCH_BACKEND(db);
    // The keys aren't needed; the seed is called for ann's user, who signs in below.
    Seed(db);
    TestDispatcher server(db);
    const QString statement = QStringLiteral("SELECT * FROM Days ORDER BY DaySys");
    // Sent before the sign-in and without a token: even this fixed list stays empty for a caller
    // with no session.
    QCOMPARE(server.Call(statement).rowset.RecordCount(), 0);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
    // The second form differs in case and has a doubled blank, yet must be answered with the same
    // columns and rows. Matching the text exactly would fail it.
    for (const QString& form : {statement, QStringLiteral("select *  from days order by daysys")}) {
        const Outcome days = server.Call(form, token);
        QCOMPARE(days.kind, Outcome::Kind::Rowset);
        // Here the columns are compared whole, so an extra one fails too.
        QCOMPARE(ColumnNames(days.rowset),
                 (QStringList{QStringLiteral("DaySys"), QStringLiteral("DayLongName"),
                              QStringLiteral("DayShortName")}));
        QCOMPARE(ColumnValues(days.rowset, QStringLiteral("DaySys")),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        // The long names are the weekday names the client's English locale writes.
        QStringList english;
        // QLocale counts the days from 1 for Monday to 7 for Sunday, so this also fixes what the
        // keys mean: DaySys 1 is Monday.
        for (int day = 1; day <= 7; ++day)
            english << QLocale::c().dayName(day, QLocale::LongFormat);
        QCOMPARE(ColumnValues(days.rowset, QStringLiteral("DayLongName")), english);
        QCOMPARE(ColumnValues(days.rowset, QStringLiteral("DayShortName")).first(),
                 QStringLiteral("Mon"));
    }
}

// Runs without a GUI application. The moc file is included below because the class with Q_OBJECT
// is defined in this source and not in a header.
QTEST_GUILESS_MAIN(LookupProceduresTest)
#include "test_lookup_procedures.moc"
