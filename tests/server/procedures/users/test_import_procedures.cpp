/*
 * These tests play a user import against the server's SQL dispatcher, sending statement texts and
 * checking both the returned rows and the tables behind them. Each test takes a backend from its
 * data rows, builds a Fixture on it and sends statements under the token of a signed-in user. Keys
 * travel as text: what one statement returns is pasted into the next, so the steps inside a test
 * depend on their order. Sql reads and writes the database directly, past the dispatcher, to
 * prepare a state or to prove what a call really stored.
 */
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// One imported user's statements, byte for byte as the import wizard writes them.
QString Check(int org, const QString& userName, const QString& userID, const QString& password)
{
    // The four values go in by a single arg call, which replaces all markers in one pass, so a
    // percent sign inside a password or name cannot be taken for a later marker. Nothing is
    // escaped here: a caller whose value holds a quote must pass it already doubled.
    return QStringLiteral("EXEC qv_CheckUserExists @OrganizationSys = %1, @UserName = '%2', "
                          "@UserID = '%3', @NewUser = TRUE, @Password = '%4'")
        .arg(QString::number(org), userName, userID, password);
}

// The home address default already carries its doubled quote and should read back as 1 Quay's End.
// The User ID is fixed at N-1, so a second insert into the same organisation repeats that ID even
// under a new user name.
QString Insert(int org, const QString& userName, const QString& password,
               const QString& homeAddress = QStringLiteral("1 Quay''s End"))
{
    // The markers are numbered by the order of the arg list, not by their place among the
    // parameters: %3 is the organisation and %4 the home address far below it. A new marker needs
    // its value at the matching position in the list.
    return QStringLiteral(
               "EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = '%1', "
               "@strPassword = '%2', @lngContactSys = -1, @strOrganizationSys = %3, "
               "@strFirstName = 'Nell', @strLastName = 'O''Hara', @strPosition = 'Pilot', "
               "@strPhone = '555-0100', @strFax = '', @strCell = '', @strExt = '12', "
               "@strEmailAddress = 'nell@harbour.test', @strPager = '', @strHomePhone = '', "
               "@strHomeAddress = '%4', @strHomeFax = '', @strHomeEmail = '', "
               "@strHomeCity = 'Port', @strHomeState = 'ME', @strHomeZip = '04101', "
               "@strUserID = 'N-1', @strUserPIN = ''")
        .arg(userName, password, QString::number(org), homeAddress);
}

// The common starting state: ann and bob belong to one organisation and zed to another, and of
// these ann and zed are seeded as administrators while bob is not. That gives each refusal test a
// caller with the wrong organisation or the wrong rights.
struct Fixture {
    explicit Fixture(TestDatabase& database) : db(database), calls(database)
    {
        const QSqlDatabase c = db.Db();
        // The organisations come first because the users and the location below are stored under
        // their keys.
        org = SeedOrganization(c, QStringLiteral("Harbour"));
        otherOrg = SeedOrganization(c, QStringLiteral("Ferry"));
        ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw-Ann1"),
                       {rights::groups::Administrators});
        bob = SeedUser(c, org, QStringLiteral("bob"), QStringLiteral("pw-Bob1"));
        zed = SeedUser(c, otherOrg, QStringLiteral("zed"), QStringLiteral("pw-Zed1"),
                       {rights::groups::Administrators});
        // Pier belongs to the other organisation on purpose, as a location that ann must not be
        // able to assign. RETURNING hands back the new key from the insert itself, so no second
        // query is needed.
        pier = Sql(c, QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                                     "location_name) VALUES (:org, 'Pier') "
                                     "RETURNING organization_location_sys"))
                   .Bind(QStringLiteral("org"), otherOrg)
                   .Scalar()
                   .toInt();
        // Signing in has to follow the seeding, since it uses the names and passwords just stored.
        // No token is kept for zed; a test that acts as him signs him in itself.
        annToken = calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
        bobToken = calls.SignIn(QStringLiteral("bob"), QStringLiteral("pw-Bob1"));
    }

    rowset::Recordset Rows(const QString& statement, const QString& token)
    {
        return calls.Call(statement, token).rowset;
    }
    // Every call sends the statement again. To read two columns of one insert, keep the Recordset
    // from Rows and use FirstValue on it; calling Value twice would attempt the insert twice.
    QString Value(const QString& statement, const QString& column, const QString& token)
    {
        return FirstValue(Rows(statement, token), column);
    }

    // Only a reference is held, so the database must outlive the fixture.
    TestDatabase& db;
    TestDispatcher calls;
    int org = 0, otherOrg = 0, pier = 0;
    SeededUser ann, bob, zed;
    QString annToken, bobToken;
};

} // namespace

class ImportProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the data function by its name, the test's name plus _data, and runs it before
    // the test. Renaming one without the other leaves the test without its backend rows.
    void anImportedUserIsWrittenWithGroupsAndLocation_data() { AddBackendRows(); }
    void anImportedUserIsWrittenWithGroupsAndLocation();
    void aTakenNameOrUserIDIsReportedAndNotWritten_data() { AddBackendRows(); }
    void aTakenNameOrUserIDIsReportedAndNotWritten();
    void crossOrganisationAndNonAdministratorCallsAreRefused_data() { AddBackendRows(); }
    void crossOrganisationAndNonAdministratorCallsAreRefused();
    void aNewUserHoldsTheFirstOutStatus_data() { AddBackendRows(); }
    void aNewUserHoldsTheFirstOutStatus();
};

// Follows one import from start to end as an administrator: check, insert, group, location, then
// the stored result. The contact key from the insert feeds the group and location steps.
void ImportProceduresTest::anImportedUserIsWrittenWithGroupsAndLocation()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString org = QString::number(f.org);
    const QString actor = QString::number(f.ann.userSys);

    const rowset::Recordset check =
        f.Rows(Check(f.org, QStringLiteral("nell"), QStringLiteral("N-1"), QStringLiteral("Ebb 9")),
               f.annToken);
    // The row count matters as well as the flags: a free name answers with one row of zeros, while
    // a refused check answers with no row at all.
    QCOMPARE(check.RecordCount(), 1);
    QCOMPARE(FirstValue(check, QStringLiteral("UserExists")), QStringLiteral("0"));
    QCOMPARE(FirstValue(check, QStringLiteral("UserIDExists")), QStringLiteral("0"));

    const rowset::Recordset inserted =
        f.Rows(Insert(f.org, QStringLiteral("nell"), QStringLiteral("Ebb 9")), f.annToken);
    QCOMPARE(FirstValue(inserted, QStringLiteral("Success")), QStringLiteral("1"));
    const QString contact = FirstValue(inserted, QStringLiteral("ContactSys"));
    // toInt gives 0 for empty or non-numeric text, so this also fails when the column came back
    // without a key.
    QVERIFY(contact.toInt() > 0);
    QVERIFY(FirstValue(inserted, QStringLiteral("UserSys")).toInt() > 0);

    // A new group: the check finds none, the add creates it, the contact joins.
    const QString groupCheck =
        QStringLiteral("EXEC qv_OrganizationGroupCheckExists 'Sales',%1").arg(org);
    QCOMPARE(f.Value(groupCheck, QStringLiteral("OrganizationGroupExists"), f.annToken),
             QStringLiteral("0"));
    const QString group = f.Value(
        QStringLiteral("EXEC qv_OrganizationGroupAdd 'Sales','Sales',%1,%2").arg(org, actor),
        QStringLiteral("GroupSys"), f.annToken);
    QVERIFY(group.toInt() > 0);
    QCOMPARE(f.Value(groupCheck, QStringLiteral("OrganizationGroupExists"), f.annToken),
             QStringLiteral("1"));
    // The check must return the key that the add returned, which shows that both mean the same
    // group.
    QCOMPARE(f.Value(groupCheck, QStringLiteral("GroupSys"), f.annToken), group);
    QCOMPARE(
        f.Value(
            QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4").arg(contact, group, actor, org),
            QStringLiteral("Success"), f.annToken),
        QStringLiteral("1"));

    // A new location with a quote in its name, looked up under the spelling the writer uses.
    const QString locationCheck =
        QStringLiteral("EXEC qv_OrganizationlocationCheckExists 'Harbor''s Edge',%1").arg(org);
    QCOMPARE(f.Value(locationCheck, QStringLiteral("OrganizationLocationExists"), f.annToken),
             QStringLiteral("0"));
    const QString location = f.Value(
        QStringLiteral("EXEC qv_OrganizationLocationAdd 'Harbor''s Edge',%1,%2").arg(org, actor),
        QStringLiteral("OrganizationLocationSys"), f.annToken);
    QVERIFY(location.toInt() > 0);
    // Check and add both send the name with a doubled quote. Finding the same key again shows that
    // the two statements read it as the same name.
    QCOMPARE(f.Value(locationCheck, QStringLiteral("OrganizationLocationSys"), f.annToken),
             location);
    // This step is a plain UPDATE text and not a procedure call, yet the dispatcher answers it
    // with a Success column like the others.
    QCOMPARE(f.Value(QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE "
                                    "OrganizationSys = %2 AND ContactSys = %3")
                         .arg(location, org, contact),
                     QStringLiteral("Success"), f.annToken),
             QStringLiteral("1"));

    // What was stored: the contact with its home address, group and location; the user signs in.
    const QSqlDatabase c = db.Db();
    // The join yields a row only if a user is linked to the new contact, so Next below proves the
    // link as well as the contact. The zip code is compared as text because its leading zero would
    // be lost in a number.
    Sql stored(c, QStringLiteral("SELECT c.last_name, c.home_address, c.home_zip, "
                                 "c.organization_location_sys, c.organization_sys, u.user_id "
                                 "FROM contacts c JOIN users u ON u.contact_sys = c.contact_sys "
                                 "WHERE c.contact_sys = :contact"));
    stored.Bind(QStringLiteral("contact"), contact.toInt()).Exec();
    QVERIFY(stored.Next());
    QCOMPARE(stored.Value(0).toString(), QStringLiteral("O'Hara"));
    QCOMPARE(stored.Value(1).toString(), QStringLiteral("1 Quay's End"));
    QCOMPARE(stored.Value(2).toString(), QStringLiteral("04101"));
    QCOMPARE(stored.Value(3).toString(), location);
    QCOMPARE(stored.Value(4).toInt(), f.org);
    QCOMPARE(stored.Value(5).toString(), QStringLiteral("N-1"));
    // Ends the open read before further statements run against the database.
    stored.Query().finish();
    QCOMPARE(Sql(c, QStringLiteral("SELECT count(*) FROM group_members WHERE contact_sys = "
                                   ":contact AND group_sys = :group"))
                 .Bind(QStringLiteral("contact"), contact.toInt())
                 .Bind(QStringLiteral("group"), group.toInt())
                 .Scalar()
                 .toInt(),
             1);
    // Signing in with the password given to the insert shows that it was stored in a usable form.
    QVERIFY(!f.calls.SignIn(QStringLiteral("nell"), QStringLiteral("Ebb 9")).isEmpty());
    const QString board =
        QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0").arg(org, actor);
    QVERIFY(ColumnValues(f.Rows(board, f.annToken), QStringLiteral("UserName"))
                .contains(QStringLiteral("nell")));
}

void ImportProceduresTest::aTakenNameOrUserIDIsReportedAndNotWritten()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    QCOMPARE(f.Value(Insert(f.org, QStringLiteral("nell"), QStringLiteral("Ebb 9")),
                     QStringLiteral("Success"), f.annToken),
             QStringLiteral("1"));

    // One check and the two flags expected from it, measured against the user nell with User ID
    // N-1 inserted above.
    struct Case {
        const char* name;
        QString userName, userID;
        const char *userExists, *userIDExists;
    };
    // The two flags are independent. NELL with N-2 gives 1 and 0, because names are compared
    // without regard to case; nora with N-1 gives 0 and 1. The null QString in the last case puts
    // an empty literal into the statement.
    const Case cases[] = {
        {"free", QStringLiteral("nora"), QStringLiteral("N-2"), "0", "0"},
        {"name in another case", QStringLiteral("NELL"), QStringLiteral("N-2"), "1", "0"},
        {"User ID", QStringLiteral("nora"), QStringLiteral("N-1"), "0", "1"},
        {"both", QStringLiteral("nell"), QStringLiteral("N-1"), "1", "1"},
        {"empty User ID is never taken", QStringLiteral("nora"), QString(), "0", "0"},
    };
    for (const Case& c : cases) {
        const rowset::Recordset rows =
            f.Rows(Check(f.org, c.userName, c.userID, QStringLiteral("x")), f.annToken);
        // QVERIFY2 prints the case name on failure; without it the loop would not tell which entry
        // went wrong.
        QVERIFY2(FirstValue(rows, QStringLiteral("UserExists")) == QLatin1StringView(c.userExists),
                 c.name);
        QVERIFY2(FirstValue(rows, QStringLiteral("UserIDExists")) ==
                     QLatin1StringView(c.userIDExists),
                 c.name);
    }

    // Sent anyway, the insert of a taken name is refused with a row that holds no contact.
    const rowset::Recordset again =
        f.Rows(Insert(f.org, QStringLiteral("Nell"), QStringLiteral("Tide")), f.annToken);
    // A taken name still gets a row back, with Success 0 and an empty ContactSys, so an importer
    // must look at Success before using the key.
    QCOMPARE(FirstValue(again, QStringLiteral("Success")), QStringLiteral("0"));
    QCOMPARE(FirstValue(again, QStringLiteral("ContactSys")), QString());
    // Counts by the lower-case key, under which Nell and nell are the same name. The one row is
    // the first insert; a second would make it 2.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT count(*) FROM users WHERE user_name_key = 'nell'"))
                 .Scalar()
                 .toInt(),
             1);
}

// Refusals take different shapes here: no rows from the check, Success 0 from the insert and the
// location update, and key 0 from the group and location adds.
void ImportProceduresTest::crossOrganisationAndNonAdministratorCallsAreRefused()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString org = QString::number(f.org);
    const QString contact = f.Value(Insert(f.org, QStringLiteral("nell"), QStringLiteral("Ebb 9")),
                                    QStringLiteral("ContactSys"), f.annToken);
    QVERIFY(contact.toInt() > 0);
    const QString zedContact = QString::number(f.zed.contactSys);
    const QString pier = QString::number(f.pier);
    // Reads the location straight from the table, so a refusal is proved by the unchanged contact
    // and not just by the answer.
    const auto locationOf = [&](const QString& key) {
        return Sql(f.db.Db(), QStringLiteral("SELECT organization_location_sys FROM contacts "
                                             "WHERE contact_sys = :contact"))
            .Bind(QStringLiteral("contact"), key.toInt())
            .Scalar();
    };

    // Another organisation's location, contact or organisation in the location set: refused,
    // nothing changes.
    const QString sets[] = {
        QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys = "
                       "%2 AND ContactSys = %3")
            .arg(pier, org, contact),
        QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys = "
                       "%2 AND ContactSys = %3")
            .arg(pier, QString::number(f.otherOrg), zedContact),
        QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = NULL WHERE OrganizationSys "
                       "= %1 AND ContactSys = %2")
            .arg(org, zedContact),
    };
    // The three statements cross the border in different places. The first gives ann's own contact
    // a foreign location; the second is consistent in itself but lies wholly in zed's
    // organisation; the third names ann's organisation with zed's contact. Both contacts are
    // looked at after each one, as either could have been changed.
    for (const QString& set : sets) {
        QCOMPARE(f.Value(set, QStringLiteral("Success"), f.annToken), QStringLiteral("0"));
        QVERIFY(locationOf(contact).isNull());
        QCOMPARE(locationOf(zedContact).isNull(), true);
    }

    // Another organisation as the target of the check, the insert or a group add.
    QCOMPARE(f.Rows(Check(f.otherOrg, QStringLiteral("nora"), QString(), QStringLiteral("x")),
                    f.annToken)
                 .RecordCount(),
             0);
    QCOMPARE(f.Value(Insert(f.otherOrg, QStringLiteral("nora"), QStringLiteral("x")),
                     QStringLiteral("Success"), f.annToken),
             QStringLiteral("0"));
    QCOMPARE(f.Value(QStringLiteral("EXEC qv_OrganizationGroupAdd 'Deck','Deck',%1,%2")
                         .arg(f.otherOrg)
                         .arg(f.ann.userSys),
                     QStringLiteral("GroupSys"), f.annToken),
             QStringLiteral("0"));

    // Staff without the administrator's right check and add nobody, and add no location.
    QCOMPARE(f.Value(Insert(f.org, QStringLiteral("nora"), QStringLiteral("x")),
                     QStringLiteral("Success"), f.bobToken),
             QStringLiteral("0"));
    // The name nell exists, so an answered check would have held a row with UserExists 1. No rows
    // means bob does not learn that the name is taken.
    QCOMPARE(
        f.Rows(Check(f.org, QStringLiteral("nell"), QString(), QStringLiteral("x")), f.bobToken)
            .RecordCount(),
        0);
    QCOMPARE(f.Value(QStringLiteral("EXEC qv_OrganizationLocationAdd 'Dock',%1,%2")
                         .arg(org)
                         .arg(f.bob.userSys),
                     QStringLiteral("OrganizationLocationSys"), f.bobToken),
             QStringLiteral("0"));
    // The four are ann, bob, zed and nell. Had either insert of nora gone through, the count would
    // be 5.
    QCOMPARE(Sql(f.db.Db(), QStringLiteral("SELECT count(*) FROM users")).Scalar().toInt(), 4);
}

// A user is on the board from the moment he is written, before he ever signs in: with the first
// live Out status of his organisation by its order. Without one he is still written.
void ImportProceduresTest::aNewUserHoldsTheFirstOutStatus()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QSqlDatabase c = db.Db();
    // Adds a status of type 2, the type that the updates in this test select on. The order and
    // live values decide which one a new user should receive.
    const auto addOut = [&](int org, const char* name, int order, int live) {
        Sql(c, QStringLiteral("INSERT INTO statuses (organization_sys, status, status_type_sys, "
                              "sort_order, current_value) VALUES (:org, :name, 2, :order, :live)"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), QString::fromLatin1(name))
            .Bind(QStringLiteral("order"), order)
            .Bind(QStringLiteral("live"), live)
            .Exec();
    };
    // Moves the statuses of this type already present behind the ones added next, at 1 to 3. It
    // has to run first, since it has no other filter and would set the new ones to 5 as well.
    Sql(c, QStringLiteral("UPDATE statuses SET sort_order = 5 WHERE status_type_sys = 2")).Exec();
    // Retired has the lowest order, 1, but is not live and must be passed over. Gone Home at 2
    // comes next and is live, so it is expected ahead of Away at 3.
    addOut(f.org, "Retired", 1, 0);
    addOut(f.org, "Gone Home", 2, 1);
    addOut(f.org, "Away", 3, 1);
    QCOMPARE(f.Value(Insert(f.org, QStringLiteral("nell"), QStringLiteral("Ebb 9")),
                     QStringLiteral("Success"), f.annToken),
             QStringLiteral("1"));
    const rowset::Recordset board =
        f.Rows(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                   .arg(f.org)
                   .arg(f.ann.userSys),
               f.annToken);
    const qsizetype row =
        ColumnValues(board, QStringLiteral("UserName")).indexOf(QStringLiteral("nell"));
    // indexOf gives -1 for a missing name, so this must hold before the row number is used to pick
    // from the Status column. Both column lists follow the same row order.
    QVERIFY(row >= 0);
    QCOMPARE(ColumnValues(board, QStringLiteral("Status")).value(row), QStringLiteral("Gone Home"));
    // Nobody changed a status: the history stays empty.
    QCOMPARE(Sql(c, QStringLiteral("SELECT COUNT(*) FROM status_history")).Scalar().toInt(), 0);

    // Leaves the other organisation without any live status of this type, for the case where a new
    // user has nothing to be given.
    Sql(c, QStringLiteral("UPDATE statuses SET current_value = 0 WHERE organization_sys = :org "
                          "AND status_type_sys = 2"))
        .Bind(QStringLiteral("org"), f.otherOrg)
        .Exec();
    // The insert goes to zed's organisation, where ann would be refused, so he has to send it
    // himself.
    const QString zed = f.calls.SignIn(QStringLiteral("zed"), QStringLiteral("pw-Zed1"));
    const rowset::Recordset added =
        f.Rows(Insert(f.otherOrg, QStringLiteral("nora"), QStringLiteral("Ebb 9")), zed);
    QCOMPARE(FirstValue(added, QStringLiteral("Success")), QStringLiteral("1"));
    // Success was checked first, so a count of 0 here means a user written without a status and
    // not an insert that was refused.
    QCOMPARE(Sql(c, QStringLiteral("SELECT COUNT(*) FROM contact_statuses WHERE contact_sys = "
                                   ":contact"))
                 .Bind(QStringLiteral("contact"), FirstValue(added, QStringLiteral("ContactSys")))
                 .Scalar()
                 .toInt(),
             0);
}

// Runs the tests without a GUI application. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ImportProceduresTest)
#include "test_import_procedures.moc"
