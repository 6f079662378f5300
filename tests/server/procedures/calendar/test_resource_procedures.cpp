/*
 * Runs the resource procedures (list, insert/edit/delete, move) on SQLite and PostgreSQL and
 * compares the resulting tree or stored rows with the expected ones. Statements carry placeholders
 * such as {large}; a test first stores a key under that name in the fixture's keys, so a node must
 * be added before a statement mentions it. Tree() shows what a client gets from the list, while
 * Everything() reads the tables themselves, retired rows and the other organisation's included.
 * One test walks through successful changes, one sends writes that must be refused, and one makes
 * a delete fail halfway.
 */
#include "AdminFixture.h"
#include "Sql.h"

#include <QTest>

using namespace qvserver;

namespace
{

const QString kList = QStringLiteral("EXECUTE qv_GetResourceList {org}");

// The tree as the client builds it: kind, own key, parent keys, texts.
QStringList Tree(AdminFixture& f)
{
    const rowset::Recordset rows = f.Call(QStringLiteral("admin"), kList);
    QStringList nodes;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        QStringList values;
        // Columns are looked up by name, so the field order of a node is fixed here and not by the
        // procedure's answer. A type has its own key in the fourth field and its parent in the
        // fifth; a resource has its own key in the second and its type in the fourth, as in
        // 0|{hall}|0|{large}|0|Hall||H-1|S-9.
        for (const char* column : {"blnResourceType", "ResourceSys", "ParentResourceSys",
                                   "ResourceTypeSys", "ParentResourceTypeSys", "ResourceName",
                                   "ResourceDescription", "ModelNumber", "SerialNumber"})
            values << rows.FieldAt(row, rows.ColumnIndex(QLatin1StringView(column)))
                          ->Value()
                          .toString();
        nodes << values.join(u'|');
    }
    return nodes;
}

// Adds through the procedure as admin, keeping the new node's key under name.
void Add(AdminFixture& f, const QString& name, const QString& statement, const char* keyColumn)
{
    // The QtTest macros return only from the function they stand in, so a failure here ends Add()
    // but not its caller. Callers that can't go on must ask QTest::currentTestFailed().
    const rowset::Recordset answer = f.Call(QStringLiteral("admin"), statement);
    QCOMPARE(FirstValue(answer, QStringLiteral("Result")), QStringLiteral("1"));
    // A repeated name replaces the earlier key, which Seed() relies on when it adds several
    // chairs.
    f.keys.insert(name, FirstValue(answer, QLatin1StringView(keyColumn)).toInt());
    QVERIFY(f.keys.value(name) > 0);
}

// A parent of "0" puts the type at the top. Otherwise the parent goes in the ninth argument, after
// the description, and the type position stays 0.
QString AddType(const QString& name, const QString& parent = QStringLiteral("0"))
{
    return QStringLiteral("EXEC qv_InsertUpdateResources 1, 1, 0, 0, {org}, {admin}, '%1', '', "
                          "%2, '', ''")
        .arg(name, parent);
}

// The type's key comes before the name in the statement, so the arguments of arg() run in the
// opposite order to the parameters. The ninth argument, which holds the parent when a type is
// added, stays 0 here.
QString AddResource(const QString& name, const QString& type)
{
    return QStringLiteral("EXEC qv_InsertUpdateResources 1, 0, 0, %1, {org}, {admin}, '%2', '', "
                          "0, '', ''")
        .arg(type, name);
}

// Rooms > Large > Hall (a resource); a retired type Old with its resource Relic; Vans with Van 1
// of the other organisation; chair, a resource key that no type has.
void Seed(AdminFixture& f)
{
    Add(f, QStringLiteral("rooms"), AddType(QStringLiteral("Rooms")), "ResourceTypeSys");
    Add(f, QStringLiteral("large"), AddType(QStringLiteral("Large"), QStringLiteral("{rooms}")),
        "ResourceTypeSys");
    Add(f, QStringLiteral("hall"), AddResource(QStringLiteral("Hall"), QStringLiteral("{large}")),
        "ResourceSys");
    // Relic has to go in while Old is still current, because the procedure refuses a resource
    // under a retired type. Retiring Old afterwards takes Relic with it.
    Add(f, QStringLiteral("old"), AddType(QStringLiteral("Old")), "ResourceTypeSys");
    Add(f, QStringLiteral("relic"), AddResource(QStringLiteral("Relic"), QStringLiteral("{old}")),
        "ResourceSys");
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 3, "
                                     "1, 0, {old}"),
                      QStringLiteral("Result")),
             1);
    // The other organisation's rows are written straight to the tables, since the procedure
    // refuses an admin who names an organisation other than their own.
    f.keys.insert(QStringLiteral("vans"),
                  Sql(f.db.Db(), QStringLiteral("INSERT INTO resource_types (organization_sys, "
                                                "name) VALUES (:o, 'Vans') "
                                                "RETURNING resource_type_sys"))
                      .Bind(QStringLiteral("o"), f.otherOrg)
                      .Scalar()
                      .toInt());
    f.keys.insert(QStringLiteral("van"),
                  Sql(f.db.Db(), QStringLiteral("INSERT INTO resources (organization_sys, "
                                                "resource_type_sys, name) VALUES (:o, :t, "
                                                "'Van 1') RETURNING resource_sys"))
                      .Bind(QStringLiteral("o"), f.otherOrg)
                      .Bind(QStringLiteral("t"), f.keys.value(QStringLiteral("vans")))
                      .Scalar()
                      .toInt());
    // Taken after the last type is inserted, so a resource key above it can't equal the key of any
    // type, whether current, retired or of the other organisation.
    const int lastType =
        Sql(f.db.Db(), QStringLiteral("SELECT MAX(resource_type_sys) FROM resource_types"))
            .Scalar()
            .toInt();
    // Types and resources are separate tables, so their keys may coincide, and a chair with a
    // type's number would make a move under {chair} a valid one. If both tables count from 1, the
    // types take 1 to 4 and Hall, Relic and Van 1 take 1 to 3; the first chair gets 4, which is
    // still Vans' key, and the second gets 5 and ends the loop. The check for a failed test keeps
    // a refused add from looping forever.
    do
        Add(f, QStringLiteral("chair"),
            AddResource(QStringLiteral("Chair"), QStringLiteral("{rooms}")), "ResourceSys");
    while (!QTest::currentTestFailed() && f.keys.value(QStringLiteral("chair")) <= lastType);
}

// The condition 1 = 1 leaves no row out, so a stray change to a retired row or to the other
// organisation shows up as well. Key, parent and current_value columns are included to catch moves
// and retirements, not only changed texts.
QStringList Everything(AdminFixture& f)
{
    return f.Stored(QStringLiteral("resource_types"),
                    QStringLiteral("resource_type_sys, organization_sys, "
                                   "parent_resource_type_sys, name, description, current_value"),
                    QStringLiteral("1 = 1")) +
           f.Stored(QStringLiteral("resources"),
                    QStringLiteral("resource_sys, organization_sys, resource_type_sys, "
                                   "parent_resource_sys, name, description, model_number, "
                                   "serial_number, current_value"),
                    QStringLiteral("1 = 1"));
}

} // namespace

// QtTest runs each slot once for every row that its _data partner adds. Two tests need only the
// backend; the refusals also need a user and a statement per row, so they build their own table.
class ResourceProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void resourcesAreAddedEditedMovedAndRetired_data() { AddBackendRows(); }
    void resourcesAreAddedEditedMovedAndRetired();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void aSubtreeIsRetiredInOneTransaction_data() { AddBackendRows(); }
    void aSubtreeIsRetiredInOneTransaction();
};

void ResourceProceduresTest::resourcesAreAddedEditedMovedAndRetired()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    Add(f, QStringLiteral("rooms"),
        QStringLiteral("EXEC qv_InsertUpdateResources 1, 1, 0, 0, {org}, {admin}, 'Rooms', "
                       "'Meeting rooms', 0, '', ''"),
        "ResourceTypeSys");
    // The parent type travels in the ParentResourceSys position.
    Add(f, QStringLiteral("large"),
        QStringLiteral("EXEC qv_InsertUpdateResources 1, 1, 0, 0, {org}, {admin}, 'Large', '', "
                       "{rooms}, '', ''"),
        "ResourceTypeSys");
    // For a resource the fourth key is its type, here Large, and the ninth argument stays 0.
    Add(f, QStringLiteral("hall"),
        QStringLiteral("EXEC qv_InsertUpdateResources 1, 0, 0, {large}, {org}, {admin}, 'Hall', "
                       "'', 0, 'H-1', 'S-9'"),
        "ResourceSys");
    Add(f, QStringLiteral("cars"), AddType(QStringLiteral("Cars")), "ResourceTypeSys");
    // Types come before resources. Fill() puts the real keys into the expected text, so the
    // comparison doesn't depend on which numbers the database handed out.
    QCOMPARE(Tree(f), QStringList({f.Fill("1|0|0|{rooms}|0|Rooms|Meeting rooms||"),
                                   f.Fill("1|0|0|{large}|{rooms}|Large|||"),
                                   f.Fill("1|0|0|{cars}|0|Cars|||"),
                                   f.Fill("0|{hall}|0|{large}|0|Hall||H-1|S-9")}));

    // An edit sends zeros for the keys it does not own: the node stays where it is.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 2, 0, {hall}, 0, {org}, "
                                     "{admin}, 'Great Hall', 'Seats 200', 0, 'H-2', ''"),
                      QStringLiteral("Result")),
             1);
    // Large is edited with 0 in the parent position and still stays under Rooms; only a move
    // changes the parent.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 2, 1, 0, {large}, {org}, "
                                     "{admin}, 'Big rooms', 'Over 50', 0, '', ''"),
                      QStringLiteral("Result")),
             1);
    QCOMPARE(Tree(f), QStringList({f.Fill("1|0|0|{rooms}|0|Rooms|Meeting rooms||"),
                                   f.Fill("1|0|0|{large}|{rooms}|Big rooms|Over 50||"),
                                   f.Fill("1|0|0|{cars}|0|Cars|||"),
                                   f.Fill("0|{hall}|0|{large}|0|Great Hall|Seats 200|H-2|")}));

    // The type argument says whether the selected key belongs to a type (1) or a resource (0).
    // Selected is the node that moves, and the key sent as @DraggedSys is the type it lands under,
    // with 0 meaning the top, which only a type may take.
    const auto move = [&](int type, const QString& selected, const QString& target) {
        return f.Number(QStringLiteral("admin"),
                        QStringLiteral("EXEC qv_MoveResource @SelectedType = %1, "
                                       "@SelectedSys = %2, @DraggedSys = %3")
                            .arg(QString::number(type), selected, target),
                        QStringLiteral("Result"));
    };
    QCOMPARE(move(0, QStringLiteral("{hall}"), QStringLiteral("{cars}")), 1);
    QCOMPARE(move(1, QStringLiteral("{large}"), QStringLiteral("0")), 1);
    // mid(1) skips Rooms, which neither move touches. Large now has parent 0, and Hall has {cars}
    // where {large} stood.
    QCOMPARE(Tree(f).mid(1),
             QStringList({f.Fill("1|0|0|{large}|0|Big rooms|Over 50||"),
                          f.Fill("1|0|0|{cars}|0|Cars|||"),
                          f.Fill("0|{hall}|0|{cars}|0|Great Hall|Seats 200|H-2|")}));
    // The two moves build the chain Rooms > Large > Cars > Hall, so the delete that follows has to
    // reach more than one level down.
    QCOMPARE(move(1, QStringLiteral("{cars}"), QStringLiteral("{large}")), 1);
    QCOMPARE(move(1, QStringLiteral("{large}"), QStringLiteral("{rooms}")), 1);

    // Deleting Large takes Cars beneath it and Hall under Cars; the rows stay for what was
    // booked before.
    Add(f, QStringLiteral("desk"), AddResource(QStringLiteral("Desk"), QStringLiteral("{rooms}")),
        "ResourceSys");
    // A type's delete carries its key in the fourth position. Desk hangs directly on Rooms,
    // outside the deleted branch, and so shows that the delete goes no further than Large's
    // subtree.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 3, 1, 0, {large}"),
                      QStringLiteral("Result")),
             1);
    QCOMPARE(Tree(f), QStringList({f.Fill("1|0|0|{rooms}|0|Rooms|Meeting rooms||"),
                                   f.Fill("0|{desk}|0|{rooms}|0|Desk|||")}));
    // Hall has left the list but is still stored, with current_value 0 and its edited name.
    QCOMPARE(f.Stored(QStringLiteral("resources"), QStringLiteral("name, current_value"),
                      QStringLiteral("resource_sys = {hall}")),
             QStringList({QStringLiteral("Great Hall|0")}));
    // The status board must leave out retired nodes too, and it is read here by a user without the
    // right to change the tree.
    const rowset::Recordset board =
        f.Call(QStringLiteral("plain"), QStringLiteral("EXEC qv_GetResourceStatuses {org}, 0"));
    QCOMPARE(ColumnValues(board, QStringLiteral("ResourceName")),
             QStringList({QStringLiteral("Rooms"), QStringLiteral("Desk")}));

    // A resource's delete sends its kind, its key and its type's key.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 3, 0, {desk}, {rooms}"),
                      QStringLiteral("Result")),
             1);
    QCOMPARE(Tree(f), QStringList({f.Fill("1|0|0|{rooms}|0|Rooms|Meeting rooms||")}));
    // Any session reads the list.
    QCOMPARE(f.Call(QStringLiteral("plain"), kList).RecordCount(), 1);
}

void ResourceProceduresTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("statement");
    // Only the four texts vary; action, type, organisation and user are those of a valid add, so a
    // refusal can come only from the text.
    const auto add = [](const char* name, const char* description, const char* model,
                        const char* serial) {
        return QStringLiteral("EXEC qv_InsertUpdateResources 1, 0, 0, {large}, {org}, {admin}, "
                              "'%1', '%2', 0, '%3', '%4'")
            .arg(QLatin1StringView(name), QLatin1StringView(description), QLatin1StringView(model),
                 QLatin1StringView(serial));
    };
    const QString move =
        QStringLiteral("EXEC qv_MoveResource @SelectedType = %1, @SelectedSys = %2, "
                       "@DraggedSys = %3");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // The rows are built before any fixture exists, so statements keep their placeholders
        // until the test calls them. The backend in the row's name tells the two runs of a case
        // apart.
        const auto row = [&](const char* name, const char* who, const QString& statement) {
            QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                << backend << QString::fromLatin1(who) << statement;
        };
        // The manager sends their own key as the user, so the refusal rests on the missing right
        // and not on a mismatched user.
        row("customer management alone adds", "manager",
            QStringLiteral("EXEC qv_InsertUpdateResources 1, 1, 0, 0, {org}, {manager}, 'Vans', "
                           "'', 0, '', ''"));
        row("customer management alone moves", "manager",
            move.arg(QStringLiteral("0"), QStringLiteral("{hall}"), QStringLiteral("{rooms}")));
        row("no right deletes", "plain",
            QStringLiteral("EXEC qv_InsertUpdateResources 3, 1, 0, {rooms}"));
        row("\"|\" in the name", "admin", add("A|B", "", "", ""));
        row("\"|\" in the description", "admin", add("A", "|", "", ""));
        row("\"|\" in the model number", "admin", add("A", "", "X|1", ""));
        row("\"|\" in the serial number", "admin", add("A", "", "", "1|"));
        row("\"|\" in an edit", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 2, 1, 0, {large}, {org}, {admin}, "
                           "'Large|', '', 0, '', ''"));
        // The name is a single space, so a blank text has to count as missing, not only an empty
        // one.
        row("no name", "admin", add(" ", "", "", ""));
        row("a type under itself", "admin",
            move.arg(QStringLiteral("1"), QStringLiteral("{large}"), QStringLiteral("{large}")));
        // Large lies under Rooms in the seeded tree, so this move would close a loop and cut both
        // off from the top.
        row("a type under its descendant", "admin",
            move.arg(QStringLiteral("1"), QStringLiteral("{rooms}"), QStringLiteral("{large}")));
        row("a move under a resource", "admin",
            move.arg(QStringLiteral("0"), QStringLiteral("{hall}"), QStringLiteral("{chair}")));
        row("a resource to the top", "admin",
            move.arg(QStringLiteral("0"), QStringLiteral("{hall}"), QStringLiteral("0")));
        row("a move under a retired type", "admin",
            move.arg(QStringLiteral("0"), QStringLiteral("{hall}"), QStringLiteral("{old}")));
        row("a move of a retired resource", "admin",
            move.arg(QStringLiteral("0"), QStringLiteral("{relic}"), QStringLiteral("{rooms}")));
        row("a move under another organisation's type", "admin",
            move.arg(QStringLiteral("1"), QStringLiteral("{large}"), QStringLiteral("{vans}")));
        // The top is a valid target for a type, which leaves the owner of Vans as the only ground
        // for refusal.
        row("a move of another organisation's type", "admin",
            move.arg(QStringLiteral("1"), QStringLiteral("{vans}"), QStringLiteral("0")));
        row("a move of another organisation's resource", "admin",
            move.arg(QStringLiteral("0"), QStringLiteral("{van}"), QStringLiteral("{rooms}")));
        row("a type under another organisation's type", "admin",
            AddType(QStringLiteral("Minis"), QStringLiteral("{vans}")));
        row("a resource under another organisation's type", "admin",
            AddResource(QStringLiteral("Van 2"), QStringLiteral("{vans}")));
        row("a resource under a retired type", "admin",
            AddResource(QStringLiteral("Relic 2"), QStringLiteral("{old}")));
        row("a resource under a resource key", "admin",
            AddResource(QStringLiteral("Cushion"), QStringLiteral("{chair}")));
        row("another organisation as OrganizationSys", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 1, 1, 0, 0, {otherOrg}, {admin}, "
                           "'Vans', '', 0, '', ''"));
        row("an edit of another organisation's resource", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 2, 0, {van}, 0, {org}, {admin}, "
                           "'Mine', '', 0, '', ''"));
        row("an edit of a retired resource", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 2, 0, {relic}, 0, {org}, {admin}, "
                           "'Back', '', 0, '', ''"));
        row("a delete of another organisation's type", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 3, 1, 0, {vans}"));
        // The type sent is Van 1's real one, so the two keys agree and only the organisation is
        // wrong.
        row("a delete of another organisation's resource", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 3, 0, {van}, {vans}"));
        // Actions 1, 2 and 3 add, edit and delete. The keys are those of a valid delete of Hall,
        // so falling through to one of them would show in the stored rows.
        row("an unknown action", "admin",
            QStringLiteral("EXEC qv_InsertUpdateResources 4, 0, {hall}, {large}"));
    }
}

void ResourceProceduresTest::refusedWritesChangeNothing()
{
    QV_FETCH_BACKEND(db);
    QFETCH(QString, who);
    QFETCH(QString, statement);
    AdminFixture f(db);
    Seed(f);
    // A failed check inside Seed() leaves only Seed(). Going on would send statements whose keys
    // may never have been stored.
    if (QTest::currentTestFailed())
        return;
    // The snapshot has to follow Seed(), so that any difference comes from the one statement under
    // test.
    const QStringList before = Everything(f);
    const rowset::Recordset answer = f.Call(who, statement);
    // Told, not shown as an unchanged tree: the answer's row says so.
    QCOMPARE(FirstValue(answer, QStringLiteral("Result")), QStringLiteral("0"));
    QCOMPARE(Everything(f), before);
}

void ResourceProceduresTest::aSubtreeIsRetiredInOneTransaction()
{
    QV_FETCH_BACKEND(db);
    AdminFixture f(db);
    Seed(f);
    if (QTest::currentTestFailed())
        return;
    // The retirement of the resources beneath fails after their types were retired.
    Add(f, QStringLiteral("jammed"),
        AddResource(QStringLiteral("Jammed"), QStringLiteral("{large}")), "ResourceSys");
    // The trigger rejects updates that leave a row named Jammed, so setting its current_value
    // fails while the other rows can be updated. In SQLite, ABORT undoes just the failing
    // statement and keeps earlier ones in the transaction, so the types come back only if the
    // procedure rolls back.
    if (backend == u"sqlite") {
        Sql::Direct(db.Db(), QStringLiteral("CREATE TRIGGER jam BEFORE UPDATE ON resources "
                                            "WHEN NEW.name = 'Jammed' "
                                            "BEGIN SELECT RAISE(ABORT, 'jammed'); END"));
    } else {
        // PostgreSQL needs the trigger's body as a function of its own, created before the trigger
        // that names it. It needs no RETURN because it raises every time.
        Sql::Direct(db.Db(),
                    QStringLiteral("CREATE FUNCTION jam() RETURNS trigger LANGUAGE "
                                   "plpgsql AS $$ BEGIN RAISE EXCEPTION 'jammed'; END $$"));
        Sql::Direct(db.Db(), QStringLiteral("CREATE TRIGGER jam BEFORE UPDATE ON resources FOR "
                                            "EACH ROW WHEN (NEW.name = 'Jammed') "
                                            "EXECUTE FUNCTION jam()"));
    }
    const QStringList before = Everything(f);
    // The delete starts at Rooms, so Large and the resources under both types belong to the same
    // change. Result must be 0 even though part of the work had already succeeded.
    QCOMPARE(f.Number(QStringLiteral("admin"),
                      QStringLiteral("EXEC qv_InsertUpdateResources 3, 1, 0, {rooms}"),
                      QStringLiteral("Result")),
             0);
    QCOMPARE(Everything(f), before);
    // Both types must still be current. Old is missing because Seed() retired it, and Vans because
    // it belongs to the other organisation.
    QCOMPARE(f.Stored(QStringLiteral("resource_types"), QStringLiteral("name"),
                      QStringLiteral("organization_sys = {org} AND current_value = 1")),
             QStringList({QStringLiteral("Large"), QStringLiteral("Rooms")}));
}

// The tests need no window system, so the main function creates only a QCoreApplication. The class
// is declared in a source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(ResourceProceduresTest)
#include "test_resource_procedures.moc"
