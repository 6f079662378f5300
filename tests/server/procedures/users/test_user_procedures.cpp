/*
 * Drives the user administration statements through a TestDispatcher on a seeded test database,
 * and checks both the answers and what was stored. Each test builds a fresh Fixture with two
 * organisations, whose Rows sends a statement under a session token; the token decides who acts,
 * whatever acting user the statement names. UserForm builds the long positional add and update
 * statements. Refusals are backed by direct queries or sign-ins that show nothing changed. Steps
 * inside a test build on each other, so their order matters.
 */
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// The edit panel's fields, written into qv_InsertUpdateUser as the administration window
// writes them (every text quoted, empty ones as '').
struct UserForm {
    // Fields left unset are sent as '' rather than left out, so an update rewrites the whole
    // record from the form. The password is the exception: an empty one in an update keeps the
    // stored password.
    QString userName, password, firstName, lastName;
    QString position, phone, fax, cell, ext;
    QString email = QStringLiteral("someone@harbour.test");
    QString pager, homePhone, homeAddress, homeFax, homeEmail, homeCity, homeState, homeZip;
    QString msn, aim, userID, userPIN, comment;
    QString enabled = QStringLiteral("1");
    QString showHome = QStringLiteral("0");
    QString guest = QStringLiteral("0");
    // Holds SQL text, not a value to quote: Update pastes it in as it stands, so it must be NULL
    // or a bare number such as 1.
    QString carrier = QStringLiteral("NULL");

    // Builds the run of 23 values that the add and the update share: the organisation's key,
    // unquoted, then 22 quoted texts.
    QString Values(int org) const
    {
        // The order here is the order of the positional arguments. Moving or inserting a field
        // would shift the ones after it into the wrong parameters, without a compile error. The
        // enabled flag must stay last, since the acting user's key follows it directly.
        const QStringList texts = {firstName, lastName, position,  phone,     fax,         cell,
                                   ext,       email,    pager,     homePhone, homeAddress, homeFax,
                                   homeEmail, homeCity, homeState, homeZip,   msn,         aim,
                                   userID,    userPIN,  comment,   enabled};
        QStringList quoted;
        for (const QString& text : texts)
            quoted << SqlQuoted(text);
        return QString::number(org) + u',' + quoted.join(u',');
    }
    // The add: 32 values, the keys NULL.
    QString Add(int org, int actor) const
    {
        // 4 leading values, 23 from Values and 5 trailing ones make the 32. The texts go through
        // one arg call with several arguments, which fills the placeholders in a single pass, so a
        // "%1" typed into a name or password would not be replaced by a later argument.
        return QStringLiteral("EXEC qv_InsertUpdateUser NULL,%1,%2,NULL,%3,%4,0, %5,0, 0")
            .arg(SqlQuoted(userName), SqlQuoted(password), Values(org), QString::number(actor),
                 SqlQuoted(showHome));
    }
    // The update: 35 values, with the keys, the guest flag and the carrier.
    QString Update(int userSys, int contactSys, int org, int actor) const
    {
        // 4 leading values, 23 from Values and 8 trailing ones make the 35. Unlike the add, both
        // keys are given here, and the tail carries the guest flag quoted and the carrier
        // unquoted.
        return QStringLiteral(
                   "EXEC qv_InsertUpdateUser %1,%2,%3,%4,%5,%6,0, %7,0, %8, NULL, NULL, %9")
            .arg(QString::number(userSys), SqlQuoted(userName), SqlQuoted(password),
                 QString::number(contactSys), Values(org), QString::number(actor),
                 SqlQuoted(showHome), SqlQuoted(guest), carrier);
    }
};

// Two organisations. Harbour: ann administers (without the master administrator's right), mia
// is a master administrator, bob is staff with no rights; two locations, two groups. Ferry:
// zed administers, yan is staff.
struct Fixture {
    // The order is fixed by the data: organisations first, because users, locations and groups
    // need their keys, and sign-ins last, because they need the seeded users and passwords. The
    // Fixture keeps a reference to the database, so the database must outlive it.
    explicit Fixture(TestDatabase& database) : db(database), calls(database)
    {
        const QSqlDatabase c = db.Db();
        org = SeedOrganization(c, QStringLiteral("Harbour"));
        otherOrg = SeedOrganization(c, QStringLiteral("Ferry"));
        ann = SeedUser(c, org, QStringLiteral("ann"), QStringLiteral("pw-Ann1"),
                       {rights::groups::Administrators}, QStringLiteral("Archer"));
        mia = SeedUser(c, org, QStringLiteral("mia"), QStringLiteral("pw-Mia1"),
                       {rights::groups::MasterAdministrators}, QStringLiteral("Moss"));
        bob = SeedUser(c, org, QStringLiteral("bob"), QStringLiteral("pw-Bob1"), {},
                       QStringLiteral("Baker"));
        // zed and yan get no session token; they are there as targets whose keys belong to the
        // other organisation.
        zed = SeedUser(c, otherOrg, QStringLiteral("zed"), QStringLiteral("pw-Zed1"),
                       {rights::groups::Administrators});
        yan = SeedUser(c, otherOrg, QStringLiteral("yan"), QStringLiteral("pw-Yan1"));
        // Gives Harbour "Site 0" and "Site 1" and "Team 0" and "Team 1", so index and name agree
        // when a test compares a list with the expected text.
        for (int i = 0; i < 2; ++i) {
            location[i] = Insert(QStringLiteral("INSERT INTO organization_locations "
                                                "(organization_sys, location_name) VALUES "
                                                "(:org, :name) RETURNING "
                                                "organization_location_sys"),
                                 org, QStringLiteral("Site %1").arg(i));
            group[i] = Insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                             "name) VALUES (:org, :name) RETURNING group_sys"),
                              org, QStringLiteral("Team %1").arg(i));
        }
        otherLocation = Insert(QStringLiteral("INSERT INTO organization_locations "
                                              "(organization_sys, location_name) VALUES "
                                              "(:org, :name) RETURNING organization_location_sys"),
                               otherOrg, QStringLiteral("Pier"));
        otherGroup = Insert(QStringLiteral("INSERT INTO organization_groups (organization_sys, "
                                           "name) VALUES (:org, :name) RETURNING group_sys"),
                            otherOrg, QStringLiteral("Deck"));
        annToken = calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1"));
        miaToken = calls.SignIn(QStringLiteral("mia"), QStringLiteral("pw-Mia1"));
        bobToken = calls.SignIn(QStringLiteral("bob"), QStringLiteral("pw-Bob1"));
    }

    // Works for statements that use exactly the parameters :org and :name and return the new key
    // through RETURNING, which Scalar then reads as the first value of the row.
    int Insert(const QString& sql, int organization, const QString& name)
    {
        return Sql(db.Db(), sql)
            .Bind(QStringLiteral("org"), organization)
            .Bind(QStringLiteral("name"), name)
            .Scalar()
            .toInt();
    }

    // Queries the database directly, past the dispatcher and its rights checks, so a test can see
    // what is stored whoever is signed in. The statement must contain :key, since it is bound on
    // each call. The QVariant is handed back unconverted so that a caller can tell NULL from 0 or
    // an empty text.
    QVariant Scalar(const QString& sql, int key)
    {
        return Sql(db.Db(), sql).Bind(QStringLiteral("key"), key).Scalar();
    }

    // Sends the statement as the user who owns the token. To repeat a call as somebody else, a
    // test changes only the token.
    rowset::Recordset Rows(const QString& statement, const QString& token)
    {
        return calls.Call(statement, token).rowset;
    }

    // Whether the session is live: only a live one gets a chat ticket.
    bool Live(const QString& token)
    {
        // FirstValue reports an answer without rows as "<no row>", so a refused ticket is
        // recognised by that text and not by an empty value.
        return FirstValue(Rows(QStringLiteral("EXEC qv_GetChatTicket"), token),
                          QStringLiteral("ChatTicket")) != u"<no row>";
    }

    // Returns the user names joined by commas in the order the server gave them, so one comparison
    // checks both who is listed and how they are sorted. The contact and search arguments are
    // pasted in as SQL text: a search must bring its own quotes, as in "'BAK'", while NULL and -1
    // go bare. The organisation is Harbour in each call.
    QString List(const QString& token, const QString& contact = QStringLiteral("-1"),
                 const QString& search = QStringLiteral("NULL"), int enabledOnly = 1,
                 int guests = 0)
    {
        const rowset::Recordset rows =
            Rows(QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = %2, "
                                "@SearchName = %3, @CurrentValue = %4, @blnGuest = %5")
                     .arg(QString::number(org), contact, search, QString::number(enabledOnly),
                          QString::number(guests)),
                 token);
        return ColumnValues(rows, QStringLiteral("UserName")).join(u',');
    }

    // Declared before the dispatcher and in the order the constructor initialises them; both refer
    // to the same database, so direct queries see what the statements wrote.
    TestDatabase& db;
    TestDispatcher calls;
    int org = 0, otherOrg = 0;
    int location[2] = {}, group[2] = {};
    int otherLocation = 0, otherGroup = 0;
    SeededUser ann, mia, bob, zed, yan;
    QString annToken, miaToken, bobToken;
};

} // namespace

// Each test has a _data partner that adds the backend rows, and Qt Test runs the test once for
// each row. QV_FETCH_BACKEND then provides the database of the current row. A new test needs both
// slots, with the same name before "_data".
class UserProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void anAddedUserSignsInAndIsEditedDisabledAndEnabled_data() { AddBackendRows(); }
    void anAddedUserSignsInAndIsEditedDisabledAndEnabled();
    void theListSearchesFiltersAndSorts_data() { AddBackendRows(); }
    void theListSearchesFiltersAndSorts();
    void theExistenceCheckLooksAtOtherUsersOnly_data() { AddBackendRows(); }
    void theExistenceCheckLooksAtOtherUsersOnly();
    void membershipsChangeAtOnce_data() { AddBackendRows(); }
    void membershipsChangeAtOnce();
    void securityGroupsNeedTheRightsTheyCarry_data() { AddBackendRows(); }
    void securityGroupsNeedTheRightsTheyCarry();
    void aNonAdministratorsCraftedCallsAreRefused_data() { AddBackendRows(); }
    void aNonAdministratorsCraftedCallsAreRefused();
    void anotherOrganisationsKeysAreRefused_data() { AddBackendRows(); }
    void anotherOrganisationsKeysAreRefused();
    void myInfoChangesOnlyWhatItsOwnerMay_data() { AddBackendRows(); }
    void myInfoChangesOnlyWhatItsOwnerMay();
    void noAnswerOrLogLineHoldsThePassword_data() { AddBackendRows(); }
    void noAnswerOrLogLineHoldsThePassword();
};

// Follows one user through add, edit, password change, disabling and enabling. The same form
// object is changed and sent again along the way, and the keys answered by the add are used in the
// statements after it.
void UserProceduresTest::anAddedUserSignsInAndIsEditedDisabledAndEnabled()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    UserForm form;
    form.userName = QStringLiteral("Nora");
    form.password = QStringLiteral("Tide-42 x");
    form.firstName = QStringLiteral("Nora");
    form.lastName = QStringLiteral("O'Neil");
    form.userID = QStringLiteral("N-7");
    form.comment = QStringLiteral("Mornings only");
    form.showHome = QStringLiteral("1");

    // The add as the window checks and sends it.
    const rowset::Recordset check = f.Rows(
        QStringLiteral("EXEC qv_CheckUserExists %1,'Nora',NULL,'N-7',TRUE,'Tide-42 x'").arg(f.org),
        f.annToken);
    // "0" means free. The User ID and the user name are answered separately, so a window can tell
    // which of the two is taken.
    QCOMPARE(FirstValue(check, QStringLiteral("UserIDExists")), QStringLiteral("0"));
    QCOMPARE(FirstValue(check, QStringLiteral("UserExists")), QStringLiteral("0"));
    const QString add = form.Add(f.org, f.ann.userSys);
    // Pins the end of the statement: the comment, the enabled flag '1', ann's key as the acting
    // user, 0, the show-home flag '1', then 0 and 0. A slip in the positional order of UserForm
    // shows up here rather than as a puzzling stored value.
    QVERIFY(add.endsWith(QStringLiteral(",'Mornings only','1',%1,0, '1',0, 0").arg(f.ann.userSys)));
    const rowset::Recordset added = f.Rows(add, f.annToken);
    QCOMPARE(FirstValue(added, QStringLiteral("Success")), QStringLiteral("1"));
    const int userSys = FirstValue(added, QStringLiteral("UserSys")).toInt();
    const int contactSys = FirstValue(added, QStringLiteral("ContactSys")).toInt();
    // toInt gives 0 for text that is not a number, so this also catches an answer with no row or
    // no key.
    QVERIFY(userSys > 0 && contactSys > 0);

    // Listed with what was sent; the password signs in (the window trims nothing more).
    const rowset::Recordset listed =
        f.Rows(QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = %2, "
                              "@SearchName = NULL, @CurrentValue = 1, @blnGuest = 0")
                   .arg(f.org)
                   .arg(contactSys),
               f.annToken);
    QCOMPARE(listed.RecordCount(), 1);
    // The apostrophe has to survive the quoting in the statement and come back as a single
    // character.
    QCOMPARE(FirstValue(listed, QStringLiteral("LastName")), QStringLiteral("O'Neil"));
    QCOMPARE(FirstValue(listed, QStringLiteral("UserID")), QStringLiteral("N-7"));
    QCOMPARE(FirstValue(listed, QStringLiteral("StaticComment")), QStringLiteral("Mornings only"));
    QCOMPARE(FirstValue(listed, QStringLiteral("ShowHomeInfo")), QStringLiteral("1"));
    QCOMPARE(FirstValue(listed, QStringLiteral("Guest")), QStringLiteral("0"));
    QCOMPARE(FirstValue(listed, QStringLiteral("UserSys")).toInt(), userSys);
    // Compares whole column names, ignoring case. The password test further down is stricter and
    // looks for the word inside longer column names too.
    QVERIFY(!ColumnNames(listed).contains(QStringLiteral("Password"), Qt::CaseInsensitive));
    // The name was stored as "Nora" and is typed here as "nora": sign-in ignores case in the name.
    const QString session = f.calls.SignIn(QStringLiteral("nora"), QStringLiteral("Tide-42 x"));
    QVERIFY(!session.isEmpty());
    // "Tide-42" is the password up to its space. It must fail, which shows that the text after the
    // space was stored and is compared as well.
    QVERIFY(f.calls.SignIn(QStringLiteral("nora"), QStringLiteral("Tide-42")).isEmpty());
    // The board shows the new user.
    const QString board = QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                              .arg(f.org)
                              .arg(f.ann.userSys);
    QVERIFY(ColumnValues(f.Rows(board, f.annToken), QStringLiteral("UserName"))
                .contains(QStringLiteral("Nora")));

    // An update with both password boxes empty keeps the password; the carrier is stored.
    form.password.clear();
    // The other fields keep their values from the add and are sent again, because the update
    // carries the full record.
    form.position = QStringLiteral("Pilot");
    form.carrier = QStringLiteral("1");
    const QString update = form.Update(userSys, contactSys, f.org, f.ann.userSys);
    // Traced from the end: carrier 1 without quotes, two NULLs, the guest flag '0', a 0, the
    // show-home flag '1' and a 0 that follows the acting user's key.
    QVERIFY(update.endsWith(QStringLiteral(",0, '1',0, '0', NULL, NULL, 1")));
    QCOMPARE(FirstValue(f.Rows(update, f.annToken), QStringLiteral("Success")),
             QStringLiteral("1"));
    QVERIFY(!f.calls.SignIn(QStringLiteral("Nora"), QStringLiteral("Tide-42 x")).isEmpty());
    const rowset::Recordset edited =
        f.Rows(QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = %2, "
                              "@SearchName = NULL, @CurrentValue = 1, @blnGuest = 0")
                   .arg(f.org)
                   .arg(contactSys),
               f.annToken);
    QCOMPARE(FirstValue(edited, QStringLiteral("Position")), QStringLiteral("Pilot"));
    QCOMPARE(FirstValue(edited, QStringLiteral("MobileCarrierSys")), QStringLiteral("1"));
    // A new password replaces the old one.
    form.password = QStringLiteral("Ebb-9");
    QCOMPARE(FirstValue(f.Rows(form.Update(userSys, contactSys, f.org, f.ann.userSys), f.annToken),
                        QStringLiteral("Success")),
             QStringLiteral("1"));
    QVERIFY(f.calls.SignIn(QStringLiteral("Nora"), QStringLiteral("Tide-42 x")).isEmpty());
    // This session is opened after the last password change, so when it ends further down, the
    // disabling is what ended it. It is first checked to be live, otherwise finding it dead would
    // prove nothing.
    const QString again = f.calls.SignIn(QStringLiteral("Nora"), QStringLiteral("Ebb-9"));
    QVERIFY(!again.isEmpty());

    // Disabled: the session ends, sign-in is refused, the board and the enabled list drop it.
    QVERIFY(f.Live(again));
    const rowset::Recordset disabled = f.Rows(QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
                                                  .arg(userSys)
                                                  .arg(contactSys)
                                                  .arg(f.org)
                                                  .arg(f.ann.userSys),
                                              f.annToken);
    // Without a fifth argument qv_UsersRemove disables. The row stays in the table, which is why
    // the list without the enabled filter still finds her below and the same procedure can enable
    // her again.
    QCOMPARE(FirstValue(disabled, QStringLiteral("Success")), QStringLiteral("1"));
    QVERIFY(!f.Live(again));
    QVERIFY(f.calls.SignIn(QStringLiteral("Nora"), QStringLiteral("Ebb-9")).isEmpty());
    QVERIFY(!ColumnValues(f.Rows(board, f.annToken), QStringLiteral("UserName"))
                 .contains(QStringLiteral("Nora")));
    // List gives one joined string, so this looks for "Nora" as part of it. The board check above
    // compares whole values in a list instead.
    QVERIFY(!f.List(f.annToken).contains(QStringLiteral("Nora")));
    QVERIFY(f.List(f.annToken, QStringLiteral("-1"), QStringLiteral("NULL"), 0)
                .contains(QStringLiteral("Nora")));

    // Enabled again after the check the window sends (its own key, the User ID as text).
    const rowset::Recordset enableCheck =
        f.Rows(QStringLiteral("EXEC qv_CheckUserExists %1, 'Nora', %2, 'N-7', TRUE, ''")
                   .arg(f.org)
                   .arg(userSys),
               f.annToken);
    // The third argument is her own key, which leaves her own row out of the comparison. Her name
    // and User ID are therefore no conflict with themselves.
    QCOMPARE(FirstValue(enableCheck, QStringLiteral("UserIDExists")), QStringLiteral("0"));
    QCOMPARE(FirstValue(enableCheck, QStringLiteral("UserExists")), QStringLiteral("0"));
    QCOMPARE(FirstValue(f.Rows(QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4,'Enable'")
                                   .arg(userSys)
                                   .arg(contactSys)
                                   .arg(f.org)
                                   .arg(f.ann.userSys),
                               f.annToken),
                        QStringLiteral("Success")),
             QStringLiteral("1"));
    // The password set before the disabling still works, so enabling does not ask for a new one.
    QVERIFY(!f.calls.SignIn(QStringLiteral("Nora"), QStringLiteral("Ebb-9")).isEmpty());
    // The session that ended stays ended.
    QVERIFY(!f.Live(again));

    // The import's named form adds too, the new keys -1, and answers both keys.
    const rowset::Recordset imported = f.Rows(
        QStringLiteral("EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = 'omar', "
                       "@strPassword = 'Omar-1', @lngContactSys = -1, @strOrganizationSys = %1, "
                       "@strFirstName = 'Omar', @strLastName = 'Ode', @strPosition = '', "
                       "@strPhone = '', @strFax = '', @strCell = '', @strExt = '', "
                       "@strEmailAddress = 'omar@harbour.test', @strPager = '', "
                       "@strHomePhone = '', @strHomeAddress = '', @strHomeFax = '', "
                       "@strHomeEmail = '', @strHomeCity = '', @strHomeState = '', "
                       "@strHomeZip = '', @strUserID = '', @strUserPIN = ''")
            .arg(f.org),
        f.annToken);
    // toInt turns a missing or non-numeric key into 0, and the -1 sent for a new user would fail
    // the test as well, so a key above 0 must come from the server.
    QVERIFY(FirstValue(imported, QStringLiteral("ContactSys")).toInt() > 0);
    QVERIFY(FirstValue(imported, QStringLiteral("UserSys")).toInt() > 0);
    // The named form sends no enabled flag, so this sign-in also shows that a user added that way
    // starts out enabled.
    QVERIFY(!f.calls.SignIn(QStringLiteral("omar"), QStringLiteral("Omar-1")).isEmpty());
}

// Adds four users to Harbour's three so that each filter and the sort order have something to
// separate, then compares complete lists rather than looking for single names.
void UserProceduresTest::theListSearchesFiltersAndSorts()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QSqlDatabase c = db.Db();
    // Shares the last name Baker with bob, so the order of the two is decided by what comes after
    // the last name.
    SeedUser(c, f.org, QStringLiteral("cy"), QStringLiteral("pw-Cy1"), {}, QStringLiteral("Baker"));
    // The user name holds a "_" and the last name a "%", the two wildcards of LIKE. "100% Smith"
    // also sorts before the names that start with a letter.
    SeedUser(c, f.org, QStringLiteral("Dee_1"), QStringLiteral("pw-Dee1"), {},
             QStringLiteral("100% Smith"));
    const SeededUser off = SeedUser(c, f.org, QStringLiteral("eve"), QStringLiteral("pw-Eve1"), {},
                                    QStringLiteral("Cole"));
    const SeededUser guest = SeedUser(c, f.org, QStringLiteral("gus"), QStringLiteral("pw-Gus1"),
                                      {}, QStringLiteral("Guest"));
    // The flags are set straight in the table, so the list is tested without depending on the
    // procedures that normally change them.
    Sql(c, QStringLiteral("UPDATE users SET current_value = 0 WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), off.userSys)
        .Exec();
    Sql(c, QStringLiteral("UPDATE users SET guest = 1 WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), guest.userSys)
        .Exec();

    struct Case {
        // Pasted into the statement as it stands. The cases show that -1 and NULL both stand for
        // no particular contact.
        const char* contact;
        // SQL text with its own quotes, or NULL for no search. It also serves as the message when
        // the case fails.
        const char* search;
        // 1 leaves out disabled users, here eve; 0 lists them along with the enabled ones.
        int enabledOnly;
        // 1 adds guests to the list, here gus; it does not narrow the list to guests.
        int guests;
        // The expected names in their exact order. Sorted by last name, the full set runs 100%
        // Smith, Archer, Baker, Baker, Cole, Guest, Moss, which is Dee_1, ann, bob, cy, eve, gus,
        // mia.
        const char* names;
    };
    // By last name, then first; "%" and "_" are taken literally.
    const Case cases[] = {
        {"-1", "NULL", 1, 0, "Dee_1,ann,bob,cy,mia"},
        {"-1", "NULL", 0, 0, "Dee_1,ann,bob,cy,eve,mia"},
        {"-1", "NULL", 1, 1, "Dee_1,ann,bob,cy,gus,mia"},
        {"NULL", "'BAK'", 1, 0, "bob,cy"},
        {"NULL", "'ANN'", 1, 0, "ann"},
        {"NULL", "'0% s'", 1, 0, "Dee_1"},
        {"NULL", "'e_'", 1, 0, "Dee_1"},
        {"NULL", "'%'", 1, 0, "Dee_1"},
        {"NULL", "'co'", 0, 0, "eve"},
        {"NULL", "'nobody'", 0, 1, ""},
    };
    // 'BAK' finds bob and cy by the last name Baker, ignoring case. 'e_' finds Dee_1 alone; as a
    // wildcard the "_" would also accept the "er" in Archer and Baker. '%' as a wildcard would
    // match everybody, but it finds just the last name "100% Smith".
    for (const Case& entry : cases)
        QVERIFY2(f.List(f.annToken, QString::fromLatin1(entry.contact),
                        QString::fromLatin1(entry.search), entry.enabledOnly,
                        entry.guests) == QString::fromLatin1(entry.names),
                 entry.search);
    // A real contact key narrows the list to that one person.
    QCOMPARE(f.List(f.annToken, QString::number(f.bob.contactSys)), QStringLiteral("bob"));
}

// Each case gives the arguments of one call and the two flags expected back. bob holds User ID B-1
// in Harbour and yan holds Y-1 in Ferry, written directly into the table since the fixture seeds
// no User IDs.
void UserProceduresTest::theExistenceCheckLooksAtOtherUsersOnly()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    Sql(db.Db(), QStringLiteral("UPDATE users SET user_id = 'B-1' WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), f.bob.userSys)
        .Exec();
    Sql(db.Db(), QStringLiteral("UPDATE users SET user_id = 'Y-1' WHERE user_sys = :u"))
        .Bind(QStringLiteral("u"), f.yan.userSys)
        .Exec();
    struct Case {
        // A QString and not a plain literal, because the organisation and user keys are known only
        // at run time.
        QString arguments;
        const char* idExists;
        const char* nameExists;
    };
    // Both keys are turned into text once, so that the cases below can be put together by plain
    // concatenation.
    const QString org = QString::number(f.org);
    const QString bob = QString::number(f.bob.userSys);
    // User names are compared across organisations, User IDs inside one: Ferry's 'zed' is taken
    // for Harbour, Ferry's 'Y-1' is not. Sign-in names no organisation, so two users with one name
    // could not be told apart. The own row is left out because of the key in third place, not the
    // flag: bob's key gives "0" and "0" with both FALSE and TRUE.
    const Case cases[] = {
        // The add: any user counts; the password plays no part; names without regard to case.
        {org + QStringLiteral(",'BOB',NULL,'',TRUE,'other'"), "0", "1"},
        {org + QStringLiteral(",'zed',NULL,'',TRUE,'pw-Zed1'"), "0", "1"},
        {org + QStringLiteral(",'newcomer',NULL,'B-1',TRUE,'x'"), "1", "0"},
        // Another organisation's User ID is free here; an empty one is always free.
        {org + QStringLiteral(",'newcomer',NULL,'Y-1',TRUE,'x'"), "0", "0"},
        {org + QStringLiteral(",'newcomer',NULL,'',TRUE,'x'"), "0", "0"},
        // The update and the enabling: the user's own name and ID are no conflict.
        {org + u',' + QStringLiteral("'bob',") + bob + QStringLiteral(",'B-1','FALSE','pw'"), "0",
         "0"},
        {org + QStringLiteral(", 'bob', ") + bob + QStringLiteral(", 'B-1', TRUE, ''"), "0", "0"},
        {org + u',' + QStringLiteral("'ann',") + bob + QStringLiteral(",'B-1','TRUE',''"), "0",
         "1"},
        // The import's named form.
        {QStringLiteral("@OrganizationSys = %1, @UserName = 'Mia', @UserID = 'B-1', "
                        "@NewUser = TRUE, @Password = 'x'")
             .arg(f.org),
         "1", "1"},
    };
    for (const Case& entry : cases) {
        const rowset::Recordset rows =
            f.Rows(QStringLiteral("EXEC qv_CheckUserExists ") + entry.arguments, f.annToken);
        // Both flags are checked together, so a failure names the arguments and not which of the
        // two was wrong.
        QVERIFY2(FirstValue(rows, QStringLiteral("UserIDExists")) ==
                         QString::fromLatin1(entry.idExists) &&
                     FirstValue(rows, QStringLiteral("UserExists")) ==
                         QString::fromLatin1(entry.nameExists),
                 qPrintable(entry.arguments));
    }
}

// Changes bob's location, groups and security groups, and reads each back straight after the
// change. The lambdas send a new statement on each call, so a comparison sees the state at that
// moment and not a copy taken earlier.
void UserProceduresTest::membershipsChangeAtOnce()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int bobContact = f.bob.contactSys;
    // The names are joined, so a contact without a location gives an empty string, which is what
    // the first and last location checks compare with.
    const auto location = [&] {
        return ColumnValues(f.Rows(QStringLiteral("EXEC qv_GetContactLocation %1").arg(bobContact),
                                   f.annToken),
                            QStringLiteral("LocationName"))
            .join(u',');
    };
    // The value defaults to NULL so that the call can serve as a test of rights. When bob uses it
    // further down his location is already empty, so the call changes nothing and its Success only
    // tells whether he was allowed to make it.
    const auto setLocationAs = [&](const QString& token,
                                   const QString& value = QStringLiteral("NULL")) {
        return FirstValue(
            f.Rows(QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE "
                                  "OrganizationSys = %2 AND ContactSys = %3")
                       .arg(value)
                       .arg(f.org)
                       .arg(bobContact),
                   token),
            QStringLiteral("Success"));
    };
    // Short form for the ordinary case in which ann, an administrator, makes the change.
    const auto setLocation = [&](const QString& value) { return setLocationAs(f.annToken, value); };
    QCOMPARE(location(), QString());
    QCOMPARE(setLocation(QString::number(f.location[0])), QStringLiteral("1"));
    QCOMPARE(location(), QStringLiteral("Site 0"));
    // Setting a second location replaces the first: the list then reads "Site 1" and not both
    // names.
    QCOMPARE(setLocation(QString::number(f.location[1])), QStringLiteral("1"));
    QCOMPARE(location(), QStringLiteral("Site 1"));
    QCOMPARE(setLocation(QStringLiteral("NULL")), QStringLiteral("1"));
    QCOMPARE(location(), QString());

    // Like the location, but a contact can be in several groups, so the joined text may hold more
    // than one name.
    const auto groups = [&] {
        return ColumnValues(f.Rows(QStringLiteral("EXEC qv_GetContactGroups %1").arg(bobContact),
                                   f.annToken),
                            QStringLiteral("GroupName"))
            .join(u',');
    };
    // The add and the remove take the same arguments in the same order: contact, group, user,
    // organisation. Only the procedure's name differs.
    const auto changeGroup = [&](const char* procedure, int group) {
        return FirstValue(f.Rows(QStringLiteral("EXEC %1 %2,%3,%4,%5")
                                     .arg(QString::fromLatin1(procedure))
                                     .arg(bobContact)
                                     .arg(group)
                                     .arg(f.bob.userSys)
                                     .arg(f.org),
                                 f.annToken),
                          QStringLiteral("Success"));
    };
    QCOMPARE(changeGroup("qv_ContactGroupsAdd", f.group[1]), QStringLiteral("1"));
    QCOMPARE(changeGroup("qv_ContactGroupsAdd", f.group[0]), QStringLiteral("1"));
    // The same group is added a second time. The call succeeds, and the list below still shows the
    // group once.
    QCOMPARE(changeGroup("qv_ContactGroupsAdd", f.group[0]), QStringLiteral("1"));
    // Team 1 was added first and is listed second, so the answer is not in the order of adding.
    QCOMPARE(groups(), QStringLiteral("Team 0,Team 1"));
    QCOMPARE(changeGroup("qv_ContactGroupsRemove", f.group[1]), QStringLiteral("1"));
    QCOMPARE(groups(), QStringLiteral("Team 0"));

    // A security group granted to bob gives him its right at once, and takes it away.
    const QString securityGroups = QStringLiteral("EXEC qv_GetUserSecurityGroups %1,%2,%3")
                                       .arg(f.bob.userSys)
                                       .arg(bobContact)
                                       .arg(f.org);
    // The arguments are the user, the security group, the contact, the acting user and the
    // organisation.
    const QString grant = QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1,%2,%3,%4,%5")
                              .arg(f.bob.userSys)
                              .arg(rights::groups::Administrators)
                              .arg(bobContact)
                              .arg(f.ann.userSys)
                              .arg(f.org);
    QString withdraw = grant;
    // Turns qv_UserSecurityGroupsAdd into qv_UserSecurityGroupsRemove. "Add" occurs once in the
    // statement, as the rest is EXEC and numbers, so the arguments stay as they were.
    withdraw.replace(QStringLiteral("Add"), QStringLiteral("Remove"));
    QCOMPARE(f.Rows(securityGroups, f.annToken).RecordCount(), 0);
    // The refusal before the grant is the baseline; without it the success below would not show
    // that the grant made the difference.
    QCOMPARE(setLocationAs(f.bobToken), QStringLiteral("0"));
    QCOMPARE(FirstValue(f.Rows(grant, f.annToken), QStringLiteral("Success")), QStringLiteral("1"));
    QCOMPARE(FirstValue(f.Rows(securityGroups, f.annToken), QStringLiteral("SecurityGroup")),
             QStringLiteral("Administrators"));
    // bob still uses the token from before the grant. Success here means his rights are looked up
    // for the call and not fixed at sign-in, and the check after the withdrawal shows the same in
    // the other direction.
    QCOMPARE(setLocationAs(f.bobToken), QStringLiteral("1"));
    QCOMPARE(FirstValue(f.Rows(withdraw, f.annToken), QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(f.Rows(securityGroups, f.annToken).RecordCount(), 0);
    QCOMPARE(setLocationAs(f.bobToken), QStringLiteral("0"));
}

// Compares what an administrator (ann) and a master administrator (mia) may hand out. First comes
// the list of groups offered to each, then the grants and withdrawals themselves, since a hidden
// entry in a list would not stop a statement sent directly.
void UserProceduresTest::securityGroupsNeedTheRightsTheyCarry()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Gives the keys of the offered groups as texts, which is why they are compared with
    // QString::number of the constants.
    const auto offered = [&](const QString& token) {
        return ColumnValues(
            f.Rows(QStringLiteral("EXEC qv_GetAvailableSecurityGroups %1, -1, -1, 1").arg(f.org),
                   token),
            QStringLiteral("SecurityGroupSys"));
    };
    const QString master = QString::number(rights::groups::MasterAdministrators);
    QVERIFY(!offered(f.annToken).contains(master));
    QVERIFY(offered(f.annToken).contains(QString::number(rights::groups::Administrators)));
    QVERIFY(offered(f.miaToken).contains(master));

    // One change to one user's security groups. The flag chooses whose token sends it, mia's or
    // ann's, and the last field is the expected answer.
    struct Case {
        const char* procedure;
        int user;
        int group;
        bool byMia;
        const char* success;
    };
    // The cases run in order on one database and leave their effects behind. The withdrawal of
    // ann's administrator group must come last, because her earlier cases are meant to be judged
    // while she still holds that right.
    const Case cases[] = {
        // ann holds the administrator's right only: she grants that group, not the ones whose
        // rights she lacks, and never her own withdrawal from it.
        {"qv_UserSecurityGroupsAdd", f.bob.userSys, rights::groups::Administrators, false, "1"},
        {"qv_UserSecurityGroupsAdd", f.bob.userSys, rights::groups::MasterAdministrators, false,
         "0"},
        {"qv_UserSecurityGroupsAdd", f.bob.userSys, rights::groups::CustomerManagers, false, "0"},
        {"qv_UserSecurityGroupsAdd", f.ann.userSys, rights::groups::MasterAdministrators, false,
         "0"},
        {"qv_UserSecurityGroupsAdd", f.bob.userSys, 12345, false, "0"},
        {"qv_UserSecurityGroupsRemove", f.ann.userSys, rights::groups::Administrators, false, "0"},
        // Nor does she touch a master administrator's groups.
        {"qv_UserSecurityGroupsAdd", f.mia.userSys, rights::groups::Administrators, false, "0"},
        {"qv_UserSecurityGroupsRemove", f.mia.userSys, rights::groups::MasterAdministrators, false,
         "0"},
        // mia grants the master administrators' group, and withdraws ann's administrator group
        // but not her own.
        {"qv_UserSecurityGroupsAdd", f.bob.userSys, rights::groups::MasterAdministrators, true,
         "1"},
        {"qv_UserSecurityGroupsRemove", f.mia.userSys, rights::groups::MasterAdministrators, true,
         "0"},
        {"qv_UserSecurityGroupsRemove", f.ann.userSys, rights::groups::Administrators, true, "1"},
    };
    for (const Case& entry : cases) {
        // The contact goes as NULL and the acting user as 0, so the statement says nothing about
        // who is asking. The differing answers for ann and mia can come only from the token.
        const QString statement = QStringLiteral("EXEC %1 %2,%3,NULL,0,%4")
                                      .arg(QString::fromLatin1(entry.procedure))
                                      .arg(entry.user)
                                      .arg(entry.group)
                                      .arg(f.org);
        QVERIFY2(FirstValue(f.Rows(statement, entry.byMia ? f.miaToken : f.annToken),
                            QStringLiteral("Result")) == QString::fromLatin1(entry.success),
                 qPrintable(statement));
    }
    // ann lost her administrator group in the last case, and the list of bob's groups is still
    // expected to be answered to her.
    const QString bobGroups = ColumnValues(f.Rows(QStringLiteral("EXEC qv_GetUserSecurityGroups "
                                                                 "%1,%2,%3")
                                                      .arg(f.bob.userSys)
                                                      .arg(f.bob.contactSys)
                                                      .arg(f.org),
                                                  f.annToken),
                                           QStringLiteral("SecurityGroupSys"))
                                  .join(u',');
    // Two grants to bob succeeded: Administrators from ann and the master group from mia. The
    // refused ones in between must have left no trace in this list.
    QCOMPARE(bobGroups, QStringLiteral("%1,%2").arg(rights::groups::Administrators).arg(master));

    // ann (an administrator again) neither disables nor edits a master administrator.
    QCOMPARE(FirstValue(f.Rows(QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1,%2,%3,%4,%5")
                                   .arg(f.ann.userSys)
                                   .arg(rights::groups::Administrators)
                                   .arg(f.ann.contactSys)
                                   .arg(f.mia.userSys)
                                   .arg(f.org),
                               f.miaToken),
                        QStringLiteral("Result")),
             QStringLiteral("1"));
    // mia has just given ann her administrator group back. Without that step this refusal would
    // only show that a user without rights is refused, not that a master administrator is out of
    // an administrator's reach.
    QCOMPARE(FirstValue(f.Rows(QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
                                   .arg(f.mia.userSys)
                                   .arg(f.mia.contactSys)
                                   .arg(f.org)
                                   .arg(f.ann.userSys),
                               f.annToken),
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    UserForm miaForm;
    miaForm.userName = QStringLiteral("mia");
    miaForm.password = QStringLiteral("taken-over");
    // The form carries a new password, so an accepted update would let ann sign in as mia.
    QCOMPARE(
        FirstValue(f.Rows(miaForm.Update(f.mia.userSys, f.mia.contactSys, f.org, f.ann.userSys),
                          f.annToken),
                   QStringLiteral("Success")),
        QStringLiteral("0"));
    // One sign-in covers both refusals: mia is still enabled and her password is unchanged.
    QVERIFY(!f.calls.SignIn(QStringLiteral("mia"), QStringLiteral("pw-Mia1")).isEmpty());
}

// Sends statements for changes an administrator could make, but with the token of bob, who has no
// rights. Afterwards the tables are read directly to confirm that the refusals did not come after
// a change had been written.
void UserProceduresTest::aNonAdministratorsCraftedCallsAreRefused()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    UserForm intruder;
    intruder.userName = QStringLiteral("intruder");
    intruder.password = QStringLiteral("pw-In1");
    intruder.firstName = QStringLiteral("In");
    // Aimed at ann's own record with a new password; the sign-in as ann after the loop shows that
    // it did not take effect.
    UserForm annAsBob;
    annAsBob.userName = QStringLiteral("ann");
    annAsBob.password = QStringLiteral("taken-over");
    annAsBob.firstName = QStringLiteral("Ann");
    const QString org = QString::number(f.org);
    struct Case {
        QString statement;
        // Names the column to read the outcome from, since the statements are judged by different
        // ones: Success, Result or UserExists.
        QString column;
    };
    // Several statements name ann as the acting user although bob's token sends them. That value
    // is the caller's own claim and must not lend him her rights.
    const Case cases[] = {
        {intruder.Add(f.org, f.ann.userSys), QStringLiteral("Success")},
        {annAsBob.Update(f.ann.userSys, f.ann.contactSys, f.org, f.ann.userSys),
         QStringLiteral("Success")},
        {QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
             .arg(f.ann.userSys)
             .arg(f.ann.contactSys)
             .arg(org)
             .arg(f.ann.userSys),
         QStringLiteral("Result")},
        {QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4")
             .arg(f.bob.contactSys)
             .arg(f.group[0])
             .arg(f.bob.userSys)
             .arg(org),
         QStringLiteral("Success")},
        {QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys "
                        "= %2 AND ContactSys = %3")
             .arg(f.location[0])
             .arg(org)
             .arg(f.bob.contactSys),
         QStringLiteral("Success")},
        {QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1,%2,%3,%4,%5")
             .arg(f.bob.userSys)
             .arg(rights::groups::MasterAdministrators)
             .arg(f.bob.contactSys)
             .arg(f.ann.userSys)
             .arg(org),
         QStringLiteral("Result")},
        {QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1, 10000000").arg(f.bob.userSys),
         QStringLiteral("Result")},
        {QStringLiteral("EXEC qv_CheckUserExists %1,'ann',%2,'',TRUE,''")
             .arg(org)
             .arg(f.ann.userSys),
         QStringLiteral("UserExists")},
    };
    for (const Case& entry : cases) {
        const rowset::Recordset rows = f.Rows(entry.statement, f.bobToken);
        const QString value = FirstValue(rows, entry.column);
        // A refusal may be a row with "0" or an answer without rows, and both count here. The
        // message is cut to the first 60 characters, which is enough to show the procedure and the
        // keys, followed by the value received.
        QVERIFY2(value == u"0" || value == u"<no row>",
                 qPrintable(entry.statement.left(60) + QStringLiteral(" -> ") + value));
    }
    // Nothing changed.
    QCOMPARE(
        f.Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = :key"), f.org)
            .toInt(),
        3);
    // Shows in one step that ann's password was not replaced and that she was not disabled.
    QVERIFY(!f.calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1")).isEmpty());
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM group_members WHERE contact_sys = :key"),
                      f.bob.contactSys)
                 .toInt(),
             0);
    // The location column must still be NULL, which is why Scalar's QVariant is tested before any
    // conversion; toInt would turn NULL into 0.
    QVERIFY(f.Scalar(QStringLiteral("SELECT organization_location_sys FROM contacts WHERE "
                                    "contact_sys = :key"),
                     f.bob.contactSys)
                .isNull());
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM user_security_groups WHERE user_sys "
                                     "= :key"),
                      f.bob.userSys)
                 .toInt(),
             0);
    // bob's list is his own row, whatever he asks for.
    QCOMPARE(f.List(f.bobToken), QStringLiteral("bob"));
    // The letter "a" occurs in ann's, mia's and bob's names alike, so the short answer comes from
    // who asks and not from the search.
    QCOMPARE(f.List(f.bobToken, QStringLiteral("NULL"), QStringLiteral("'a'")),
             QStringLiteral("bob"));
}

// ann is an administrator of Harbour, so what is refused here is refused because of the
// organisation or a mismatched key, and not for lack of the administrator's right.
void UserProceduresTest::anotherOrganisationsKeysAreRefused()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    UserForm yanForm;
    yanForm.userName = QStringLiteral("yan");
    yanForm.password = QStringLiteral("taken-over");
    UserForm elsewhere;
    elsewhere.userName = QStringLiteral("stray");
    elsewhere.password = QStringLiteral("pw-St1");
    const int other = f.otherOrg;
    // The statements come in several shapes: Ferry's key given openly, Harbour's key with a person
    // from Ferry, a Harbour person with a group or location from Ferry, and a user paired with
    // somebody else's contact. Checking just the organisation argument would miss the last three,
    // because there it is ann's own.
    const QStringList statements = {
        QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = -1, @SearchName = NULL, "
                       "@CurrentValue = 0, @blnGuest = 1")
            .arg(other),
        QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = %2, @SearchName = NULL, "
                       "@CurrentValue = 0, @blnGuest = 1")
            .arg(f.org)
            .arg(f.yan.contactSys),
        QStringLiteral("EXEC qv_GetContactLocation %1").arg(f.yan.contactSys),
        QStringLiteral("EXEC qv_GetContactGroups %1").arg(f.yan.contactSys),
        QStringLiteral("EXEC qv_GetUserSecurityGroups %1,%2,%3")
            .arg(f.zed.userSys)
            .arg(f.zed.contactSys)
            .arg(f.org),
        QStringLiteral("EXEC qv_CheckUserExists %1,'x',NULL,'',TRUE,''").arg(other),
        yanForm.Update(f.yan.userSys, f.yan.contactSys, f.org, f.ann.userSys),
        elsewhere.Add(other, f.ann.userSys),
        QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
            .arg(f.yan.userSys)
            .arg(f.yan.contactSys)
            .arg(f.org)
            .arg(f.ann.userSys),
        QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4")
            .arg(f.yan.contactSys)
            .arg(f.group[0])
            .arg(f.yan.userSys)
            .arg(f.org),
        QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4")
            .arg(f.bob.contactSys)
            .arg(f.otherGroup)
            .arg(f.bob.userSys)
            .arg(f.org),
        QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys = "
                       "%2 AND ContactSys = %3")
            .arg(f.otherLocation)
            .arg(f.org)
            .arg(f.bob.contactSys),
        QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys = "
                       "%2 AND ContactSys = %3")
            .arg(f.otherLocation)
            .arg(other)
            .arg(f.yan.contactSys),
        QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1,%2,%3,%4,%5")
            .arg(f.yan.userSys)
            .arg(rights::groups::Administrators)
            .arg(f.yan.contactSys)
            .arg(f.ann.userSys)
            .arg(f.org),
        // A contact that is not the user's.
        QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
            .arg(f.bob.userSys)
            .arg(f.mia.contactSys)
            .arg(f.org)
            .arg(f.ann.userSys),
    };
    // Reads are refused by an answer without rows, changes by a row whose Success is "0". One
    // condition accepts both, so the list can mix the two kinds.
    for (const QString& statement : statements) {
        const rowset::Recordset rows = f.Rows(statement, f.annToken);
        const QString success = FirstValue(rows, QStringLiteral("Success"));
        QVERIFY2(rows.RecordCount() == 0 || success == u"0", qPrintable(statement.left(70)));
    }
    // yan's old password still works, so neither the update with a new password nor the disabling
    // reached him.
    QVERIFY(!f.calls.SignIn(QStringLiteral("yan"), QStringLiteral("pw-Yan1")).isEmpty());
    // Covers the last statement, in which bob's user key came with mia's contact key: he must not
    // have been disabled.
    QVERIFY(!f.calls.SignIn(QStringLiteral("bob"), QStringLiteral("pw-Bob1")).isEmpty());
    // zed and yan are the two; "stray" was not added to Ferry.
    QCOMPARE(
        f.Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = :key"), other)
            .toInt(),
        2);
    // Scalar binds :key in each call, so the query has to use it. Comparing with -1 makes the
    // condition hold for both organisations, and a single count covers the group tables of Harbour
    // and Ferry.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM group_members WHERE organization_sys "
                                     "<> :key"),
                      -1)
                 .toInt(),
             0);
}

// Sends one update that mixes what bob may change with what he may not, and checks field by field
// what was stored. The call as a whole succeeds, so its Success does not tell which fields were
// taken over.
void UserProceduresTest::myInfoChangesOnlyWhatItsOwnerMay()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The administrator gives bob a receptionist's comment (he has no status yet to hold it).
    UserForm byAnn;
    // The form has no password, so bob's own is kept and can still be used in the sign-in further
    // down.
    byAnn.userName = QStringLiteral("bob");
    byAnn.firstName = QStringLiteral("bob");
    byAnn.lastName = QStringLiteral("Baker");
    byAnn.comment = QStringLiteral("Front desk");
    // The acting user is sent as 0 and the update is still accepted, because ann's token carries
    // the right.
    QCOMPARE(FirstValue(f.Rows(byAnn.Update(f.bob.userSys, f.bob.contactSys, f.org, 0), f.annToken),
                        QStringLiteral("Success")),
             QStringLiteral("1"));
    // Read with bob's token, and with disabled users and guests included, so his row would still
    // be found if the update had wrongly changed either flag.
    const auto comment = [&] {
        return FirstValue(f.Rows(QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys "
                                                "= %2, @SearchName = NULL, @CurrentValue = 0, "
                                                "@blnGuest = 1")
                                     .arg(f.org)
                                     .arg(f.bob.contactSys),
                                 f.bobToken),
                          QStringLiteral("StaticComment"));
    };
    QCOMPARE(comment(), QStringLiteral("Front desk"));

    // "My Info": bob edits his own record; he cannot disable himself, turn himself into a guest
    // or change the receptionist's comment, whatever he sends as the acting user.
    UserForm form;
    form.userName = QStringLiteral("Bobby");
    form.firstName = QStringLiteral("Robert");
    form.lastName = QStringLiteral("Baker");
    // This flag, the guest flag and the comment are the three he may not set; the names before
    // them are the ones he may.
    form.enabled = QStringLiteral("0");
    form.guest = QStringLiteral("1");
    form.comment = QStringLiteral("Promoted");
    const QString check = QStringLiteral("EXEC qv_CheckUserExists %1,'Bobby',%2,'','FALSE',''")
                              .arg(f.org)
                              .arg(f.bob.userSys);
    // bob may ask this for himself: the call carries his own key, and a real "0" comes back
    // instead of an answer without rows.
    QCOMPARE(FirstValue(f.Rows(check, f.bobToken), QStringLiteral("UserExists")),
             QStringLiteral("0"));
    // Names ann as the acting user on purpose. If that value were believed, the three forbidden
    // fields would be stored.
    const QString update = form.Update(f.bob.userSys, f.bob.contactSys, f.org, f.ann.userSys);
    QCOMPARE(FirstValue(f.Rows(update, f.bobToken), QStringLiteral("Success")),
             QStringLiteral("1"));
    const rowset::Recordset own = f.Rows(QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, "
                                                        "@ContactSys = %2, @SearchName = NULL, "
                                                        "@CurrentValue = 1, @blnGuest = 0")
                                             .arg(f.org)
                                             .arg(f.bob.contactSys),
                                         f.bobToken);
    // The list was asked for enabled users without guests. Had the disabling or the guest flag
    // been applied, his row would be missing and these comparisons would see "<no row>".
    QCOMPARE(FirstValue(own, QStringLiteral("UserName")), QStringLiteral("Bobby"));
    QCOMPARE(FirstValue(own, QStringLiteral("FirstName")), QStringLiteral("Robert"));
    QCOMPARE(FirstValue(own, QStringLiteral("CurrentValue")), QStringLiteral("1"));
    QCOMPARE(FirstValue(own, QStringLiteral("Guest")), QStringLiteral("0"));
    QCOMPARE(comment(), QStringLiteral("Front desk"));
    // His session goes on, and the old password still signs in under the new name.
    QVERIFY(f.Live(f.bobToken));
    // Signing in with the old password also shows that the empty one in his form did not overwrite
    // it.
    QVERIFY(!f.calls.SignIn(QStringLiteral("bobby"), QStringLiteral("pw-Bob1")).isEmpty());

    // Where the organisation lets people edit their receptionist comment, his own is his.
    Sql(db.Db(), QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                                "allow_receptionist_comment_edit) VALUES (:o, 1) "
                                "ON CONFLICT (organization_sys) DO UPDATE SET "
                                "allow_receptionist_comment_edit = 1"))
        .Bind(QStringLiteral("o"), f.org)
        .Exec();
    // The very same statement is sent as before, so the comment that now changes can be put down
    // to the organisation's setting.
    QCOMPARE(FirstValue(f.Rows(update, f.bobToken), QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(comment(), QStringLiteral("Promoted"));

    // An administrator cannot disable himself either, by either procedure.
    UserForm annForm;
    annForm.userName = QStringLiteral("ann");
    annForm.firstName = QStringLiteral("Ann");
    annForm.enabled = QStringLiteral("0");
    // The update reports success although it asks for ann to be disabled: the flag is ignored and
    // the other fields are written. qv_UsersRemove has nothing else to do, so there the same wish
    // is answered with "0".
    QCOMPARE(
        FirstValue(f.Rows(annForm.Update(f.ann.userSys, f.ann.contactSys, f.org, 0), f.annToken),
                   QStringLiteral("Success")),
        QStringLiteral("1"));
    // The placeholder %1 occurs twice and one arg call fills both, so ann is the user to disable
    // and the acting user. The contact and the organisation are left NULL.
    QCOMPARE(FirstValue(f.Rows(QStringLiteral("qv_UsersRemove %1, NULL, NULL, %1, 'Disable'")
                                   .arg(f.ann.userSys),
                               f.annToken),
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    // This single sign-in rules out both ways, as a disabled user could not sign in.
    QVERIFY(!f.calls.SignIn(QStringLiteral("ann"), QStringLiteral("pw-Ann1")).isEmpty());
}

// Sends a known password through accepted and refused calls while the log is captured, then
// searches the log lines and a range of answers for it and for its stored hash.
void UserProceduresTest::noAnswerOrLogLineHoldsThePassword()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The space splits the password into two parts, so that the log check at the end can also look
    // for the first part alone.
    const QString secret = QStringLiteral("Sec-ret 77");
    // Clearing comes after the fixture is built, so lines already collected do not count; what is
    // searched later stems from the calls of this test.
    ServerLogLines().clear();
    CaptureServerLog(true);
    UserForm form;
    form.userName = QStringLiteral("quinn");
    form.password = secret;
    form.firstName = QStringLiteral("Quinn");
    const rowset::Recordset added = f.Rows(form.Add(f.org, f.ann.userSys), f.annToken);
    const QString userSys = FirstValue(added, QStringLiteral("UserSys"));
    const QString contactSys = FirstValue(added, QStringLiteral("ContactSys"));
    // quinn's own token is kept, because the reads below are repeated as the person the password
    // belongs to.
    const QString token = f.calls.SignIn(QStringLiteral("quinn"), secret);
    // Refused calls that carry it: a taken name, a non-administrator, a too long text.
    f.Rows(form.Add(f.org, f.ann.userSys), f.annToken);
    // bob sends the update with quinn's password in it, so the refusal for lack of rights also
    // handles a statement that holds the secret.
    f.Rows(form.Update(userSys.toInt(), contactSys.toInt(), f.org, 0), f.bobToken);
    // 300 characters are meant to exceed the length allowed for the address, so the statement
    // fails on its arguments and takes another path to an error.
    form.email = QString(300, u'x');
    f.Rows(form.Add(f.org, f.ann.userSys), f.annToken);
    f.Rows(QStringLiteral("EXEC qv_CheckUserExists %1,'quinn',NULL,'',TRUE,%2")
               .arg(f.org)
               .arg(SqlQuoted(secret)),
           f.annToken);
    // Capturing stops before the reads. They are judged by their answers, while the lines
    // collected so far stay available for the check at the end.
    CaptureServerLog(false);

    const QString hash =
        f.Scalar(QStringLiteral("SELECT password_hash FROM users WHERE user_sys = :key"),
                 userSys.toInt())
            .toString();
    // Confirms that stored hashes begin with "scrypt$". The search through the answers relies on
    // this marker; if the format changed, that search would look for a text that no longer exists
    // and pass without meaning.
    QVERIFY(hash.startsWith(QStringLiteral("scrypt$")));
    // Statements that answer with data about a user: lists, the existence check, contact
    // information, the board and security groups. A new statement that returns user data belongs
    // here too.
    const QStringList reads = {
        QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = -1, @SearchName = NULL, "
                       "@CurrentValue = 0, @blnGuest = 1")
            .arg(f.org),
        QStringLiteral("EXEC qv_CheckUserExists %1,'quinn',%2,'','FALSE',%3")
            .arg(f.org)
            .arg(userSys, SqlQuoted(secret)),
        QStringLiteral("qv_GetContactInformation %1").arg(contactSys),
        QStringLiteral("EXEC qv_GetContactList %1").arg(f.org),
        QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
            .arg(f.org)
            .arg(f.ann.userSys),
        QStringLiteral("EXEC qv_GetUserSecurityGroups %1,%2,%3")
            .arg(userSys, contactSys)
            .arg(f.org),
    };
    // Starts with the answer to the add, because that statement carried the password itself.
    QList<rowset::Recordset> answers = {added};
    // Each statement is sent as ann and then as quinn, since the answer may depend on who asks.
    for (const QString& statement : reads) {
        answers << f.Rows(statement, f.annToken);
        answers << f.Rows(statement, token);
    }
    // The sign-in is added separately because it runs without a token and its statement contains
    // the password.
    answers << f.calls
                   .Call(QStringLiteral("EXEC LoginCheck @UserName = 'quinn', @Password = %1")
                             .arg(SqlQuoted(secret)))
                   .rowset;
    for (const rowset::Recordset& rows : answers) {
        for (const QString& column : ColumnNames(rows)) {
            // Looks for the word anywhere in a column's name, ignoring case, so a name such as
            // "UserPassword" would fail as well.
            QVERIFY2(!column.contains(QStringLiteral("Password"), Qt::CaseInsensitive),
                     qPrintable(column));
            // Checks each value for the password as typed and for the start of the hash.
            for (const QString& value : ColumnValues(rows, column))
                QVERIFY2(!value.contains(secret) && !value.contains(QStringLiteral("scrypt$")),
                         qPrintable(column));
        }
    }
    // Without any captured lines the loop below would have nothing to check and would pass.
    QVERIFY(!ServerLogLines().isEmpty());
    // "Sec-ret" is the part before the space. Searching for it on its own catches a line in which
    // the statement was cut or split there, where the whole password would not be found.
    for (const QString& line : ServerLogLines())
        QVERIFY2(!line.contains(secret) && !line.contains(QStringLiteral("Sec-ret")),
                 qPrintable(line));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(UserProceduresTest)
#include "test_user_procedures.moc"
