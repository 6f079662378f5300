#include "CustomerAccountsTest.h"

// The import's statements for one row, into an organisation: the user with its contact, a new
// group and a membership, a new location and the contact's location, each answered by the
// column the import reads. A caller who may not manage the organisation's users gets every
// write refused and leaves nothing behind; whoever may (the provider administrator) writes it
// all there, and the new user signs in.
void CustomerAccountsTest::importWritesIntoAnotherOrganization()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString org = QString::number(f.bakery);
    const auto importRow = [&](const QString& caller, const QString& userName) {
        const QString token = f.Token(*f.hosted, caller);
        const QString acting = QString::number(
            f.Scalar(QStringLiteral("SELECT user_sys FROM users WHERE user_name = :key"), caller)
                .toInt());
        QStringList answers;
        const auto call = [&](const QString& statement, const QString& column) {
            const LoggedAnswer answer = CallLogged(*f.hosted, statement, token);
            const QString value = FirstValue(answer.rows, column);
            answers << (answer.refused ? QStringLiteral("refused") : value);
            return answer.refused || value.isEmpty() ? QStringLiteral("0") : value;
        };
        // The key of the named group or location: the check's, else the add's.
        const auto key = [&](const QString& check, const QString& existsColumn, const QString& add,
                             const QString& keyColumn) {
            if (call(check, existsColumn) == QStringLiteral("0"))
                return call(add, keyColumn);
            return FirstValue(CallLogged(*f.hosted, check, token).rows, keyColumn);
        };
        call(QStringLiteral("EXEC qv_CheckUserExists @OrganizationSys = %1, @UserName = '%2', "
                            "@UserID = '', @NewUser = TRUE, @Password = 'Crumb-pass1'")
                 .arg(org, userName),
             QStringLiteral("UserExists"));
        const QString contact =
            call(QStringLiteral("EXEC qv_InsertUpdateUser @lngUserSys = -1, @strUserName = '%2', "
                                "@strPassword = 'Crumb-pass1', @lngContactSys = -1, "
                                "@strOrganizationSys = %1, @strFirstName = 'Rye', "
                                "@strLastName = 'Loaf', @strEmailAddress = 'rye@bakery.test', "
                                "@strUserID = '', @strUserPIN = ''")
                     .arg(org, userName),
                 QStringLiteral("ContactSys"));
        const QString group = key(
            QStringLiteral("EXEC qv_OrganizationGroupCheckExists 'Ovens',%1").arg(org),
            QStringLiteral("OrganizationGroupExists"),
            QStringLiteral("EXEC qv_OrganizationGroupAdd 'Ovens','Ovens',%1,%2").arg(org, acting),
            QStringLiteral("GroupSys"));
        call(
            QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4").arg(contact, group, acting, org),
            QStringLiteral("Success"));
        const QString location = key(
            QStringLiteral("EXEC qv_OrganizationlocationCheckExists 'Back Room',%1").arg(org),
            QStringLiteral("OrganizationLocationExists"),
            QStringLiteral("EXEC qv_OrganizationLocationAdd 'Back Room',%1,%2").arg(org, acting),
            QStringLiteral("OrganizationLocationSys"));
        call(QStringLiteral("UPDATE Contacts SET OrganizationLocationSys = %1 WHERE "
                            "OrganizationSys = %2 AND ContactSys = %3")
                 .arg(location, org, contact),
             QStringLiteral("Success"));
        return answers;
    };
    const auto count = [&](const QString& sql) { return f.Scalar(sql, f.bakery).toInt(); };

    // An administrator of the vendor without the master right, and a master administrator of
    // another customer: every step is refused (a refused check counts as no group, so the add
    // is tried too), and nothing reaches the bakery.
    for (const QString& caller : {QStringLiteral("vendoradmin"), QStringLiteral("ferrymaster")}) {
        const QStringList answers = importRow(caller, QStringLiteral("crumb.") + caller);
        QCOMPARE(answers, QStringList(8, QStringLiteral("refused")));
    }
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM users WHERE organization_sys = :key")), 2);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM organization_groups WHERE "
                                  "organization_sys = :key")),
             0);

    const QStringList answers = importRow(QStringLiteral("provider"), QStringLiteral("crumb"));
    QCOMPARE(answers.size(), 8);
    QVERIFY2(!answers.contains(QStringLiteral("refused")), qPrintable(answers.join(u' ')));
    QCOMPARE(answers[0], QStringLiteral("0"));
    QCOMPARE(answers[2], QStringLiteral("0"));
    QCOMPARE(answers[4], QStringLiteral("1"));
    QCOMPARE(answers[5], QStringLiteral("0"));
    QCOMPARE(answers[7], QStringLiteral("1"));
    QCOMPARE(f.Scalar(QStringLiteral("SELECT organization_sys FROM users WHERE user_name = :key"),
                      QStringLiteral("crumb"))
                 .toInt(),
             f.bakery);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM group_members m JOIN organization_groups g "
                                  "ON g.group_sys = m.group_sys JOIN users u ON u.contact_sys = "
                                  "m.contact_sys WHERE g.organization_sys = :key "
                                  "AND m.organization_sys = :key AND u.user_name = 'crumb'")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM contacts c JOIN organization_locations l "
                                  "ON l.organization_location_sys = c.organization_location_sys "
                                  "WHERE l.organization_sys = :key AND c.last_name = 'Loaf'")),
             1);
    // The vendor's own lists are untouched, and the new user signs in to the bakery.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT count(*) FROM organization_groups WHERE "
                                     "organization_sys = :key"),
                      f.vendor)
                 .toInt(),
             0);
    QVERIFY(!f.hosted->SignIn(QStringLiteral("crumb"), QStringLiteral("Crumb-pass1")).isEmpty());
    // A second row finds the group and location the first made, by the check.
    const QStringList again = importRow(QStringLiteral("provider"), QStringLiteral("crust"));
    QCOMPARE(again, (QStringList{QStringLiteral("0"), again[1], QStringLiteral("1"),
                                 QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));

    // In its own organisation the bakery's administrator writes as before; into another it is
    // refused.
    QVERIFY(!importRow(QStringLiteral("bakeryadmin"), QStringLiteral("crumb.own"))
                 .contains(QStringLiteral("refused")));
    const QString bakeryAdmin = f.Token(*f.hosted, QStringLiteral("bakeryadmin"));
    QVERIFY(CallLogged(*f.hosted,
                       QStringLiteral("EXEC qv_OrganizationGroupAdd 'Decks','Decks',%1,%2")
                           .arg(f.ferry)
                           .arg(f.bakeryAdmin.userSys),
                       bakeryAdmin)
                .refused);
}
