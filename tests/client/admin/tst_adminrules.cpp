// The Users tab's statements and form checks, as texts.

#include "QVMain.h"
#include "UserFormRules.h"
#include "UserStatements.h"

#include <QTest>

// Pins down the exact text of the Users tab's statements and the verdicts of its form checks,
// without a window, gateway or database. The search, list and form tests are table-driven: a _data
// slot supplies named rows and the slot of the same name runs once per row. The remaining two
// compare whole statements built from fixed input. Since statements are compared character by
// character, a changed blank or quote fails a test even where the database would read it the same
// way.
class tst_AdminRules : public QObject
{
    Q_OBJECT

private slots:
    void searchText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searched");
        // The rows together fix an order of steps: percent signs go out, then outer blanks, then
        // stars. " % smith % " loses its percent signs first, so the blanks around the name are
        // still trimmed. "* *" has no outer blanks when trimming happens, so the blank between the
        // stars survives.
        QTest::newRow("lone percent") << "%"
                                      << "";
        QTest::newRow("lone star") << "*"
                                   << "";
        QTest::newRow("star between blanks") << "  *  "
                                             << "";
        QTest::newRow("star blank star keeps the blank") << "* *"
                                                         << " ";
        QTest::newRow("wildcards and blanks") << "  ab%c*  "
                                              << "abc";
        // Doubling the apostrophe is left to the statement, as the user list rows show; doing it
        // here too would double it twice.
        QTest::newRow("apostrophe kept") << "O'Brien"
                                         << "O'Brien";
        QTest::newRow("percent between blanks trims after") << " % smith % "
                                                            << "smith";
    }
    void searchText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searched);
        QCOMPARE(UserStatements::SearchText(typed), searched);
    }

    void userListStatement_data()
    {
        QTest::addColumn<QString>("people");
        QTest::addColumn<int>("contact");
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("guests");
        QTest::addColumn<QString>("statement");
        // With no search text and no contact, the contact key goes out as -1 and the name as NULL.
        // The disabled box works in reverse: unticked gives @CurrentValue = 1.
        QTest::newRow("full list")
            << "" << -1 << false << false
            << "EXEC qv_GetUserList @OrgSys = 12, @ContactSys = -1, @SearchName = NULL, "
               "@CurrentValue = 1, @blnGuest = 0";
        // A search replaces the contact key by NULL. Ticking the disabled box turns @CurrentValue
        // to 0, and ticking guests turns @blnGuest to 1.
        QTest::newRow("search, both boxes")
            << "smith" << -1 << true << true
            << "EXEC qv_GetUserList @OrgSys = 12, @ContactSys = NULL, @SearchName = 'smith', "
               "@CurrentValue = 0, @blnGuest = 1";
        QTest::newRow("apostrophe doubled")
            << "O'Brien" << -1 << false << false
            << "EXEC qv_GetUserList @OrgSys = 12, @ContactSys = NULL, @SearchName = "
               "'O''Brien', @CurrentValue = 1, @blnGuest = 0";
        // Blanks still count as a search, because the text is not empty before it is cleaned: the
        // contact is NULL and the name is '', not NULL as in the full list.
        QTest::newRow("blanks alone")
            << "   " << -1 << false << false
            << "EXEC qv_GetUserList @OrgSys = 12, @ContactSys = NULL, @SearchName = '', "
               "@CurrentValue = 1, @blnGuest = 0";
        // A real contact key is passed through as it is, with no name to search for.
        QTest::newRow("one contact")
            << "" << 77 << false << true
            << "EXEC qv_GetUserList @OrgSys = 12, @ContactSys = 77, @SearchName = NULL, "
               "@CurrentValue = 1, @blnGuest = 1";
    }
    void userListStatement()
    {
        QFETCH(QString, people);
        QFETCH(int, contact);
        QFETCH(bool, disabled);
        QFETCH(bool, guests);
        QFETCH(QString, statement);
        // The organisation is 12 throughout; the other arguments vary by row.
        QCOMPARE(UserStatements::UserList(12, people, contact, disabled, guests), statement);
    }

    void formChecks_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("newUser");
        QTest::addColumn<bool>("guest");
        // An empty message together with an empty box means that the form is accepted.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // Shared by the rows that are not about the e-mail address, so that it cannot be the cause
        // of a refusal there.
        const QString mail = "jane@example.com";
        const QString invalidEmail = "Please enter a valid E-mail address.";
        const QString quotedPassword = "Sorry, the Password cannot contain a single quote (').";
        QTest::newRow("valid") << "jdoe"
                               << "pw"
                               << "pw"
                               << "Jane"
                               << "Doe" << mail << true << false << ""
                               << "";
        // Three blanks count as nothing entered.
        QTest::newRow("blank user name")
            << "   "
            << "pw"
            << "pw"
            << "Jane"
            << "Doe" << mail << true << false << "Sorry, User Name cannot be blank."
            << "txtUserName";
        // A password of one blank counts as missing when a user is added.
        QTest::newRow("add without passwords")
            << "jdoe"
            << " "
            << " "
            << "Jane"
            << "Doe" << mail << true << false << "Sorry, you must enter a Password."
            << "txtPassword";
        // The same check lets an existing user through with both password boxes empty, so an
        // update need not enter the password again.
        QTest::newRow("update keeps the password") << "jdoe"
                                                   << ""
                                                   << ""
                                                   << "Jane"
                                                   << "Doe" << mail << false << false << ""
                                                   << "";
        QTest::newRow("empty password, confirmation given") << "jdoe"
                                                            << ""
                                                            << "x"
                                                            << "Jane"
                                                            << "Doe" << mail << true << false << ""
                                                            << "";
        // Either name is enough, so the refusal needs both to be blank. It points at the first
        // name box, although the last name would do as well, as the next row shows.
        QTest::newRow("no name") << "jdoe"
                                 << "pw"
                                 << "pw"
                                 << " "
                                 << "" << mail << true << false
                                 << "Sorry, you must enter either a First or Last Name."
                                 << "txtFirstName";
        QTest::newRow("last name alone") << "jdoe"
                                         << "pw"
                                         << "pw"
                                         << ""
                                         << "Doe" << mail << true << false << ""
                                         << "";
        QTest::newRow("no e-mail")
            << "jdoe"
            << "pw"
            << "pw"
            << "Jane"
            << "Doe"
            << " " << true << false << "Sorry, the E-mail Address cannot be blank."
            << "txtEmailAddress";
        // Being a guest lifts the e-mail rule: the same empty address is refused for others.
        QTest::newRow("guest needs no e-mail") << "jdoe"
                                               << "pw"
                                               << "pw"
                                               << "Jane"
                                               << "Doe"
                                               << "" << false << true << ""
                                               << "";
        // An address needs both an at sign and a dot; this row and the next each leave one out.
        QTest::newRow("at without dot")
            << "jdoe"
            << "pw"
            << "pw"
            << "Jane"
            << "Doe"
            << "jane@example" << true << false << invalidEmail << "txtEmailAddress";
        QTest::newRow("dot without at")
            << "jdoe"
            << "pw"
            << "pw"
            << "Jane"
            << "Doe"
            << "jane.example" << true << false << invalidEmail << "txtEmailAddress";
        // The presence of the two characters is tested, not their order, so a dot in front of the
        // at sign is enough.
        QTest::newRow("dot before at passes") << "jdoe"
                                              << "pw"
                                              << "pw"
                                              << "Jane"
                                              << "Doe"
                                              << "j.d@x" << true << false << ""
                                              << "";
        QTest::newRow("quote in password")
            << "jdoe"
            << "p'w"
            << "p'w"
            << "Jane"
            << "Doe" << mail << true << false << quotedPassword << "txtPassword";
        // The confirmation is searched for quotes too, but the refusal names the password box. The
        // two entries also differ here, and the quote is what gets reported.
        QTest::newRow("quote in confirmation")
            << "jdoe"
            << "pw"
            << "p'w"
            << "Jane"
            << "Doe" << mail << true << false << quotedPassword << "txtPassword";
        // A quote is refused in the user name, whereas a last name such as O'Doe is accepted and
        // doubled in the statement.
        QTest::newRow("quote in user name")
            << "o'hara"
            << "pw"
            << "pw"
            << "Jane"
            << "Doe" << mail << true << false
            << "Sorry, the User Name cannot contain a single quote (')."
            << "txtUserName";
        // Nearly everything is wrong at once: no user name, a quote in the password, no names, no
        // e-mail. Only the first failure is reported, so this row guards the order of the checks.
        QTest::newRow("first rule first")
            << ""
            << "p'w"
            << ""
            << ""
            << ""
            << "" << true << false << "Sorry, User Name cannot be blank."
            << "txtUserName";
    }
    void formChecks()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QFETCH(bool, newUser);
        QFETCH(bool, guest);
        QFETCH(QString, message);
        QFETCH(QString, box);
        UserFields u;
        u.UserName = userName;
        u.Password = password;
        u.FirstName = first;
        u.LastName = last;
        u.EmailAddress = email;
        // The confirmation is passed separately because it is not one of the user's stored fields.
        const UserFormRefusal refusal = CheckUserForm(u, confirm, newUser, guest);
        QCOMPARE(refusal.Message, message);
        QCOMPARE(refusal.Box, box);
        // Refused() must agree with the box: a refusal names the box it is about, and an accepted
        // form names none.
        QCOMPARE(refusal.Refused(), !box.isEmpty());
    }

    void insertUpdateStatements()
    {
        UserFields u;
        // The blanks around the name must be gone in the statement, which expects 'jdoe'.
        u.UserName = " jdoe ";
        u.Password = "pw";
        u.FirstName = "Jane";
        u.LastName = "O'Doe";
        u.Phone = "(312) 555-1234";
        u.EmailAddress = "jane@example.com";
        u.UserID = "A17";
        u.StaticComment = "Back at 3";
        u.Enabled = true;
        u.ShowHomeInfo = false;
        // The expected text is put together from parts because adding and updating share most of
        // it. The contact key goes between fields and middle, and the tail differs.
        const QString fields = "'jdoe','pw',";
        // Starts with organisation 3 and the names, where O'Doe has become 'O''Doe'. Fields left
        // unset appear as ''. Near the end, '1' is Enabled, 45 the acting user and the quoted '0'
        // ShowHomeInfo.
        const QString middle =
            "3,'Jane','O''Doe','','(312) 555-1234','','','','jane@example.com','','','','','',"
            "'','','','','','A17','','Back at 3','1',45,0, '0',0, ";
        // A new user has no keys yet, so both the user and the contact key are NULL, and the
        // statement ends in a plain 0.
        QCOMPARE(UserStatements::AddUser(u, 3, 45),
                 "EXEC qv_InsertUpdateUser NULL," + fields + "NULL," + middle + "0");
        // An update carries the keys 46 and 13. Its last two arguments, true and 2, become '1' and
        // 2, with two NULLs between them.
        QCOMPARE(UserStatements::UpdateUser(u, "46", "13", 3, 45, true, 2),
                 "EXEC qv_InsertUpdateUser 46," + fields + "13," + middle + "'1', NULL, NULL, 2");
        u.Enabled = false;
        u.ShowHomeInfo = true;
        QString changed = middle;
        // Swaps both flags at once: Enabled goes from '1' to '0' and ShowHomeInfo from '0' to '1'.
        // Using opposite values shows up a mix-up between the two.
        changed.replace("'1',45,0, '0'", "'0',45,0, '1'");
        // Here false becomes '0', and -1 as the last argument is written as NULL rather than as a
        // number.
        QCOMPARE(UserStatements::UpdateUser(u, "46", "13", 3, 45, false, -1),
                 "EXEC qv_InsertUpdateUser 46," + fields + "13," + changed +
                     "'0', NULL, NULL, NULL");
    }

    void checkAndChangeStatements()
    {
        // The user key is NULL because the user does not exist yet. TRUE stands without quotes
        // here, but the check for an updated user puts its flag in quotes.
        QCOMPARE(UserStatements::CheckNewUser(3, "jdoe", "", "pw"),
                 "EXEC qv_CheckUserExists 3,'jdoe',NULL,'',TRUE,'pw'");
        QCOMPARE(UserStatements::CheckUpdatedUser(3, "jdoe", "46", "A17", true, ""),
                 "EXEC qv_CheckUserExists 3,'jdoe',46,'A17','TRUE',''");
        // The enabled flag and the password vary independently of each other; an unchanged
        // password is sent as ''.
        QCOMPARE(UserStatements::CheckUpdatedUser(3, "jdoe", "46", "A17", false, "pw"),
                 "EXEC qv_CheckUserExists 3,'jdoe',46,'A17','FALSE','pw'");
        // This form has a blank after each comma, unlike the two above, and sends an empty
        // password since enabling a user does not ask for one.
        QCOMPARE(UserStatements::CheckEnabledUser(3, "bcole", 46, "A17"),
                 "EXEC qv_CheckUserExists 3, 'bcole', 46, 'A17', TRUE, ''");
        QCOMPARE(UserStatements::CheckEnabledUser(3, "bcole", 46, ""),
                 "EXEC qv_CheckUserExists 3, 'bcole', 46, '', TRUE, ''");
        // One procedure serves both directions: without a fifth argument it disables the user, and
        // 'Enable' added at the end turns it round. Both texts share one start, so a single
        // prepared answer can match either.
        QCOMPARE(UserStatements::ChangeEnabled(46, 13, 3, 45, false),
                 "EXEC qv_UsersRemove 46,13,3,45");
        QCOMPARE(UserStatements::ChangeEnabled(46, 13, 3, 45, true),
                 "EXEC qv_UsersRemove 46,13,3,45,'Enable'");
    }
};

// These tests handle text alone, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_AdminRules)
#include "tst_adminrules.moc"
