// The statements the console, the editor and the notes control send, and the rules that read
// the rows of their lists.

#include "AccountRows.h"
#include "AccountStatements.h"
#include "QVMain.h"
#include "Recordset.h"

#include <QtTest>

using namespace accounts;

// Checks the SQL text that the account builders produce and the plain rules that read account
// rows, without a window or a server. The table-driven slots pair a _data slot, which fills named
// rows, with a slot of the same name that fetches one row and compares. Statements are compared
// character by character, so a changed blank, quote or argument order fails. The remaining slots
// feed hand-made rows to the readers and check the cells, fields and notes they return. The slots
// share no state and can run in any order.
class tst_AccountRules : public QObject
{
    Q_OBJECT

private slots:
    void searchStatement_data()
    {
        QTest::addColumn<QString>("organization");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("rep");
        QTest::addColumn<QString>("tail");
        // The first nine arguments are the same in every case; the four that vary follow them:
        // organisation, contact, comment and representative, where 0 stands for no representative
        // chosen.
        const QString head = QStringLiteral("EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, "
                                            "NULL, NULL, NULL, ");
        QTest::newRow("placeholders") << "Organization Name Search"
                                      << "Contact Name Search"
                                      << "Comment Search" << 0 << head + "NULL, NULL, NULL, 0";
        // The placeholder is recognised whatever its capitals, so all three boxes count as empty
        // and go out as NULL while the representative 7 is still sent.
        QTest::newRow("placeholder in other capitals")
            << "organization name SEARCH"
            << "CONTACT NAME SEARCH"
            << "comment search" << 7 << head + "NULL, NULL, NULL, 7";
        // The placeholder comparison sees the text before it is trimmed. With a trailing blank it
        // no longer matches, so it counts as typed text and goes out trimmed and quoted.
        QTest::newRow("placeholder with a trailing blank is sent trimmed")
            << "Organization Name Search "
            << ""
            << "" << 0 << head + "'Organization Name Search', NULL, NULL, 0";
        // Three treatments meet in one case: the apostrophe of O'Hara is doubled, the blanks
        // around Ann are cut, and plain text is only quoted.
        QTest::newRow("apostrophe doubled")
            << "O'Hara Supply"
            << " Ann "
            << "late payer" << 12 << head + "'O''Hara Supply', 'Ann', 'late payer', 12";
    }

    void searchStatement()
    {
        QFETCH(QString, organization);
        QFETCH(QString, contact);
        QFETCH(QString, comment);
        QFETCH(int, rep);
        QFETCH(QString, tail);
        QCOMPARE(AccountSearchStatement(organization, contact, comment, rep), tail);
    }

    void changeStatements_data()
    {
        // The builders run while the table is filled, so a row already holds the finished
        // statement beside the expected one and the test slot only compares the two.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("delete in master-administrator mode")
            << AccountActionStatement(57, "812", 0, 0, 1)
            << "EXEC qv_EnableDisableDeleteAccount 57, '812', 0, 0, 1";
        // An empty organisation becomes a bare NULL, not '' and not 0. The three closing flags are
        // enable, intranet and delete, in that order.
        QTest::newRow("enable an intranet account, no organisation")
            << AccountActionStatement(9, "", 1, 1, 0)
            << "EXEC qv_EnableDisableDeleteAccount 9, NULL, 1, 1, 0";
        // Fields left alone show their defaults: customer 0, texts and dates NULL, and 99 as the
        // status in the last place but one. Setting status to 1, as the next case does, replaces
        // that 99.
        NoteCriteria manager;
        manager.assignedTo = 77;
        QTest::newRow("note manager's first search")
            << NotesListStatement(manager)
            << "EXEC qv_GetTarquelCustomerNotes NULL, 0, NULL, NULL, NULL, 0, 0, NULL, 0, 77, "
               "NULL, NULL, 99, 1";
        NoteCriteria editor;
        editor.customerSys = 512;
        editor.customer = "Harbor Tools";
        editor.noteDateFrom = "20240801";
        editor.noteDateTo = "20240831";
        editor.status = 1;
        QTest::newRow("editor's listing with dates")
            << NotesListStatement(editor)
            << "EXEC qv_GetTarquelCustomerNotes NULL, 512, 'Harbor Tools', '20240801', "
               "'20240831', 0, 0, NULL, 0, 0, NULL, NULL, 1, 1";
        // Type 5 is a plain note, so the assignee 81, the due time and the status 0 are filled in
        // here but must come out as three NULLs. The message is trimmed, and the user numbers are
        // sent in quotes.
        NoteValues plain;
        plain.customerSys = 512;
        plain.noteType = 5;
        plain.message = "  Called back ";
        plain.noteDate = "20240822";
        plain.createdBy = plain.modifiedBy = 77;
        plain.assignedTo = 81;
        plain.due = "20240829 12:00";
        plain.status = 0;
        QTest::newRow("plain note ignores the to-do fields")
            << NoteSaveStatement(plain)
            << "qv_InsertUpdateTarquelCustomerNotes NULL, 1, 512, 5, 'Called back', '20240822', "
               "'77', '77', NULL, NULL, NULL";
        // Type 100200 does send the three to-do fields. A status of 0 is a real value here and
        // goes out as '0', as does a createdBy of 0; neither may turn into NULL.
        NoteValues toDo = plain;
        toDo.noteSys = "9031";
        toDo.noteType = 100200;
        toDo.message = "Send the contract";
        toDo.createdBy = 0;
        QTest::newRow("to-do, placeholder writer as '0'")
            << NoteSaveStatement(toDo)
            << "qv_InsertUpdateTarquelCustomerNotes '9031', 1, 512, 100200, 'Send the contract', "
               "'20240822', '0', '77', '81', '20240829 12:00', '0'";
        // Copied from the plain note, so the note number is still empty and sent as NULL. Type
        // 100300 takes the to-do fields too, and a message of blanks is empty after trimming and
        // becomes NULL.
        NoteValues blank = plain;
        blank.message = "   ";
        blank.noteType = 100300;
        blank.status = 2;
        QTest::newRow("blank message as NULL")
            << NoteSaveStatement(blank)
            << "qv_InsertUpdateTarquelCustomerNotes NULL, 1, 512, 100300, NULL, '20240822', "
               "'77', '77', '81', '20240829 12:00', '2'";
        QTest::newRow("note delete")
            << NoteDeleteStatement(9031) << "qv_InsertUpdateTarquelCustomerNotes 9031, 3";
        QTest::newRow("users with the defaults")
            << UserListStatement("1234", "", true, "", false, false)
            << "EXEC qv_GetUserList 1234, NULL, NULL, 1, NULL, NULL, NULL, 1, 0, 0";
        // A missing organisation is sent as 0 here, unlike the account action, which sends NULL. A
        // filter of blanks counts as no filter.
        QTest::newRow("users filtered, no organisation")
            << UserListStatement("", "O'Brien", false, "  ", true, true)
            << "EXEC qv_GetUserList 0, NULL, 'O''Brien', 0, NULL, NULL, NULL, 1, 1, 1";
        QTest::newRow("disable user")
            << UserEnableStatement(48, 45, false) << "qv_UsersRemove 48, NULL, NULL, 45, 'Disable'";
        // The second parameter picks the group, 10000006 when true and 10000000 when false; the
        // third turns the Add procedure into the Remove one.
        QTest::newRow("grant master administrator")
            << UserGroupStatement(48, true, false) << "EXEC qv_UserSecurityGroupsAdd 48, 10000006";
        QTest::newRow("remove administrator") << UserGroupStatement(48, false, true)
                                              << "EXEC qv_UserSecurityGroupsRemove 48, 10000000";
        QTest::newRow("user check on a new password")
            << UserCheckStatement("812", "ann", 48, "it's", false)
            << "EXEC qv_CheckUserExists 812, 'ann', 48, NULL, 'FALSE', 'it''s'";
        // The flag is the builder's: a name or password holding 'FALSE' is sent as it is.
        QTest::newRow("user check on enabling")
            << UserCheckStatement("812", "x'FALSE'", 48, "'FALSE'", true)
            << "EXEC qv_CheckUserExists 812, 'x''FALSE''', 48, NULL, 'TRUE', '''FALSE'''";
        // The typed apostrophe is doubled, so the rest of the text, comment dashes included, stays
        // inside the literal and the WHERE still names user 48 alone.
        QTest::newRow("password write cannot change the statement")
            << UserPasswordStatement(48, "x' OR 1=1 --")
            << "UPDATE Users SET Password = 'x'' OR 1=1 --' WHERE UserSys = 48";
        QTest::newRow("new administrator check")
            << NewAdminCheckStatement("boss", "pw")
            << "EXEC qv_CheckUserExists NULL, 'boss', NULL, NULL, 'TRUE', 'pw'";
    }

    void changeStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    // The 41 values with their bare "," after the 29th and the 30th.
    void accountSaveStatement()
    {
        // Fields not set here appear in the expected text with their defaults, some as NULL and
        // some as ''. The date loses its dashes ('20240822 00:00') and the price its sign and
        // thousands comma ($1,200.50 becomes 1200.5).
        AccountValues a;
        a.organizationName = "Harbor Tools";
        a.signUpDate = "2024-08-22 00:00";
        a.firstName = "Ann";
        a.lastName = "Lee";
        a.email = "ann@harbor.example";
        a.phone = "(555) 123-4567";
        a.userName = "alee";
        a.password = "secret";
        a.purchasePrice = "$1,200.50";
        a.accountMessage = "VIP";
        a.cardLastFour = "CIPHER";
        a.accountRep = 12;
        a.vendorMode = true;
        a.organizationKey = "HT";
        const QString sql = AccountSaveStatement(a);
        QCOMPARE(sql, QStringLiteral(
                          "EXEC qv_InsertUpdateTarquelCustomer NULL, NULL, 'Harbor Tools', NULL, "
                          "NULL, NULL, '20240822 00:00', NULL, 'Ann', 'Lee', "
                          "'ann@harbor.example', '(555) 123-4567', NULL, '', '', '', '', '', '', "
                          "'alee', 'secret', 0, 1200.5, 0, 'VIP', 'CIPHER', NULL, '', 12,NULL,"
                          "NULL, NULL, 0, 'HT', NULL, NULL, NULL, NULL, NULL, NULL, NULL"));
        // The same values are saved again as a stored account, with the two flags turned over and
        // the password emptied, to see which positions follow them.
        a.tarquelCustomerSys = 57;
        a.organizationSys = "812";
        a.updateOnly = true;
        a.password.clear();
        a.vendorMode = false;
        // Splitting at commas works because no value contains one; the price has already lost its
        // own. Cutting off the procedure name first leaves values[0] without a leading blank, so
        // it alone needs no trimming.
        const QStringList values =
            AccountSaveStatement(a)
                .mid(QStringLiteral("EXEC qv_InsertUpdateTarquelCustomer ").size())
                .split(QLatin1Char(','));
        QCOMPARE(values.size(), 41);
        QCOMPARE(values[0], QStringLiteral("57"));
        QCOMPARE(values[1].trimmed(), QStringLiteral("812"));
        // An empty password is sent as NULL rather than ''. Position 21 follows updateOnly, and
        // position 32 is the reverse of vendorMode: 0 in the first save, 1 here.
        QCOMPARE(values[20].trimmed(), QStringLiteral("NULL"));
        QCOMPARE(values[21].trimmed(), QStringLiteral("1"));
        QCOMPARE(values[32].trimmed(), QStringLiteral("1"));
    }

    void selectionRules_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("usersHosting");
        QTest::addColumn<bool>("usersMaster");
        // Builds the nine fields in the order the rules expect. Only the fifth (intranet), the
        // eighth (organisation) and the ninth (primary) vary; the others are filler.
        const auto row = [](const QString& intranet, const QString& organization,
                            const QString& primary) {
            return QStringList{"Acme", "Ann",  "Lee",        "a@x",  intranet,
                               "1",    "alee", organization, primary};
        };
        QTest::newRow("own account") << row("0", "3", "0") << true << false << true << true;
        QTest::newRow("primary account") << row("0", "9", "1") << false << true << true << true;
        // An intranet account offers its users to a master administrator but not to hosting staff,
        // so the two calls of AccountUsersAvailable differ.
        QTest::newRow("intranet account") << row("1", "9", "0") << false << false << false << true;
        QTest::newRow("no organisation is not the own account")
            << row("0", "", "0") << false << false << false << false;
        // Organisation 0 is treated like an empty one: no users can be listed in either mode.
        QTest::newRow("organisation 0") << row("0", "0", "0") << false << false << false << false;
        // The fields are read as leading numbers, so "3 " still equals organisation 3 and "1 "
        // still means primary. A plain text comparison would fail here.
        QTest::newRow("number with text after it")
            << row("0", "3 ", "1 ") << true << true << true << true;
    }

    void selectionRules()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, own);
        QFETCH(bool, primary);
        QFETCH(bool, usersHosting);
        QFETCH(bool, usersMaster);
        // The second argument is the active organisation, 3 in every case, so only rows whose
        // organisation reads as 3 are the own account.
        QCOMPARE(IsOwnAccount(fields, 3), own);
        QCOMPARE(IsPrimaryAccount(fields), primary);
        QCOMPARE(AccountUsersAvailable(fields, true), usersHosting);
        QCOMPARE(AccountUsersAvailable(fields, false), usersMaster);
    }

    void fieldsReadLikeParseString()
    {
        // Field counts from 1 and strips the outer blanks and the quotes but keeps the "|" inside.
        // Asking for field 3 of two gives an empty string instead of an error.
        const QStringList fields = {" \"Acme | Sons\" ", "Ann"};
        QCOMPARE(Field(fields, 1), QStringLiteral("Acme | Sons"));
        QCOMPARE(Field(fields, 3), QString());
        QCOMPARE(LeadingNumber(QStringLiteral(" 42abc")), 42);
        QCOMPARE(LeadingNumber(QStringLiteral("abc")), 0);
    }

    void securityGroupNames_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("names");
        QTest::newRow("empty") << ""
                               << "Standard User";
        // The names come out in an order of their own, not in that of the list: 10000003 stands
        // first here, yet Administrator leads.
        QTest::newRow("either order") << "10000003,10000000"
                                      << "Administrator, Timecard Manager";
        // "Standard User" is kept for an empty list. A list that holds only a group without a name
        // here gives an empty text.
        QTest::newRow("others only") << "10000016"
                                     << "";
    }

    void securityGroupNames()
    {
        QFETCH(QString, list);
        QFETCH(QString, names);
        QCOMPARE(SecurityGroupNames(list), names);
    }

    // The account row: cells of the mode, nine fields, the note.
    void accountRow()
    {
        rowset::Recordset rs({"TarquelCustomerSys",
                              "OrganizationName",
                              "OrganizationSys",
                              "OrganizationKey",
                              "ContactFirstName",
                              "ContactLastName",
                              "ContactEmail",
                              "ContactPhone",
                              "ContactExtension",
                              "ContactUserName",
                              "OrganizationAddress",
                              "OrganizationAddress2",
                              "OrganizationCity",
                              "OrganizationState",
                              "OrganizationZip",
                              "OrganizationCountry",
                              "SignupDate",
                              "CurrentValue",
                              "Intranet",
                              "PrimaryOrganization",
                              "AccountMessage",
                              "IPAddress",
                              "AccountRepName",
                              "ContactPassword"});
        // The row gathers the awkward values: a "|" in the name, an empty contact, a null
        // extension, a date that cannot be read and a flag given as the word True.
        rs.AddRow({57,     "Acme | Sons", 812,           "AK",       "",           "",
                   "a@x",  "5551234567",  QVariant(),    "alee",     "1 Main",     "",
                   "Reno", "NV",          "89501",       "USA",      "not a date", 0,
                   1,      "True",        " Pays late ", "10.0.0.1", "Cole, Ben",  "hunter2"});
        rs.MoveFirst();
        const AccountRow hosting = ReadAccountRow(rs, true);
        QCOMPARE(hosting.cells.size(), 20);
        QCOMPARE(hosting.cells[0], QStringLiteral("Acme | Sons"));
        // First and last name are joined with a blank even when both are empty, so the cell holds
        // one blank. The unreadable date leaves its cell empty.
        QCOMPARE(hosting.cells[1], QStringLiteral(" "));
        QCOMPARE(hosting.cells[2], QString());
        QCOMPARE(hosting.cells[4], QStringLiteral("X"));
        QCOMPARE(hosting.cells[5], QString());
        QCOMPARE(hosting.cells[6], QStringLiteral("(555) 123-4567"));
        QCOMPARE(hosting.cells[15], QStringLiteral("********"));
        // The password cell shows eight asterisks, and the stored text may not turn up in any
        // other cell either.
        QVERIFY(!hosting.cells.contains(QStringLiteral("hunter2")));
        QCOMPARE(hosting.fields.size(), 9);
        // The flag "True" is normalised to "1", the form IsPrimaryAccount is given in the table
        // above.
        QCOMPARE(hosting.fields[8], QStringLiteral("1"));
        QCOMPARE(hosting.note, QStringLiteral("DISABLED\r Pays late "));
        QCOMPARE(hosting.tarquelCustomerSys, 57);
        // The same row gives three cells fewer outside hosting mode, matching the 17 and 20
        // columns of the two list layouts.
        QCOMPARE(ReadAccountRow(rs, false).cells.size(), 17);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so moc's output is included after it; without
// that include its meta-object would be missing at link time.
QTEST_MAIN(tst_AccountRules)
#include "tst_accountrules.moc"
