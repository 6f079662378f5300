/*
 * Exercises the status board's stored-procedure statements end to end. Each dispatcher test seeds
 * a fresh set of rows, signs a user in through a TestDispatcher to get a session token, sends the
 * text of an EXEC statement with that token and compares the rowset that comes back. The expected
 * values are written against the fixed people, keys and visits that Seed returns, so a change to
 * the seed shifts many tests at once. The demo tests at the end fill the database through
 * EnsureDemoData instead, with a clock passed in.
 */
#include "DemoData.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// Reads the first value the statement gives back, so the SQL has to end in a RETURNING clause
// naming the new key. toInt turns anything that is not a number into 0, the same value an unset
// key has in Board.
int Insert(TestDatabase& db, const QString& sql)
{
    return Sql(db.Db(), sql).Scalar().toInt();
}

// For statements whose result nobody reads. The callers splice values into the text with arg, so a
// value holding a single quote would end its SQL literal early; such a quote must be doubled by
// the caller.
void Run(TestDatabase& db, const QString& sql)
{
    Sql(db.Db(), sql).Exec();
}

// Harbour: ann (no rights), boss (administrator), sam (organisation-wide statuses), Rory
// O'Brien (extension 2_5) and Pat Hundred% (in Sales with ann), a disabled contact and a guest
// with two visits; Elsewhere: olga. Every user's password is "pw".
struct Board {
    // The plain keys start at 0 and are filled by Seed.
    int harbour = 0;
    int elsewhere = 0;
    SeededUser ann, boss, sam, rory, pat, gone, guest, olga;
    int sales = 0;
    // A group of Elsewhere, there so that a test can pair a foreign group with Harbour's own key
    // and expect no rows.
    int theirGroup = 0;
    int riverside = 0;
    int openVisit = 0;
    int closedVisit = 0;
};

// The order matters: organisations come first, then the users in them, and only then the rows that
// name both by key. Last names left out of SeedUser come out as Tester, which is why ann sorts
// after Rory O'Brien in the expected lists.
Board Seed(TestDatabase& db)
{
    Board b;
    b.harbour = SeedOrganization(db.Db(), QStringLiteral("Harbour"));
    b.elsewhere = SeedOrganization(db.Db(), QStringLiteral("Elsewhere"));
    // One password for all of them lets any test sign in any user by name alone.
    const QString pw = QStringLiteral("pw");
    b.ann = SeedUser(db.Db(), b.harbour, QStringLiteral("ann"), pw);
    b.boss = SeedUser(db.Db(), b.harbour, QStringLiteral("boss"), pw,
                      {rights::groups::Administrators}, QStringLiteral("Admin"));
    b.sam = SeedUser(db.Db(), b.harbour, QStringLiteral("sam"), pw,
                     {rights::groups::StatusAndCalendarManagers}, QStringLiteral("Manager"));
    // The apostrophe in the last name tests quoting in search text, and it sorts Rory between sam
    // Manager and ann Tester.
    b.rory =
        SeedUser(db.Db(), b.harbour, QStringLiteral("Rory"), pw, {}, QStringLiteral("O'Brien"));
    // The percent sign is part of the name on purpose: a search for % must find Pat alone, where a
    // wildcard would find the whole staff.
    b.pat = SeedUser(db.Db(), b.harbour, QStringLiteral("Pat"), pw, {}, QStringLiteral("Hundred%"));
    b.gone = SeedUser(db.Db(), b.harbour, QStringLiteral("Gone"), pw);
    b.guest = SeedUser(db.Db(), b.harbour, QStringLiteral("Gary"), pw, {}, QStringLiteral("Guest"));
    b.olga = SeedUser(db.Db(), b.elsewhere, QStringLiteral("olga"), pw);
    // Switches the contact off while keeping the row, so Gone still counts in the contacts table
    // but must not show on the board or in a search. Gone contains an o, which the searches for
    // that letter rely on to notice a disabled contact slipping through.
    Run(db, QStringLiteral("UPDATE contacts SET current_value = 0 WHERE contact_sys = %1")
                .arg(b.gone.contactSys));
    Run(db, QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = %1").arg(b.guest.userSys));
    // The underscore is a one-character wildcard in SQL LIKE, so this extension shows whether a
    // search takes it literally.
    Run(db, QStringLiteral("UPDATE contacts SET ext = '2_5' WHERE contact_sys = %1")
                .arg(b.rory.contactSys));
    b.riverside = Insert(db, QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                                            "location_name) VALUES (%1, 'Riverside') "
                                            "RETURNING organization_location_sys")
                                 .arg(b.harbour));
    // Pat is the one contact given a location here, so narrowing the board by Riverside must leave
    // exactly one row.
    Run(db, QStringLiteral("UPDATE contacts SET organization_location_sys = %1 "
                           "WHERE contact_sys = %2")
                .arg(b.riverside)
                .arg(b.pat.contactSys));
    b.sales = Insert(db, QStringLiteral("INSERT INTO organization_groups (organization_sys, name) "
                                        "VALUES (%1, 'Sales') RETURNING group_sys")
                             .arg(b.harbour));
    b.theirGroup = Insert(db, QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                             "name) VALUES (%1, 'Theirs') RETURNING group_sys")
                                  .arg(b.elsewhere));
    // Two members whose names are apart in the staff order, Pat second and ann last, so the group
    // column and the group filter can each be checked by position.
    for (const SeededUser& member : {b.ann, b.pat})
        Run(db, QStringLiteral("INSERT INTO group_members (group_sys, contact_sys, "
                               "organization_sys) VALUES (%1, %2, %3)")
                    .arg(b.sales)
                    .arg(member.contactSys)
                    .arg(b.harbour));
    // Has no sign-out time, which is what makes the guest count as still in. The person visited is
    // given by contact key, so the log has to look up the name to show it.
    b.openVisit = Insert(db, QStringLiteral("INSERT INTO guest_log (organization_sys, contact_sys, "
                                            "company_name, to_see_contact_sys, date_time_in) "
                                            "VALUES (%1, %2, 'Acme', %3, '2024-03-05 09:30:00') "
                                            "RETURNING guest_log_sys")
                                 .arg(b.harbour)
                                 .arg(b.guest.contactSys)
                                 .arg(b.ann.contactSys));
    // Crosses midnight: in at 23:59:30 on 4 March, out at 08:00 on 5 March. The odd thirty seconds
    // test whether a range ending at 23:59 covers the whole of that minute, and the person visited
    // is free text instead of a contact key.
    b.closedVisit = Insert(db, QStringLiteral("INSERT INTO guest_log (organization_sys, "
                                              "contact_sys, company_name, to_see_name, "
                                              "date_time_in, date_time_out) VALUES (%1, %2, "
                                              "'Acme', 'Reception', '2024-03-04 23:59:30', "
                                              "'2024-03-05 08:00:00') RETURNING guest_log_sys")
                                   .arg(b.harbour)
                                   .arg(b.guest.contactSys));
    return b;
}

// Going by the calls in these tests, the arguments are group, contact, organisation, user,
// location, one that stays NULL here, and the client's bias in minutes. NULL leaves a filter off,
// so this asks for the whole staff with no shift of the dates.
QString BoardOf(int organizationSys, int userSys)
{
    return QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
        .arg(organizationSys)
        .arg(userSys);
}

// Keeps the order of the rows, so comparing the result with a list checks sorting as well as
// membership.
QStringList Names(const Outcome& outcome)
{
    return ColumnValues(outcome.rowset, QStringLiteral("FirstName"));
}

// The last names behind these first names are Admin, Hundred%, Manager, O'Brien and Tester. Tests
// that compare other columns of the full board use the same positions, for instance the fourth
// value for Rory.
const QStringList kStaffByLastName = {QStringLiteral("boss"), QStringLiteral("Pat"),
                                      QStringLiteral("sam"), QStringLiteral("Rory"),
                                      QStringLiteral("ann")};

} // namespace

// The board's procedures through the dispatcher, on both backends.
class BoardProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the one of the same name ending in _data, runs that first and
    // then repeats the test once for each row it added. Renaming one of the two without the other
    // leaves the test without its rows.
    void boardListsTheStaffOfTheSessionsOrganisation_data() { AddBackendRows(); }
    void boardListsTheStaffOfTheSessionsOrganisation();
    void boardNarrowsAndRefusesForeignKeys_data() { AddBackendRows(); }
    void boardNarrowsAndRefusesForeignKeys();
    void boardDatesAreInTheClientsZone_data() { AddBackendRows(); }
    void boardDatesAreInTheClientsZone();
    void friendsListIsTheSessionUsersOwn_data() { AddBackendRows(); }
    void friendsListIsTheSessionUsersOwn();
    void searchContacts_data();
    void searchContacts();
    void searchAllOrganisationsNeedsTheRight_data() { AddBackendRows(); }
    void searchAllOrganisationsNeedsTheRight();
    void searchMyCustomersGivesARowPerRepresentative_data() { AddBackendRows(); }
    void searchMyCustomersGivesARowPerRepresentative();
    void contactListOfStaffOrGuests_data() { AddBackendRows(); }
    void contactListOfStaffOrGuests();
    void resourceStatusesByType_data() { AddBackendRows(); }
    void resourceStatusesByType();
    void guestLogSearch_data();
    void guestLogSearch();
    void guestSignsOutOnlyWithTheRight_data() { AddBackendRows(); }
    void guestSignsOutOnlyWithTheRight();
    void guestUserIdIsUniqueAndNeedsTheRight_data() { AddBackendRows(); }
    void guestUserIdIsUniqueAndNeedsTheRight();
    void demoOrganisationShowsALivingBoard_data() { AddBackendRows(); }
    void demoOrganisationShowsALivingBoard();
    void demoGuestsSignedInTodayJustAfterMidnight_data() { AddBackendRows(); }
    void demoGuestsSignedInTodayJustAfterMidnight();
};

// Checks who is on the full board, which columns a row has and in what form groups are listed,
// then holds two other answers to the same column list.
void BoardProceduresTest::boardListsTheStaffOfTheSessionsOrganisation()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const Outcome outcome = server.Call(BoardOf(b.harbour, b.ann.userSys), token);
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    // No guest, no disabled contact, nobody of Elsewhere; by last name.
    QCOMPARE(Names(outcome), kStaffByLastName);
    // Kept for the two comparisons further down, which need the same columns in the same order,
    // while the loop below only asks that each named column is present.
    const QStringList columns = ColumnNames(outcome.rowset);
    for (const char* column : {"FirstName",
                               "LastName",
                               "ContactSys",
                               "UserSys",
                               "UserName",
                               "OrganizationSys",
                               "Ext",
                               "CustomerAccountName",
                               "AccountRepresentativeSys",
                               "GroupSysList",
                               "ToolTip",
                               "StatusSys",
                               "Status",
                               "ColorCode",
                               "Counter",
                               "ChatStatus",
                               "Comment",
                               "DateReturning",
                               "DateUpdated",
                               "MyFriend"})
        QVERIFY2(columns.contains(QLatin1StringView(column)), column);
    // Each group key is followed by a bar and a space, even when it is the only one: with Sales as
    // key 3 the text would be "3| ". Pat and ann are in Sales, and the other three have an empty
    // list.
    QCOMPARE(ColumnValues(outcome.rowset, QStringLiteral("GroupSysList")),
             QStringList({QString(), QStringLiteral("%1| ").arg(b.sales), QString(), QString(),
                          QStringLiteral("%1| ").arg(b.sales)}));
    // One home for the row's columns: a contact's own status answers the same ones.
    const Outcome own =
        server.Call(QStringLiteral("EXEC qv_GetContactStatus %1,0").arg(b.ann.contactSys), token);
    QCOMPARE(ColumnNames(own.rowset), columns);
    // An empty board still names its columns.
    Run(db, QStringLiteral("UPDATE contacts SET current_value = 0"));
    // Every contact is switched off first, ann included, while her token stays in use. A client
    // that builds its table from the column names can then do so with no rows to look at.
    QCOMPARE(ColumnNames(server.Call(BoardOf(b.harbour, b.ann.userSys), token).rowset), columns);
}

// Sends the filters one at a time by their place in the argument list, then puts a key of
// Elsewhere in each of four places and expects nothing back.
void BoardProceduresTest::boardNarrowsAndRefusesForeignKeys()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    // A refusal and a search without matches both come back as an empty list, so an outcome that
    // is no rowset at all gets a marker text of its own. Without it, the isEmpty checks below
    // would also pass on an error.
    const auto names = [&](const QString& arguments) {
        const Outcome outcome =
            server.Call(QStringLiteral("EXEC qv_GetUserStatuses ") + arguments, token);
        return outcome.kind == Outcome::Kind::Rowset ? Names(outcome)
                                                     : QStringList{QStringLiteral("<no rowset>")};
    };
    const QString org = QString::number(b.harbour);
    // Group filter: the two members of Sales, still in last-name order, Hundred% before Tester.
    QCOMPARE(
        names(QStringLiteral("%1,NULL,%2,%3,NULL,NULL,0").arg(b.sales).arg(org).arg(b.ann.userSys)),
        QStringList({QStringLiteral("Pat"), QStringLiteral("ann")}));
    // Contact filter with the user left NULL, which is accepted: the session already tells who is
    // asking.
    QCOMPARE(names(QStringLiteral("NULL,%1,%2,NULL,NULL,NULL,0").arg(b.rory.contactSys).arg(org)),
             QStringList{QStringLiteral("Rory")});
    // Location filter; only Pat was placed at Riverside.
    QCOMPARE(names(QStringLiteral("NULL,NULL,%1,NULL,%2,NULL,0").arg(org).arg(b.riverside)),
             QStringList{QStringLiteral("Pat")});
    // With the organisation NULL too, the answer is the same staff list, so the session's own
    // organisation is what fills the gap.
    QCOMPARE(names(QStringLiteral("NULL,NULL,NULL,NULL,NULL,NULL,0")), kStaffByLastName);
    // Keys of Elsewhere are refused: the refusal rowset has no rows.
    for (const QString& foreign :
         {QStringLiteral("NULL,NULL,%1,NULL,NULL,NULL,0").arg(b.elsewhere),
          QStringLiteral("%1,NULL,%2,NULL,NULL,NULL,0").arg(b.theirGroup).arg(org),
          QStringLiteral("NULL,%1,%2,NULL,NULL,NULL,0").arg(b.olga.contactSys).arg(org),
          QStringLiteral("NULL,NULL,%1,%2,NULL,NULL,0").arg(org).arg(b.olga.userSys)})
        QVERIFY2(names(foreign).isEmpty(), qPrintable(foreign));
    // Nothing without a session.
    QVERIFY(Names(server.Call(BoardOf(b.harbour, b.ann.userSys))).isEmpty());
}

// Follows one stored status through two procedures that treat its dates differently, with a bias
// that moves the times by a whole hour.
void BoardProceduresTest::boardDatesAreInTheClientsZone()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    ProcedureSettings settings;
    // Fixes the server's zone, so the expected times do not depend on the zone of the machine that
    // runs the test.
    settings.timeZone = QTimeZone::utc();
    TestDispatcher server(db, settings);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    // MIN picks one of the organisation's own statuses without the test having to know its key.
    // The marker %2 stands in two places and one arg call fills both.
    Run(db, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                           "status_sys, comment, date_returning, counter, date_updated) "
                           "SELECT %1, %2, MIN(status_sys), 'Back soon', '2024-03-05 14:00:00', 1, "
                           "'2024-03-05 12:00:00' FROM statuses WHERE organization_sys = %2")
                .arg(b.rory.contactSys)
                .arg(b.harbour));
    // Bias -60: the client is an hour ahead of universal time, and of this server.
    const Outcome board =
        server.Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,%1,%2,%3,NULL,NULL,-60")
                        .arg(b.rory.contactSys)
                        .arg(b.harbour)
                        .arg(b.ann.userSys),
                    token);
    // The bias is subtracted: 14:00 minus -60 minutes is 15:00. The text ends in Z although it now
    // holds the client's wall-clock time.
    QCOMPARE(FirstValue(board.rowset, QStringLiteral("DateReturning")),
             QStringLiteral("2024-03-05T15:00:00.000Z"));
    // On the board the time of the change is shifted as well, from 12:00 to 13:00.
    QCOMPARE(FirstValue(board.rowset, QStringLiteral("DateUpdated")),
             QStringLiteral("2024-03-05T13:00:00.000Z"));
    QCOMPARE(FirstValue(board.rowset, QStringLiteral("Comment")), QStringLiteral("Back soon"));
    QCOMPARE(FirstValue(board.rowset, QStringLiteral("Counter")), QStringLiteral("1"));
    // A contact's own status keeps the time of the change in the server's zone.
    const Outcome own = server.Call(
        QStringLiteral("EXEC qv_GetContactStatus %1,-60").arg(b.rory.contactSys), token);
    // The return time is shifted here just as on the board; only the time of the change differs
    // between the two procedures.
    QCOMPARE(FirstValue(own.rowset, QStringLiteral("DateReturning")),
             QStringLiteral("2024-03-05T15:00:00.000Z"));
    QCOMPARE(FirstValue(own.rowset, QStringLiteral("DateUpdated")),
             QStringLiteral("2024-03-05T12:00:00.000Z"));
    // A bias of 2000 minutes would be more than 33 hours, further than any time zone lies from
    // universal time. The answer has no rows, where a bias in range would have listed the staff.
    QVERIFY(server
                .Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,NULL,NULL,NULL,2000")
                          .arg(b.harbour),
                      token)
                .rowset.RecordCount() == 0);
}

// Two sessions work on the lists of two users, which shows that the token decides whose list may
// be read or changed, whatever user key the statement carries.
void BoardProceduresTest::friendsListIsTheSessionUsersOwn()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString boss = server.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    const auto call = [&](const QString& statement, const QString& token) {
        return server.Call(statement, token).rowset;
    };
    // Templates with the markers left open: each call below fills in the user key first, then the
    // contact or organisation key.
    const QString add = QStringLiteral("EXECUTE qv_MyFriendsAdd %1,%2");
    const QString friends = QStringLiteral("EXEC qv_GetMyFriendsList %1,%2, NULL,0");
    for (int i = 0; i < 2; ++i) // adding twice keeps one entry
        QCOMPARE(FirstValue(call(add.arg(b.ann.userSys).arg(b.rory.contactSys), ann),
                            QStringLiteral("Result")),
                 QStringLiteral("1"));
    QCOMPARE(ColumnValues(call(friends.arg(b.ann.userSys).arg(b.harbour), ann),
                          QStringLiteral("FirstName")),
             QStringList{QStringLiteral("Rory")});
    // The 1 stands in fourth place, which is Rory in the staff order.
    QCOMPARE(ColumnValues(call(BoardOf(b.harbour, b.ann.userSys), ann), QStringLiteral("MyFriend")),
             QStringList({"0", "0", "0", "1", "0"}));
    // The same board read by boss shows no friends, so the mark depends on who is asking and is
    // not stored with the contact.
    QCOMPARE(
        ColumnValues(call(BoardOf(b.harbour, b.boss.userSys), boss), QStringLiteral("MyFriend")),
        QStringList({"0", "0", "0", "0", "0"}));
    // Another user's list, and a friend of Elsewhere, are refused; boss has no friends.
    QCOMPARE(FirstValue(call(add.arg(b.boss.userSys).arg(b.pat.contactSys), ann),
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    QCOMPARE(FirstValue(call(add.arg(b.ann.userSys).arg(b.olga.contactSys), ann),
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    // The list asked for is ann's and does hold Rory at this point, so the zero rows come from
    // boss not being its owner. The next line asks for boss's own list, which is really empty.
    QCOMPARE(call(friends.arg(b.ann.userSys).arg(b.harbour), boss).RecordCount(), 0);
    QCOMPARE(call(friends.arg(b.boss.userSys).arg(b.harbour), boss).RecordCount(), 0);
    call(QStringLiteral("EXECUTE qv_MyFriendsRemove %1,%2")
             .arg(b.ann.userSys)
             .arg(b.rory.contactSys),
         ann);
    // Rory was added twice and removed once, so zero rows here also confirms that the second add
    // left no duplicate behind.
    QCOMPARE(call(friends.arg(b.ann.userSys).arg(b.harbour), ann).RecordCount(), 0);
}

// Builds its rows by hand because every case has to run on both backends: 15 cases make 30 rows,
// with the backend's name at the front of each tag.
void BoardProceduresTest::searchContacts_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("name");      // as the statement writes it, quoted
    QTest::addColumn<QString>("extension"); // likewise
    QTest::addColumn<QStringList>("found");
    // Sits exactly on the length limit: 1000 letters between the quotes are searched for, and one
    // letter more is refused. Neither finds anybody, so what the two rows check is that the answer
    // is still a rowset with its usual columns.
    const QString thousand = QStringLiteral("'") + QString(1000, u'a') + u'\'';
    // The texts are SQL literals, quotes included, so that a row can also send a bare NULL. A
    // doubled quote inside them stands for one: 'O''Brien' searches for O'Brien. The first names
    // in found are in last-name order.
    const struct {
        const char* tag;
        QString name;
        QString extension;
        QStringList found;
    } cases[] = {
        {"everyone", QStringLiteral("''"), QStringLiteral("''"), kStaffByLastName},
        {"part of a name, any case",
         QStringLiteral("'RO'"),
         QStringLiteral("''"),
         {QStringLiteral("Rory")}},
        {"a quote", QStringLiteral("'O''Brien'"), QStringLiteral("''"), {QStringLiteral("Rory")}},
        {"last, first",
         QStringLiteral("'o''brien, ro'"),
         QStringLiteral("''"),
         {QStringLiteral("Rory")}},
        {"first last", QStringLiteral("'pat hun'"), QStringLiteral("''"), {QStringLiteral("Pat")}},
        {"a percent sign is a letter",
         QStringLiteral("'%'"),
         QStringLiteral("''"),
         {QStringLiteral("Pat")}},
        {"an underscore is a letter", QStringLiteral("'_'"), QStringLiteral("''"), {}},
        {"an underscore in an extension",
         QStringLiteral("''"),
         QStringLiteral("'_'"),
         {QStringLiteral("Rory")}},
        {"name and extension both",
         QStringLiteral("'o'"),
         QStringLiteral("'2'"),
         {QStringLiteral("Rory")}},
        {"no match", QStringLiteral("'Nobody'"), QStringLiteral("''"), {}},
        {"quotes and a statement",
         QStringLiteral("'''; DELETE FROM contacts; --'"),
         QStringLiteral("''"),
         {}},
        {"a backslash", QStringLiteral("'\\'"), QStringLiteral("''"), {}},
        {"1,000 characters", thousand, QStringLiteral("''"), {}},
        {"1,001 characters: refused",
         QStringLiteral("'") + QString(1001, u'a') + u'\'',
         QStringLiteral("''"),
         {}},
        {"NULL", QStringLiteral("NULL"), QStringLiteral("NULL"), kStaffByLastName},
    };
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const auto& c : cases)
            QTest::addRow("%s %s", qPrintable(backend), c.tag)
                << backend << c.name << c.extension << c.found;
}

// Sends the text as it stands in the data row, so the dispatcher's own reading of quotes, NULL and
// semicolons is part of what is tested.
void BoardProceduresTest::searchContacts()
{
    QV_FETCH_BACKEND(db);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QStringList, found);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const Outcome outcome =
        server.Call(QStringLiteral("EXECUTE qv_SearchContacts %1,%2,%3,%4,-300, 0")
                        .arg(name)
                        .arg(b.harbour)
                        .arg(extension)
                        .arg(b.ann.userSys),
                    token);
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    // Checked for every row, so a search that finds nobody or is turned down must still name its
    // columns.
    QVERIFY(ColumnNames(outcome.rowset).contains(QStringLiteral("ContactSys")));
    QCOMPARE(Names(outcome), found);
    // Harbour has seven contacts, counting the disabled one and the guest, and Elsewhere has one.
    // The total must still be 8 after the case whose search text contains a DELETE statement,
    // which shows that it was treated as text.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM contacts")).Scalar().toInt(), 8);
}

// Repeats a search for the letter o while the settings change underneath it. The steps build on
// each other: every update stays in force for the checks that follow.
void BoardProceduresTest::searchAllOrganisationsNeedsTheRight()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString boss = server.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    // The user key is sent as 0 and the search still works, so the right to search everywhere
    // follows from the token. The last argument asks for all organisations when it is 1.
    const auto search = [&](const QString& token, int all) {
        return Names(server.Call(
            QStringLiteral("EXECUTE qv_SearchContacts 'o',%1,'',0,0, %2").arg(b.harbour).arg(all),
            token));
    };
    // The letter occurs in boss and in Rory O'Brien. Gone Tester has one too, but is disabled.
    const QStringList own = {QStringLiteral("boss"), QStringLiteral("Rory")};
    // olga Tester comes ahead of boss Admin, so the last name alone does not set the order here:
    // the rows of Elsewhere stand before those of Harbour.
    const QStringList all = {QStringLiteral("olga"), QStringLiteral("boss"),
                             QStringLiteral("Rory")};
    QCOMPARE(search(ann, 1), own); // no right: the own organisation only
    QCOMPARE(search(boss, 0), own);
    QCOMPARE(search(boss, 1), all);
    // Inserts the settings row or changes the one already there, so the test need not know whether
    // seeding made one. Both backends accept this form of upsert.
    Run(db,
        QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                       "search_all_organizations) VALUES (%1, 1) ON CONFLICT (organization_sys) "
                       "DO UPDATE SET search_all_organizations = 1")
            .arg(b.harbour));
    // With the setting on, ann finds olga without having gained any rights of her own.
    QCOMPARE(search(ann, 1), all);
    Run(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                           "hide_organization_from_search) VALUES (%1, 1) ON CONFLICT "
                           "(organization_sys) DO UPDATE SET hide_organization_from_search = 1")
                .arg(b.elsewhere));
    // Hiding Elsewhere outweighs the right: boss asks for everything and gets only Harbour.
    QCOMPARE(search(boss, 1), own);
    // A hosted server lets only its master administrators search everywhere.
    ProcedureSettings hosted;
    // The setting that allows the wide search stays on for Harbour, and the next line makes
    // Elsewhere visible again. The hosted mode is then the only thing left that can keep olga out
    // of the result.
    hosted.intranet = false;
    Run(db, QStringLiteral("UPDATE organization_settings SET hide_organization_from_search = 0"));
    // A second dispatcher over the same database, differing only in its settings; boss signs in
    // through it to get a token for it.
    TestDispatcher hostedServer(db, hosted);
    const QString hostedBoss = hostedServer.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    QCOMPARE(Names(hostedServer.Call(
                 QStringLiteral("EXECUTE qv_SearchContacts 'o',%1,'',0,0, 1").arg(b.harbour),
                 hostedBoss)),
             own);
}

// A contact who represents several accounts, and an account with several representatives, must
// each give one row per pairing. Two accounts of Harbour and one of Elsewhere cover both
// directions and the limit to the own organisation.
void BoardProceduresTest::searchMyCustomersGivesARowPerRepresentative()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const auto account = [&](int org, const QString& name) {
        return Insert(db, QStringLiteral("INSERT INTO accounts (organization_sys, account_name) "
                                         "VALUES (%1, '%2') RETURNING account_sys")
                              .arg(org)
                              .arg(name));
    };
    // Takes the organisation from the contact and not from the account, so callers have to pair an
    // account with a contact of the same organisation.
    const auto represent = [&](int accountSys, const SeededUser& who) {
        Run(db, QStringLiteral("INSERT INTO account_representatives (account_sys, contact_sys, "
                               "organization_sys) VALUES (%1, %2, %3)")
                    .arg(accountSys)
                    .arg(who.contactSys)
                    .arg(who.organizationSys));
    };
    const int baxter = account(b.harbour, QStringLiteral("Baxter & Sons"));
    represent(baxter, b.rory);
    represent(baxter, b.ann);
    represent(account(b.harbour, QStringLiteral("Northwind")), b.rory);
    represent(account(b.elsewhere, QStringLiteral("Baxter Elsewhere")), b.olga);
    // The name and customer texts come with their own quotes, as in the contact search. They are
    // filled in by one arg call, so a marker-like text in the first cannot be taken for the place
    // of the second.
    const auto search = [&](const QString& customer, const QString& name) {
        return server
            .Call(QStringLiteral("EXECUTE qv_SearchMyCustomers %1,%2,%3,'',%4,-300")
                      .arg(customer, name)
                      .arg(b.harbour)
                      .arg(b.ann.userSys),
                  token)
            .rowset;
    };
    // The text also occurs in Baxter Elsewhere, whose row for olga must not appear.
    const rowset::Recordset baxters = search(QStringLiteral("'bax'"), QStringLiteral("''"));
    QCOMPARE(ColumnValues(baxters, QStringLiteral("FirstName")),
             QStringList({QStringLiteral("Rory"), QStringLiteral("ann")}));
    QCOMPARE(ColumnValues(baxters, QStringLiteral("CustomerAccountName")),
             QStringList({QStringLiteral("Baxter & Sons"), QStringLiteral("Baxter & Sons")}));
    // Both rows carry the same account name, so the key of the pairing is what tells them apart.
    // It has to be positive and different in each.
    const QStringList keys = ColumnValues(baxters, QStringLiteral("AccountRepresentativeSys"));
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys[0] != keys[1] && keys[0].toInt() > 0 && keys[1].toInt() > 0);
    // The opposite direction: one person, two accounts, listed by account name.
    QCOMPARE(ColumnValues(search(QStringLiteral("''"), QStringLiteral("'rory'")),
                          QStringLiteral("CustomerAccountName")),
             QStringList({QStringLiteral("Baxter & Sons"), QStringLiteral("Northwind")}));
    // No account name contains a percent sign, so zero rows means it was not used as a wildcard.
    // The ampersand in the next line is matched as an ordinary character and finds both
    // representatives of Baxter & Sons.
    QCOMPARE(search(QStringLiteral("'%'"), QStringLiteral("''")).RecordCount(), 0);
    QCOMPARE(search(QStringLiteral("' & '"), QStringLiteral("''")).RecordCount(), 2);
    QCOMPARE(search(QStringLiteral("'Elsewhere'"), QStringLiteral("''")).RecordCount(), 0);
}

// Leaving out the guest argument gives the staff and setting it to 1 gives only guests, so the two
// lists never mix. The second call names its parameters, which checks that form of the statement
// as well.
void BoardProceduresTest::contactListOfStaffOrGuests()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    QCOMPARE(Names(server.Call(QStringLiteral("EXEC qv_GetContactList %1").arg(b.harbour), token)),
             kStaffByLastName);
    const Outcome guests =
        server.Call(QStringLiteral("EXECUTE qv_GetContactList @OrganizationSys = %1, @Guest = 1")
                        .arg(b.harbour),
                    token);
    QCOMPARE(Names(guests), QStringList{QStringLiteral("Gary")});
    QCOMPARE(FirstValue(guests.rowset, QStringLiteral("UserSys")),
             QString::number(b.guest.userSys));
    // A key of Elsewhere gives no rows, although olga is there to be listed.
    QCOMPARE(server.Call(QStringLiteral("EXEC qv_GetContactList %1").arg(b.elsewhere), token)
                 .rowset.RecordCount(),
             0);
}

// Checks the mixed list of types and resources first with the fixed flag alone, then again after
// bookings have been added around the present time.
void BoardProceduresTest::resourceStatusesByType()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const auto type = [&](int org, const QString& name) {
        return Insert(db, QStringLiteral("INSERT INTO resource_types (organization_sys, name) "
                                         "VALUES (%1, '%2') RETURNING resource_type_sys")
                              .arg(org)
                              .arg(name));
    };
    const auto resource = [&](int org, int typeSys, const QString& name, int unavailable) {
        Run(db, QStringLiteral("INSERT INTO resources (organization_sys, resource_type_sys, name, "
                               "unavailable) VALUES (%1, %2, '%3', %4)")
                    .arg(org)
                    .arg(typeSys)
                    .arg(name)
                    .arg(unavailable));
    };
    const int rooms = type(b.harbour, QStringLiteral("Rooms"));
    const int cars = type(b.harbour, QStringLiteral("Cars"));
    const int theirs = type(b.elsewhere, QStringLiteral("Boats"));
    resource(b.harbour, rooms, QStringLiteral("Quiet Room"), 0);
    resource(b.harbour, rooms, QStringLiteral("Board Room"), 1);
    resource(b.harbour, cars, QStringLiteral("Van"), 0);
    resource(b.elsewhere, theirs, QStringLiteral("Dinghy"), 0);
    // Turns each row into one short line so that order, kind and state can be compared together: T
    // marks a type, R a resource, and a set flag adds "(in use)". The three columns are read
    // separately and joined by position, so each must give one value per row.
    const auto statuses = [&](int typeSys) {
        const rowset::Recordset rows =
            server
                .Call(QStringLiteral("EXEC qv_GetResourceStatuses %1, %2")
                          .arg(b.harbour)
                          .arg(typeSys),
                      token)
                .rowset;
        QStringList lines;
        const QStringList names = ColumnValues(rows, QStringLiteral("ResourceName"));
        const QStringList kinds = ColumnValues(rows, QStringLiteral("blnResourceType"));
        const QStringList inUse = ColumnValues(rows, QStringLiteral("Unavailable"));
        for (int i = 0; i < names.size(); ++i)
            lines << (kinds[i] == u"1" ? QStringLiteral("T ") : QStringLiteral("R ")) + names[i] +
                         (inUse[i] == u"1" ? QStringLiteral(" (in use)") : QString());
        return lines;
    };
    // Type 0 means all types. Each type is followed by its resources, both levels sorted by name:
    // Cars with Van, then Rooms with Board Room before Quiet Room. Boats and Dinghy are missing
    // because they belong to Elsewhere.
    QCOMPARE(statuses(0),
             QStringList({"T Cars", "R Van", "T Rooms", "R Board Room (in use)", "R Quiet Room"}));
    // Asking for one type keeps its heading row as well.
    QCOMPARE(statuses(rooms), QStringList({"T Rooms", "R Board Room (in use)", "R Quiet Room"}));
    QCOMPARE(statuses(theirs), QStringList());

    // A booking spanning the server's now takes a resource; one that ended or is still to come
    // does not.
    const QDateTime now = Sql::WallClockNow(qvserver::ProcedureSettings{}.timeZone);
    // The hours are counted from now and may be negative: with now at 10:00, -1 and 1 give a
    // booking from 09:00 to 11:00. The resource is looked up by name, so names must be unique
    // across both organisations or one booking would take several.
    const auto book = [&](const QString& name, int fromHours, int toHours) {
        const int event = Insert(
            db, QStringLiteral("INSERT INTO events (organization_sys, start_date, end_date, "
                               "contact_sys, date_updated) VALUES (%1, '%2', '%3', %4, '%2') "
                               "RETURNING event_sys")
                    .arg(b.harbour)
                    .arg(Sql::DateTimeText(now.addSecs(fromHours * 3600)),
                         Sql::DateTimeText(now.addSecs(toHours * 3600)))
                    .arg(b.ann.contactSys));
        Run(db, QStringLiteral("INSERT INTO event_resources (event_sys, resource_sys, "
                               "organization_sys) SELECT %1, resource_sys, organization_sys "
                               "FROM resources WHERE name = '%2'")
                    .arg(event)
                    .arg(name));
    };
    book(QStringLiteral("Quiet Room"), -1, 1);
    // Together these two leave the Van free in the gap between them: one booking ended an hour ago
    // and the other starts in an hour. A check for any booking near now, or any on the same day,
    // would get this wrong.
    book(QStringLiteral("Van"), -2, -1);
    book(QStringLiteral("Van"), 1, 2);
    // Quiet Room is now in use through its booking alone, while Board Room still is through its
    // flag and has no booking.
    QCOMPARE(statuses(0), QStringList({"T Cars", "R Van", "T Rooms", "R Board Room (in use)",
                                       "R Quiet Room (in use)"}));
}

// Ten cases for each backend. The range is matched against the time of signing in: the closed
// visit ended on 5 March but began on the 4th, so the case for the 5th alone must not find it.
void BoardProceduresTest::guestLogSearch_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("visits"); // "in" and "out", newest first
    // The percent signs at either end are the client's wildcards, whereas an underscore between
    // them must be taken literally and match nothing. Filter 2 keeps guests still in and 3 those
    // signed out, while 0 and 1 let signed-out visits through too.
    const struct {
        const char* tag;
        const char* pattern;
        const char* first;
        const char* last;
        int filter;
        QStringList visits;
    } cases[] = {
        {"every name, two days", "%%", "20240304 00:00", "20240305 23:59", 1, {"in", "out"}},
        {"part of the name", "%gary gu%", "20240304 00:00", "20240305 23:59", 1, {"in", "out"}},
        {"no match", "%smith%", "20240304 00:00", "20240305 23:59", 1, {}},
        {"an underscore", "%_%", "20240304 00:00", "20240305 23:59", 1, {}},
        {"a quote", "%o'b%", "20240304 00:00", "20240305 23:59", 1, {}},
        {"still in", "%%", "20240304 00:00", "20240305 23:59", 2, {"in"}},
        {"signed out", "%%", "20240304 00:00", "20240305 23:59", 3, {"out"}},
        {"the last minute counts", "%%", "20240304 00:00", "20240304 23:59", 0, {"out"}},
        {"one day", "%%", "20240305 00:00", "20240305 23:59", 1, {"in"}},
        {"end before start", "%%", "20240305 00:00", "20240304 23:59", 1, {}},
    };
    // Quotes in the pattern are doubled here because the test puts it between quotes of its own:
    // %o'b% travels as '%o''b%'.
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")})
        for (const auto& c : cases)
            QTest::addRow("%s %s", qPrintable(backend), c.tag)
                << backend << QString::fromLatin1(c.pattern).replace(u'\'', QStringLiteral("''"))
                << QString::fromLatin1(c.first) << QString::fromLatin1(c.last) << c.filter
                << c.visits;
}

// Runs one search as ann, who has no special rights, so reading the log needs no more than a
// session.
void BoardProceduresTest::guestLogSearch()
{
    QV_FETCH_BACKEND(db);
    QFETCH(QString, pattern);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, filter);
    QFETCH(QStringList, visits);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const Outcome outcome =
        server.Call(QStringLiteral("EXEC qv_SearchGuests '%1', %2, '%3', '%4', %5")
                        .arg(pattern)
                        .arg(b.harbour)
                        .arg(first, last)
                        .arg(filter),
                    token);
    QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
    QStringList found;
    // Translates keys into the words of the data table. Any key other than that of the open visit
    // counts as out, which fits a seed that makes just these two visits.
    for (const QString& key : ColumnValues(outcome.rowset, QStringLiteral("GuestLogSys")))
        found << (key.toInt() == b.openVisit ? QStringLiteral("in") : QStringLiteral("out"));
    QCOMPARE(found, visits);
    // value(0) gives an empty string when the list is empty, where indexing would be out of range.
    // The check on the first row works because the newest visit comes first, and the open one is
    // the newer.
    if (visits.value(0) == u"in") {
        const rowset::Recordset& rows = outcome.rowset;
        QCOMPARE(FirstValue(rows, QStringLiteral("ContactName")), QStringLiteral("Gary Guest"));
        QCOMPARE(FirstValue(rows, QStringLiteral("CompanyName")), QStringLiteral("Acme"));
        // The visit stores only ann's contact key, so this full name has been looked up.
        QCOMPARE(FirstValue(rows, QStringLiteral("ToSeeName")), QStringLiteral("ann Tester"));
        QCOMPARE(FirstValue(rows, QStringLiteral("DateTimeIn")),
                 QStringLiteral("2024-03-05T09:30:00.000Z"));
        // A visit without a sign-out time does not come back empty: the client gets this date in
        // place of a null.
        QCOMPARE(FirstValue(rows, QStringLiteral("DateTimeOut")),
                 QStringLiteral("1900-01-01T00:00:00.000Z"));
        QCOMPARE(FirstValue(rows, QStringLiteral("UserSys")), QString::number(b.guest.userSys));
        QCOMPARE(FirstValue(rows, QStringLiteral("ContactSys")),
                 QString::number(b.guest.contactSys));
    }
    // Only when the closed visit stands alone is it the first row. Its free text has to come
    // through unchanged, as there is no contact to look up.
    if (visits == QStringList{QStringLiteral("out")})
        QCOMPARE(FirstValue(outcome.rowset, QStringLiteral("ToSeeName")),
                 QStringLiteral("Reception"));
}

// Turns down several sign-outs first and checks that nothing moved, then lets one succeed and
// follows its traces through the guest log, the current status and the status history.
void BoardProceduresTest::guestSignsOutOnlyWithTheRight()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString sam = server.SignIn(QStringLiteral("sam"), QStringLiteral("pw"));
    const QString markOut =
        QStringLiteral("EXEC qv_GuestLogin  @Action = 'OUT', @OrganizationSys = %1, "
                       "@UserSys = %2, @ContactSys = %3");
    // Counts open visits across the whole log. It starts at 1 from the seed, so a refused call
    // must leave it at 1 and the one that succeeds must bring it to 0.
    const auto stillIn = [&] {
        return Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM guest_log "
                                           "WHERE date_time_out IS NULL"))
            .Scalar()
            .toInt();
    };
    const auto result = [&](const QString& statement, const QString& token) {
        return FirstValue(server.Call(statement, token).rowset, QStringLiteral("Result"));
    };
    // Right guest, right organisation, but ann is in no rights group, so the answer is 0 and the
    // visit stays open.
    QCOMPARE(result(markOut.arg(b.harbour).arg(b.guest.userSys).arg(b.guest.contactSys), ann),
             QStringLiteral("0"));
    QCOMPARE(stillIn(), 1);
    // Staff are no guests; a guest of another organisation is refused.
    QCOMPARE(result(markOut.arg(b.harbour).arg(b.rory.userSys).arg(b.rory.contactSys), sam),
             QStringLiteral("0"));
    QCOMPARE(result(markOut.arg(b.harbour).arg(0).arg(b.olga.contactSys), sam),
             QStringLiteral("0"));
    QCOMPARE(result(QStringLiteral("EXEC qv_GuestLogin @Action = 'IN', @OrganizationSys = %1, "
                                   "@UserSys = %2, @ContactSys = %3")
                        .arg(b.harbour)
                        .arg(b.guest.userSys)
                        .arg(b.guest.contactSys),
                    sam),
             QStringLiteral("0"));
    // The status the guest signed in with, with a comment and a place, gives way to Out.
    Run(db, QStringLiteral("INSERT INTO contact_statuses (contact_sys, organization_sys, "
                           "status_sys, comment, organization_location_sys, date_updated) "
                           "SELECT %1, %2, MIN(status_sys), 'Visiting ann', %3, "
                           "'2024-03-05 09:30:00' FROM statuses WHERE organization_sys = %2")
                .arg(b.guest.contactSys)
                .arg(b.harbour)
                .arg(b.riverside));
    // By the user alone (ContactSys sent as 0).
    QCOMPARE(result(markOut.arg(b.harbour).arg(b.guest.userSys).arg(0), sam), QStringLiteral("1"));
    QCOMPARE(stillIn(), 0);
    // Reads the table directly, because the point is what was stored: the old comment and place
    // must be gone and sam recorded as the one who made the change.
    Sql current(db.Db(), QStringLiteral("SELECT comment, organization_location_sys, "
                                        "updated_by_user_sys FROM contact_statuses "
                                        "WHERE contact_sys = %1")
                             .arg(b.guest.contactSys));
    current.Exec();
    QVERIFY(current.Next());
    // An empty QString equals a null one, so this passes for an empty comment as well as for a
    // NULL. The place on the next line has to be a real NULL.
    QCOMPARE(current.Value(0).toString(), QString());
    QVERIFY(current.Value(1).isNull());
    QCOMPARE(current.Value(2).toInt(), b.sam.userSys);
    // The history row names both the user and the session behind the change.
    Sql history(db.Db(), QStringLiteral("SELECT comment, changed_by_user_sys, session_sys "
                                        "FROM status_history WHERE contact_sys = %1")
                             .arg(b.guest.contactSys));
    history.Exec();
    QVERIFY(history.Next());
    QCOMPARE(history.Value(0).toString(), QString());
    QCOMPARE(history.Value(1).toInt(), b.sam.userSys);
    QVERIFY(!history.Value(2).isNull());
    // Uses ann's token again: she may read the log although she may not sign anybody out. Filter 3
    // now finds two visits, because the one that was open has been closed. QString's arg leaves
    // the doubled percent sign as it is.
    const Outcome log = server.Call(
        QStringLiteral("EXEC qv_SearchGuests '%%', %1, '20240301 00:00', '20990101 00:00', 3")
            .arg(b.harbour),
        ann);
    QCOMPARE(log.rowset.RecordCount(), 2);
    QCOMPARE(FirstValue(log.rowset, QStringLiteral("CurrentStatusName")),
             QStringLiteral("Status 2"));
    // The first row is the newer visit, the one just signed out, so it must no longer carry the
    // date that stands for a missing time.
    QVERIFY(FirstValue(log.rowset, QStringLiteral("DateTimeOut")) !=
            QStringLiteral("1900-01-01T00:00:00.000Z"));
    // Exactly one history row for the whole test, so the refused attempts on this guest wrote
    // none.
    QCOMPARE(
        Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM status_history WHERE contact_sys = %1")
                         .arg(b.guest.contactSys))
            .Scalar()
            .toInt(),
        1);
}

// Walks through the answers an ID change can give. The steps depend on their order: the guest has
// to hold G-1 before boss tries to give the same ID to Rory, and loses it again in the length
// checks.
void BoardProceduresTest::guestUserIdIsUniqueAndNeedsTheRight()
{
    QV_FETCH_BACKEND(db);
    const Board b = Seed(db);
    TestDispatcher server(db);
    const QString ann = server.SignIn(QStringLiteral("ann"), QStringLiteral("pw"));
    const QString sam = server.SignIn(QStringLiteral("sam"), QStringLiteral("pw"));
    const QString boss = server.SignIn(QStringLiteral("boss"), QStringLiteral("pw"));
    // Joins the two result columns into one text. 0/1 means the ID was stored, 1/0 that one other
    // user already holds it, and 0/0 that the change was turned down for another reason.
    const auto assign = [&](const QString& token, int userSys, const QString& id) {
        const rowset::Recordset rows =
            server.Call(QStringLiteral("EXEC qv_UpdateUserID %1, '%2'").arg(userSys).arg(id), token)
                .rowset;
        return FirstValue(rows, QStringLiteral("UserCount")) + u'/' +
               FirstValue(rows, QStringLiteral("UserUpdated"));
    };
    const auto idOf = [&](int userSys) {
        return Sql(db.Db(),
                   QStringLiteral("SELECT user_id FROM users WHERE user_sys = %1").arg(userSys))
            .Scalar()
            .toString();
    };
    QCOMPARE(assign(ann, b.guest.userSys, QStringLiteral("G-1")), QStringLiteral("0/0"));
    // The ID is sent with a space on either side and stored without them, as the next line shows.
    // Untrimmed, it would not collide with the plain G-1 that boss tries later.
    QCOMPARE(assign(sam, b.guest.userSys, QStringLiteral(" G-1 ")), QStringLiteral("0/1"));
    QCOMPARE(idOf(b.guest.userSys), QStringLiteral("G-1"));
    // Staff IDs only for administrators; an ID held by another user is refused.
    QCOMPARE(assign(sam, b.rory.userSys, QStringLiteral("R-1")), QStringLiteral("0/0"));
    QCOMPARE(assign(boss, b.rory.userSys, QStringLiteral("G-1")), QStringLiteral("1/0"));
    QCOMPARE(assign(boss, b.rory.userSys, QStringLiteral("R-1")), QStringLiteral("0/1"));
    // Being an administrator of Harbour gives boss no say over a user of Elsewhere.
    QCOMPARE(assign(boss, b.olga.userSys, QStringLiteral("O-1")), QStringLiteral("0/0"));
    // Thirty characters is the longest ID accepted. The attempt with 31 is refused outright and
    // not cut short, which is why the ID read afterwards is still the thirty x's.
    QCOMPARE(assign(sam, b.guest.userSys, QString(30, u'x')), QStringLiteral("0/1"));
    QCOMPARE(assign(sam, b.guest.userSys, QString(31, u'y')), QStringLiteral("0/0"));
    QCOMPARE(idOf(b.guest.userSys), QString(30, u'x'));
    // Clears the ID by a named flag, with no new ID in the statement. The same right that let sam
    // set a guest's ID lets him remove it.
    server.Call(
        QStringLiteral("EXEC qv_UpdateUserID @UserSys = %1, @ResetID = 1").arg(b.guest.userSys),
        sam);
    QVERIFY(idOf(b.guest.userSys).isEmpty());
}

// Creates the demo data for a fixed morning and reads it back through the procedures a client
// would use. Several checks are lower bounds, so the demo can grow without breaking them, but the
// staff count, the friends and the guests still in must match exactly.
void BoardProceduresTest::demoOrganisationShowsALivingBoard()
{
    QV_FETCH_BACKEND(db);
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
    const DemoResult demo =
        EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now);
    QVERIFY(demo.created);
    TestDispatcher server(db);
    const QString token = server.SignIn(demo.adminUserName, QStringLiteral("demo-pw"));
    QVERIFY(!token.isEmpty());
    // No organisation is named in the query, so this relies on the demo's being the one that a
    // plain read returns.
    const int org =
        Sql(db.Db(), QStringLiteral("SELECT organization_sys FROM organizations")).Scalar().toInt();
    const rowset::Recordset board =
        server
            .Call(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,NULL,NULL,NULL,0").arg(org),
                  token)
            .rowset;
    QCOMPARE(board.RecordCount(), demo.staff + 1);
    const QStringList statuses = ColumnValues(board, QStringLiteral("Status"));
    // Putting the names in a set counts different statuses, so a board where everyone shares one
    // status fails however many rows it has.
    QVERIFY(QSet<QString>(statuses.begin(), statuses.end()).size() >= 8);
    QVERIFY(ColumnValues(board, QStringLiteral("Counter")).count(QStringLiteral("1")) >= 5);
    // Counts the empty names: fewer of them than rows means that at least one contact shows a
    // customer account.
    QVERIFY(ColumnValues(board, QStringLiteral("CustomerAccountName")).count(QString()) <
            board.RecordCount());
    const QStringList groupLists = ColumnValues(board, QStringLiteral("GroupSysList"));
    // Each group key in the list is followed by one bar, so two bars mean that somebody belongs to
    // two groups.
    QVERIFY(std::any_of(groupLists.begin(), groupLists.end(),
                        [](const QString& list) { return list.count(u'|') == 2; }));
    QCOMPARE(server
                 .Call(QStringLiteral("EXEC qv_GetMyFriendsList %1,%2, NULL,0")
                           .arg(Sql(db.Db(), QStringLiteral("SELECT user_sys FROM users "
                                                            "WHERE user_name = 'admin'"))
                                    .Scalar()
                                    .toInt())
                           .arg(org),
                       token)
                 .rowset.RecordCount(),
             3);
    // Filter 2 over 5 March, the day given to EnsureDemoData, so these are the guests who signed
    // in that day and have not left.
    const rowset::Recordset guests =
        server
            .Call(QStringLiteral("EXEC qv_SearchGuests '%%', %1, '20240305 00:00', "
                                 "'20240305 23:59', 2")
                      .arg(org),
                  token)
            .rowset;
    QCOMPARE(guests.RecordCount(), 2);
    QVERIFY(
        ColumnValues(
            server.Call(QStringLiteral("EXEC qv_GetResourceStatuses %1, 0").arg(org), token).rowset,
            QStringLiteral("Unavailable"))
            .contains(QStringLiteral("1")));
    QVERIFY(server
                .Call(QStringLiteral("EXECUTE qv_SearchMyCustomers 'Baxter','',%1,'',0,0").arg(org),
                      token)
                .rowset.RecordCount() >= 2);
}

// At 00:20 there is little of the day behind the clock: a visit placed an hour before now would
// have begun at 23:20 the day before. The demo has to keep its visits within the day even then.
void BoardProceduresTest::demoGuestsSignedInTodayJustAfterMidnight()
{
    QV_FETCH_BACKEND(db);
    const QDate day(2024, 3, 5);
    QVERIFY(EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"),
                           QDateTime(day, QTime(0, 20), Qt::UTC))
                .created);
    // Makes sure there are visits to look at, as the count of zero below would also be true of an
    // empty log.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM guest_log")).Scalar().toInt(), 3);
    // The name :day stands twice in the statement and is bound once. For a guest still in,
    // comparing the NULL sign-out time is not true, so such a row is judged by its sign-in time
    // alone.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM guest_log WHERE date_time_in < "
                                         ":day OR date_time_out < :day"))
                 .Bind(QStringLiteral("day"), QDateTime(day, QTime(0, 0), Qt::UTC))
                 .Scalar()
                 .toInt(),
             0);
}

// Runs the tests without a GUI application, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp file, so the code that moc generates for it has to be included after it, or
// the test would not link.
QTEST_GUILESS_MAIN(BoardProceduresTest)
#include "test_board_procedures.moc"
