/*
 * Sends customer-account statements through a dispatcher as a signed-in user and checks the
 * answer, the server log and the rows left behind. Apart from the first and the last test, each
 * builds its own Fixture, whose hosted and intranet dispatchers share one database: what a session
 * saves through one can be read through the other. Token supplies the session, CallLogged gives
 * the answer's rows and its refused flag, and Scalar or Sql reads the tables past the procedures.
 * Arguments are mostly positional text, so a value's place in a statement decides what it means.
 * Many steps build on rows saved earlier in the same test, so their order matters.
 */
#include "CustomerAccountsTest.h"

// On an intranet installation an organisation counts whatever the vendor is. On a hosted one it
// has to equal the vendor, and a vendor has to be named: the last row has 0 on both sides, so a
// bare comparison of the two would wrongly answer true there.
void CustomerAccountsTest::masterAdministratorCounts_data()
{
    QTest::addColumn<bool>("intranet");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("organization");
    QTest::addColumn<bool>("counts");
    QTest::newRow("intranet, any organisation") << true << 0 << 7 << true;
    QTest::newRow("intranet, a vendor named") << true << 3 << 7 << true;
    QTest::newRow("hosted, the vendor") << false << 3 << 3 << true;
    QTest::newRow("hosted, a customer") << false << 3 << 7 << false;
    QTest::newRow("hosted, no vendor named") << false << 0 << 7 << false;
    QTest::newRow("hosted, no vendor, no organisation") << false << 0 << 0 << false;
}

// Runs once for each row of the data function. QFETCH finds a column by its name and type, so a
// column renamed there has to be renamed here too. Only the two settings that vary are set; the
// others keep their defaults.
void CustomerAccountsTest::masterAdministratorCounts()
{
    QFETCH(bool, intranet);
    QFETCH(int, vendor);
    QFETCH(int, organization);
    QFETCH(bool, counts);
    ProcedureSettings settings;
    settings.intranet = intranet;
    settings.vendorOrganizationSys = vendor;
    QCOMPARE(MasterAdministratorCounts(settings, organization), counts);
}

// Tries 13 statements for each of five callers and checks only whether each one is refused, not
// what it answers. A caller is either let in to all of them or to none. The group added to the
// staff member is removed by the statement after it, so the next caller meets the same
// memberships.
void CustomerAccountsTest::accessByCallerAndMode()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString bakeryOrg = QString::number(f.bakery);
    const QString staff = QString::number(f.bakeryStaff.userSys);
    const QString account = QString::number(f.bakeryAccount);
    // Calls that may be repeated: each leaves the accounts as they were.
    const QStringList calls = {
        QStringLiteral("EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, NULL, NULL, NULL, "
                       "NULL, NULL, NULL, 0"),
        QStringLiteral("EXEC qv_GetCustomerInformation ") + account,
        QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 1, 0, 0")
            .arg(account, bakeryOrg),
        QStringLiteral("EXEC qv_GetTarquelCustomerNoteTypes"),
        QStringLiteral("EXEC qv_GetTarquelCustomerNotes NULL, 0, NULL, NULL, NULL, 0, 0, NULL, "
                       "0, 0, NULL, NULL, 99, 1"),
        QStringLiteral("qv_InsertUpdateTarquelCustomerNotes NULL, 1, %1, 1, 'Called', "
                       "'20240822', NULL, NULL, NULL, NULL, NULL")
            .arg(account),
        QStringLiteral("EXEC qv_GetUserList %1, NULL, NULL, 1, NULL, NULL, NULL, 1, 0, 0")
            .arg(bakeryOrg),
        QStringLiteral("qv_UsersRemove %1, NULL, NULL, 0, 'Enable'").arg(staff),
        QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1, 10000000").arg(staff),
        QStringLiteral("EXEC qv_UserSecurityGroupsRemove %1, 10000000").arg(staff),
        QStringLiteral("EXEC qv_CheckUserExists %1, 'someone', %2, NULL, 'TRUE', 'x'")
            .arg(bakeryOrg, staff),
        QStringLiteral("EXEC qv_CheckUserExists NULL, 'someone', NULL, NULL, 'TRUE', 'x'"),
        QStringLiteral("UPDATE Users SET Password = 'Fresh-pass1' WHERE UserSys = ") + staff,
    };
    // The member calls is the dispatcher, and with it the hosted or intranet mode; it is not the
    // list of statements above. The value of allowed is expected for every statement in that list.
    struct Caller {
        const char* what;
        TestDispatcher* calls;
        QString user;
        bool allowed;
    };
    // The same ferrymaster is refused on the hosted dispatcher and let in on the intranet one, so
    // the mode alone makes the difference. The user vendoradmin lacks the right and is refused in
    // both modes.
    const QVector<Caller> callers = {
        {"hosted, provider administrator", f.hosted.get(), QStringLiteral("provider"), true},
        {"hosted, vendor user without 10000050", f.hosted.get(), QStringLiteral("vendoradmin"),
         false},
        {"hosted, customer's holder of 10000050", f.hosted.get(), QStringLiteral("ferrymaster"),
         false},
        {"intranet, vendor user without 10000050", f.intranet.get(), QStringLiteral("vendoradmin"),
         false},
        {"intranet, customer's holder of 10000050", f.intranet.get(), QStringLiteral("ferrymaster"),
         true},
    };
    for (const Caller& caller : callers) {
        // One session serves all of a caller's statements, so a statement added to the list must
        // not end it or disable the caller.
        const QString token = f.Token(*caller.calls, caller.user);
        // Callers who are to be refused must sign in as well. With an empty token their statements
        // could be refused for want of a session, and the test would prove nothing about rights.
        QVERIFY2(!token.isEmpty(), caller.what);
        for (const QString& statement : calls) {
            const LoggedAnswer answer = CallLogged(*caller.calls, statement, token);
            // Both are bools, so unequal means as expected: refused with allowed false passes,
            // while refused with allowed true fails and prints the caller, the statement and the
            // log.
            QVERIFY2(answer.refused != caller.allowed,
                     qPrintable(QStringLiteral("%1: %2 - %3")
                                    .arg(QLatin1StringView(caller.what), statement,
                                         ServerLogLines().join(u' '))));
        }
    }
}

// Follows one account from the editor's statement to its stored record, its organisation's
// statuses, its administrator's first session and the mail to its contact. It ends with a second
// account that is refused because it reuses the administrator's name.
void CustomerAccountsTest::newAccountFromTheEditorsStatement()
{
    QV_FETCH_BACKEND(db);
    // Made before the fixture because its port goes into the mail settings the fixture is built
    // with. Being declared first, it is also destroyed last, so it is still there while the
    // fixture is torn down.
    SmtpSink sink;
    MailSettings mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = sink.Port();
    mail.fromAddress = QStringLiteral("quorvane@server.test");
    Fixture f(db, mail);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    // Only the card, the expiry and the representative are set here. The other values expected
    // below, such as Gull Marine, GULL and gull.admin, are the form's defaults, so a changed
    // default has to be followed in these checks.
    EditorStatement form;
    form.card = QStringLiteral("1234");
    form.expiry = QStringLiteral("1228");
    // A representative is named by the contact's key, not the user's key; the record is checked
    // against the same contactSys further down.
    form.representative = QString::number(f.vendorAdmin.contactSys);
    const LoggedAnswer saved = CallLogged(*f.hosted, form.Statement(), token);
    QVERIFY2(!saved.refused, qPrintable(ServerLogLines().join(u' ')));
    // Saving answers with two keys: the organisation's, used for its statuses and users, and the
    // account's, used to read the record. toInt gives 0 for text that is no number, so the checks
    // for more than 0 also catch an answer without them.
    const int organization = FirstValue(saved.rows, QStringLiteral("OrganizationSys")).toInt();
    const QString key = FirstValue(saved.rows, QStringLiteral("TarquelCustomerSys"));
    QVERIFY(organization > 0);
    QVERIFY(key.toInt() > 0);

    // With a single key as its argument the procedure returns that one account; the long form with
    // many arguments is the search.
    const rowset::Recordset record =
        CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetCustomerInformation ") + key, token).rows;
    QCOMPARE(record.RecordCount(), 1);
    // Holds the record by reference and reads its first row, which is why the row count is checked
    // before this is used.
    const auto field = [&](const char* column) {
        return FirstValue(record, QString::fromLatin1(column));
    };
    QCOMPARE(field("OrganizationSys").toInt(), organization);
    QCOMPARE(field("OrganizationName"), QStringLiteral("Gull Marine"));
    QCOMPARE(field("OrganizationKey"), QStringLiteral("GULL"));
    QCOMPARE(field("ContactEmail"), QStringLiteral("gina@gull.example"));
    QCOMPARE(field("ContactExtension"), QString());
    QCOMPARE(field("OrganizationAddress2"), QString());
    QCOMPARE(field("OrganizationCountry"), QStringLiteral("USA"));
    QCOMPARE(field("ContactUserName"), QStringLiteral("gull.admin"));
    // The password was sent, since the sign-in below succeeds with it, yet reading the account
    // gives an empty value. The columns are still part of the answer.
    QCOMPARE(field("ContactPassword"), QString());
    QCOMPARE(field("CreditCardCode"), QString());
    // Compared as numbers, so it makes no difference whether a backend writes the price as 500 or
    // 500.0.
    QCOMPARE(field("PurchasePrice").toDouble(), 500.0);
    QCOMPARE(field("RenewalPrice").toDouble(), 100.0);
    QCOMPARE(field("AccountRepContactSys").toInt(), f.vendorAdmin.contactSys);
    QCOMPARE(field("CurrentValue"), QStringLiteral("1"));
    // Only the date and the minutes are compared, so seconds or a zone may follow in the text.
    QVERIFY(field("SignUpDate").startsWith(QStringLiteral("2024-08-01T09:30")));
    // Only the last four digits and the expiry are kept, and they travel in the clear.
    QCOMPARE(field("CreditCardNumber"), QStringLiteral("1234"));
    QCOMPARE(field("CreditCardExpiration"), QStringLiteral("1228"));
    // Reads the table itself, to show that what is stored is no more than what is shown. Joining
    // the columns checks both at once, and a NULL in either would turn the whole text into NULL
    // and fail the comparison.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT card_last_four || '/' || card_expiration FROM "
                                     "customer_accounts WHERE customer_account_sys = :key"),
                      key)
                 .toString(),
             QStringLiteral("1234/1228"));

    // Its administrator is on its board from the start: Out, its first Out status.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT s.status_type_sys FROM contact_statuses cs JOIN "
                                     "statuses s ON s.status_sys = cs.status_sys JOIN users u ON "
                                     "u.contact_sys = cs.contact_sys WHERE u.user_name = :key"),
                      QStringLiteral("gull.admin"))
                 .toInt(),
             2);
    // Its statuses have their colours.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM statuses s JOIN users u ON "
                                     "u.organization_sys = s.organization_sys WHERE u.user_name = "
                                     ":key AND s.color_code NOT IN ('33CC33', 'FF3333', '999999')"),
                      QStringLiteral("gull.admin"))
                 .toInt(),
             0);

    // The new organisation's administrator signs in and administers it.
    const QString admin =
        f.hosted->SignIn(QStringLiteral("gull.admin"), QStringLiteral("Gull-pass1"));
    // The password is the one the form sent. This session, not the provider's, is used for the
    // status and user lists that follow, so they also show that the new administrator has his
    // rights.
    QVERIFY(!admin.isEmpty());
    // Its In, Out and Unavailable are locked, so the board's legend takes their colours and
    // none of them can be deleted.
    const rowset::Recordset statuses =
        CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetAvailableStatuses %1").arg(organization),
                   admin)
            .rows;
    // The whole column is compared, so a missing status, an extra one or another order fails as
    // well.
    QCOMPARE(ColumnValues(statuses, QStringLiteral("StatusTypeSys")),
             QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(ColumnValues(statuses, QStringLiteral("ColumnLocked")),
             QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
    // The first argument is the status to change and the closing 1 asks for its deletion. The
    // first listed status is tried, which the check above has shown to be of type 1.
    const LoggedAnswer removed = CallLogged(
        *f.hosted,
        QStringLiteral("EXEC qv_InsertUpdateStatuses '%1', NULL, NULL, NULL, NULL, NULL, NULL, "
                       "NULL, 1")
            .arg(FirstValue(statuses, QStringLiteral("StatusSys"))),
        admin);
    // This procedure reports the failure in a Success column with 0, where the account and note
    // procedures use Result.
    QCOMPARE(FirstValue(removed.rows, QStringLiteral("Success")), QStringLiteral("0"));
    // The arguments are given by name here, while the other calls of qv_GetUserList in these tests
    // give them by position.
    QCOMPARE(
        FirstValue(CallLogged(*f.hosted,
                              QStringLiteral("EXEC qv_GetUserList @OrgSys = %1, @ContactSys = -1, "
                                             "@SearchName = NULL, @CurrentValue = 1, @blnGuest = 0")
                                  .arg(organization),
                              admin)
                       .rows,
                   QStringLiteral("UserName")),
        QStringLiteral("gull.admin"));
    // The contact is told, without the password.
    const QList<SmtpSink::Mail> mails = sink.WaitFor(1);
    // QCOMPARE leaves the test when the values differ, so mails[0] is not reached with an empty
    // list. A second mail would fail here too.
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].to, QStringList{QStringLiteral("gina@gull.example")});
    QVERIFY(mails[0].Body().contains(QStringLiteral("gull.admin")));
    QVERIFY(!mails[0].Body().contains(QStringLiteral("Gull-pass1")));

    // A second account may not take the administrator's name.
    form.name = QStringLiteral("Gull Again");
    // Apart from the name, the form is the one already saved, so it asks for gull.admin again. The
    // new name makes it possible to count afterwards whether anything of this attempt was stored.
    const LoggedAnswer taken = CallLogged(*f.hosted, form.Statement(), token);
    QVERIFY(taken.refused);
    // A refused account save answers without any row, unlike a refused note, which still answers
    // Result 0.
    QCOMPARE(taken.rows.RecordCount(), 0);
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM customer_accounts WHERE "
                                     "organization_name = :key"),
                      QStringLiteral("Gull Again"))
                 .toInt(),
             0);
}

// Sends the same card, expiry and representative first from an intranet session, which creates the
// record without them, and then from the vendor's session, which adds them to that record.
void CustomerAccountsTest::vendorOnlyValuesComeOnlyFromVendorSessions()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    EditorStatement form;
    form.updateOnly = QStringLiteral("1");
    form.password = QStringLiteral("NULL");
    form.userName = QString();
    form.card = QStringLiteral("9999");
    form.expiry = QStringLiteral("0130");
    form.representative = QString::number(f.vendorAdmin.contactSys);
    // A master administrator of an intranet installation keeps the record, not the prices,
    // the card or the representative.
    const QString token = f.Token(*f.intranet, QStringLiteral("ferrymaster"));
    // The statement carries vendor-only values and is still accepted: they are dropped rather than
    // the save being refused. A client therefore cannot tell from the refused flag that they were
    // not stored.
    const LoggedAnswer saved = CallLogged(*f.intranet, form.Statement(), token);
    QVERIFY2(!saved.refused, qPrintable(ServerLogLines().join(u' ')));
    const QString key = FirstValue(saved.rows, QStringLiteral("TarquelCustomerSys"));
    // With updateOnly set, the record is created without an organisation of its own, so there is
    // no key to return.
    QCOMPARE(FirstValue(saved.rows, QStringLiteral("OrganizationSys")), QString());
    // Price, card and representative are read in one text. A backend may write the price as 0.0,
    // giving 0.0//0, and the replace turns that into 0//0. The card has to be an empty string and
    // not NULL, because NULL would make the whole text NULL.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT purchase_price || '/' || card_last_four || '/' || "
                                     "COALESCE(account_rep_contact_sys, 0) FROM customer_accounts "
                                     "WHERE customer_account_sys = :key"),
                      key)
                 .toString()
                 .replace(QStringLiteral(".0"), QString()),
             QStringLiteral("0//0"));
    // The same intranet session reads its record back: the name was kept although the vendor-only
    // values were not.
    const rowset::Recordset record =
        CallLogged(*f.intranet, QStringLiteral("EXEC qv_GetCustomerInformation ") + key, token)
            .rows;
    QCOMPARE(FirstValue(record, QStringLiteral("OrganizationName")), QStringLiteral("Gull Marine"));
    QCOMPARE(FirstValue(record, QStringLiteral("CreditCardNumber")), QString());

    // The vendor stores them on the same record.
    form.key = key;
    // With the key now in the form, the statement changes the existing record instead of making
    // another one, and the hosted dispatcher finds it because both work on the same database.
    const QString provider = f.Token(*f.hosted, QStringLiteral("provider"));
    QVERIFY(!CallLogged(*f.hosted, form.Statement(), provider).refused);
    QCOMPARE(
        FirstValue(
            CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetCustomerInformation ") + key, provider)
                .rows,
            QStringLiteral("CreditCardNumber")),
        QStringLiteral("9999"));
    // A representative must be of the vendor's organisation.
    form.representative = QString::number(f.bakeryStaff.contactSys);
    // The rest of the form was accepted a moment ago, so the representative alone causes the
    // refusal. A contact from the customer's side does not qualify.
    QVERIFY(CallLogged(*f.hosted, form.Statement(), provider).refused);
}

// Saves the account once for each case and reads it back. An accepted case replaces the stored
// card and expiry, and a refused one must leave the last accepted pair as it was.
void CustomerAccountsTest::accountCardKeepsOnlyTheLastFourInTheClear()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString provider = f.Token(*f.hosted, QStringLiteral("provider"));
    const QString key = QString::number(f.bakeryAccount);
    // Written straight to the table, with the same values that storedCard and storedExpiry start
    // from. The loop's expectation thus holds from the beginning, whichever case comes first.
    Sql(db.Db(), QStringLiteral("UPDATE customer_accounts SET card_last_four = '0042', "
                                "card_expiration = '0131' WHERE customer_account_sys = :key"))
        .Bind(QStringLiteral("key"), f.bakeryAccount)
        .Exec();
    // Key, organisation and name are those of the existing bakery account, so each save is an
    // update of the same record.
    EditorStatement form;
    form.key = key;
    form.organization = QString::number(f.bakery);
    form.name = QStringLiteral("Bakery");
    form.updateOnly = QStringLiteral("1");
    form.password = QStringLiteral("NULL");
    form.userName = QString();
    // Used to encrypt the same four digits that pass as plain text in the first case. They are
    // refused in that form, so clients have to send the digits unencrypted.
    const Encryption cipher(kPassPhrase);
    // kept says both that the statement is accepted and that its card and expiry become the stored
    // pair.
    struct Case {
        const char* what;
        QString card, expiry;
        bool kept;
    };
    // A card may have up to four digits and nothing else, so 21 passes while 54321 and 43a1 do
    // not. Two cases pair a good card with a bad expiry: one bad value is enough to refuse both.
    // Empty values are accepted and clear what was stored.
    const Case cases[] = {
        {"last four", QStringLiteral("4321"), QStringLiteral("1230"), true},
        {"five digits", QStringLiteral("54321"), QStringLiteral("1230"), false},
        {"a full number", QStringLiteral("4111111111111111"), QStringLiteral("1230"), false},
        {"a full number with blanks", QStringLiteral("4111 1111 1111 1111"), QStringLiteral("1230"),
         false},
        {"a letter", QStringLiteral("43a1"), QStringLiteral("1230"), false},
        {"payload-cipher text", cipher.EncryptSQLData(QStringLiteral("4321")),
         QStringLiteral("1230"), false},
        {"an expiry with a slash", QStringLiteral("4321"), QStringLiteral("12/30"), false},
        {"an expiry of six digits", QStringLiteral("4321"), QStringLiteral("122030"), false},
        {"fewer than four digits", QStringLiteral("21"), QStringLiteral("0130"), true},
        {"no card", QString(), QString(), true},
    };
    // Holds the pair the record should show now. The first case sets it to 4321 and 1230, the
    // seven refusals leave it there, then 21 and 0130 take over, and the last case empties both.
    QString storedCard = QStringLiteral("0042"), storedExpiry = QStringLiteral("0131");
    for (const Case& c : cases) {
        form.card = c.card;
        form.expiry = c.expiry;
        const LoggedAnswer saved = CallLogged(*f.hosted, form.Statement(), provider);
        // Passes when the two flags are opposites: a case to be kept must not be refused, and one
        // not to be kept must be.
        QVERIFY2(saved.refused != c.kept, c.what);
        const QString log = ServerLogLines().join(u' ');
        if (!c.kept) {
            QCOMPARE(saved.rows.RecordCount(), 0);
            // The refusal is logged without the card's values.
            QVERIFY2(log.contains(QStringLiteral("refused")), c.what);
            // An empty string counts as contained in any string, so a case that is to be refused
            // needs a card and an expiry that are not empty. Empty values fit only the cases that
            // are kept.
            QVERIFY2(!log.contains(c.card) && !log.contains(c.expiry), qPrintable(log));
        } else {
            storedCard = c.card;
            storedExpiry = c.expiry;
        }
        // Read after accepted and refused cases alike, because a refusal that had still written
        // one of the values would show only here.
        const rowset::Recordset record =
            CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetCustomerInformation ") + key, provider)
                .rows;
        QVERIFY2(FirstValue(record, QStringLiteral("CreditCardNumber")) == storedCard, c.what);
        QVERIFY2(FirstValue(record, QStringLiteral("CreditCardExpiration")) == storedExpiry,
                 c.what);
    }
    // What is kept reaches vendor sessions only.
    form.card = QStringLiteral("4321");
    form.expiry = QStringLiteral("1230");
    // The last case left the card empty. Without storing one again, the empty values the intranet
    // session gets below would prove nothing.
    QVERIFY(!CallLogged(*f.hosted, form.Statement(), provider).refused);
    const rowset::Recordset elsewhere =
        CallLogged(*f.intranet, QStringLiteral("EXEC qv_GetCustomerInformation ") + key,
                   f.Token(*f.intranet, QStringLiteral("ferrymaster")))
            .rows;
    // The name shows that the intranet session did get the record, so the empty card and expiry
    // are withheld values and not a missing row.
    QCOMPARE(FirstValue(elsewhere, QStringLiteral("OrganizationName")), QStringLiteral("Bakery"));
    QCOMPARE(FirstValue(elsewhere, QStringLiteral("CreditCardNumber")), QString());
    QCOMPARE(FirstValue(elsewhere, QStringLiteral("CreditCardExpiration")), QString());
}

// A card number in any spelling typed into the account's name, contact, address or message is
// refused, logged without it, and nothing of the write is stored; other numbers stay. A phone
// field takes only blanks and dashes between a card number's groups.
void CustomerAccountsTest::accountFreeTextHoldsNoCardNumber()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString provider = f.Token(*f.hosted, QStringLiteral("provider"));
    // A valid update of the bakery account that each case changes in one place. The table of
    // fields below looks for this form's values in the statement, such as 'Bakery', so a value
    // changed here has to be changed there too.
    EditorStatement form;
    form.key = QString::number(f.bakeryAccount);
    form.organization = QString::number(f.bakery);
    form.name = QStringLiteral("Bakery");
    form.updateOnly = QStringLiteral("1");
    form.password = QStringLiteral("NULL");
    form.userName = QString();
    // Reads the account's whole row as text, in column order, so comparing two results notices a
    // change in any column. If the row is gone the list is empty.
    const auto stored = [&] {
        Sql row(db.Db(), QStringLiteral("SELECT * FROM customer_accounts WHERE "
                                        "customer_account_sys = :key"));
        row.Bind(QStringLiteral("key"), f.bakeryAccount).Exec();
        QStringList values;
        if (row.Next())
            for (int i = 0; i < row.Query().record().count(); ++i)
                values << row.Value(i).toString();
        return values;
    };
    // Each field's literal in the editor's statement, and a value for it.
    struct Field {
        // Also looked for in the log: a refusal has to name the field it is about, so this must be
        // the name the server uses.
        const char* name;
        const char* literal; // as Statement() writes it; none: the user name or the message
        // The text to put into the field. The refused cases read it as UTF-8, because some contain
        // no-break spaces or en dashes; the kept cases read it as Latin-1, so those have to stay
        // plain ASCII.
        const char* number;
    };
    // Covers the account's text fields and a range of separators: dots, dashes, slashes,
    // underscores, colons, commas, tabs, line breaks and special spaces. The lengths vary too:
    // 3782.822463.10005 has 15 digits in groups of 4, 6 and 5, and the number after USA has 19
    // without any grouping.
    const Field fields[] = {
        {"OrganizationName", "'Bakery'", "Bakery 4111.1111.1111.1111"},
        {"OrganizationKey", "'GULL'", "4111111111111111"},
        {"ContactUserName", nullptr, "gull.4111-1111-1111-1111"},
        {"ContactFirstName", "'Gina'", "Gina 4111\u00a01111\u00a01111\u00a01111"},
        {"ContactLastName", "'Gull'", "5555/5555/5555/4444"},
        {"ContactEmail", "'gina@gull.example'", "4111_1111_1111_1111@gull.example"},
        {"ContactPhone", "'555-0101'", "4111 1111 1111 1111"},
        {"ContactExtension", "'555-0101', NULL", "4111-1111-1111-1111"},
        {"OrganizationAddress", "'1 Pier'", "1 Pier, 3782.822463.10005"},
        {"OrganizationAddress2", "'1 Pier', ''", "4111:1111:1111:1111"},
        {"OrganizationCity", "'Gulltown'", "4111\t1111\t1111\t1111"},
        {"OrganizationState", "'ME'", "4111, 1111, 1111, 1111"},
        {"OrganizationZip", "'04000'", "4111\u20131111\u20131111\u20131111"},
        {"OrganizationCountry", "'USA'", "USA 6011496233608973938"},
        {"AccountMessage", nullptr, "Pays by 4111\r\n1111\r\n1111\r\n1111, exp 12/28"},
        {"AccountMessage", nullptr, "Pays by 4111-1111-1111-1111, exp 12/28"},
        {"AccountMessage", nullptr, "card 5555 5555 5555 4444"},
        {"AccountMessage", nullptr, "Amex 378282246310005"},
    };
    // Returns the statement with one field changed. It works on a copy, so the form is unaltered
    // for the next case. Fields without a literal are set as members before the statement is
    // written; the others are replaced in the finished text.
    const auto with = [&](const Field& field, const QString& value) {
        EditorStatement edited = form;
        if (!field.literal) {
            (QLatin1StringView(field.name) == u"ContactUserName" ? edited.userName
                                                                 : edited.message) = value;
            return edited.Statement();
        }
        const QString literal = QString::fromLatin1(field.literal);
        QString statement = edited.Statement();
        const qsizetype at = statement.indexOf(literal);
        // The literal has to occur exactly once, or the text of another field could be replaced.
        // For this reason an empty second address is found by way of the '1 Pier' before it.
        // Q_ASSERT does nothing in a build with QT_NO_DEBUG, so run a debug build after changing
        // the table.
        Q_ASSERT(at >= 0 && statement.indexOf(literal, at + 1) < 0);
        // Only the field's own literal changes ("'1 Pier', ''": the second value).
        const qsizetype comma = literal.indexOf(QStringLiteral(", "));
        // For "'1 Pier', ''" the comma is at 8, so the replacement starts 10 characters after the
        // match and covers 12 - 8 - 2 = 2 characters, the empty literal. For "'555-0101', NULL" it
        // is the four characters of NULL. Without a comma the whole literal is replaced.
        const qsizetype from = comma < 0 ? at : at + comma + 2;
        const qsizetype length = comma < 0 ? literal.size() : literal.size() - comma - 2;
        // The part cut out includes its quotes, or is NULL, so the new value has to bring quotes
        // of its own.
        return statement.replace(from, length, SqlQuoted(value));
    };
    const QStringList before = stored();
    // stored() gives an empty list when there is no row, and two empty lists are equal. Without
    // this check the comparisons in the loop would pass even if the account did not exist.
    QVERIFY(!before.isEmpty());
    for (const Field& field : fields) {
        const QString number = QString::fromUtf8(field.number);
        const LoggedAnswer saved = CallLogged(*f.hosted, with(field, number), provider);
        QVERIFY2(saved.refused, field.name);
        const QString log = ServerLogLines().join(u' ');
        QVERIFY2(log.contains(QLatin1StringView(field.name)), qPrintable(log));
        QVERIFY2(!log.contains(number), qPrintable(log));
        // Compares the complete row, so it also fails if the other fields of a refused statement
        // were written without the bad one.
        QVERIFY2(stored() == before, field.name);
    }
    // Long numbers that have to be stored. The reference differs from the refused 4111111111111111
    // only in its last digit: by the usual check-digit sum the refused one gives 30, while this
    // one gives 31, no multiple of ten, and so is no card number.
    const Field kept[] = {
        {"AccountMessage", nullptr, "Order 123456789012 paid, call +49 89 1234 5678 11"},
        {"AccountMessage", nullptr, "Ref 4111111111111112 of 30.01.2025 08:10:00"},
        {"AccountMessage", nullptr, "Call 555-123-4567 ext 89"},
        {"ContactPhone", "'555-0101'", "+49 89 1234 5678 11"},
        {"AccountMessage", nullptr, "Pays from DE44 5001 0517 5407 3249 31"},
        {"OrganizationAddress", "'1 Pier'", "PO 4500012345/10"},
        // A phone number's dots are its own spelling there.
        {"ContactPhone", "'555-0101'", "4111.1111.1111.1111"},
    };
    for (const Field& field : kept) {
        const QString value = QString::fromLatin1(field.number);
        QVERIFY2(!CallLogged(*f.hosted, with(field, value), provider).refused, field.number);
        // contains on a string list compares whole items, so the value has to be in a column
        // exactly as typed, not merely as part of a longer or altered text.
        QVERIFY2(stored().contains(value), field.number);
    }
}

// Searches the accounts as the provider, then disables and enables one of them to see the effect
// on the search and on its users' sign-in.
void CustomerAccountsTest::accountSearchFiltersAndShowsDisabled()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    // The two texts become the tenth and eleventh arguments as they are. The caller writes them as
    // SQL, so a name needs its own quotes and NULL stands for no filter.
    const auto search = [&](const QString& name, const QString& contact) {
        return CallLogged(
                   *f.hosted,
                   QStringLiteral("EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, NULL, "
                                  "NULL, NULL, %1, %2, NULL, 0")
                       .arg(name, contact),
                   token)
            .rows;
    };
    // Without filters all five accounts come back, and they are expected in the order of their
    // names.
    QCOMPARE(
        ColumnValues(search(QStringLiteral("NULL"), QStringLiteral("NULL")),
                     QStringLiteral("OrganizationName")),
        (QStringList{QStringLiteral("Bakery"), QStringLiteral("Ferry"), QStringLiteral("Northwind"),
                     QStringLiteral("Primary"), QStringLiteral("Vendor")}));
    // A part of the name is enough and letter case is ignored: ERR finds Ferry.
    QCOMPARE(ColumnValues(search(QStringLiteral("'ERR'"), QStringLiteral("NULL")),
                          QStringLiteral("OrganizationName")),
             QStringList{QStringLiteral("Ferry")});
    QCOMPARE(search(QStringLiteral("NULL"), QStringLiteral("'nobody'")).RecordCount(), 0);
    QCOMPARE(ColumnValues(search(QStringLiteral("'primary'"), QStringLiteral("NULL")),
                          QStringLiteral("PrimaryOrganization")),
             QStringList{QStringLiteral("1")});

    // The third argument is 0 to disable and 1 to enable, and the fifth is 1 to delete.
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 0, 0, 0")
                        .arg(f.bakeryAccount)
                        .arg(f.bakery),
                    token),
             QStringLiteral("1"));
    // A disabled account is still found by the search and is told apart by its CurrentValue of 0.
    QCOMPARE(ColumnValues(search(QStringLiteral("'Bakery'"), QStringLiteral("NULL")),
                          QStringLiteral("CurrentValue")),
             QStringList{QStringLiteral("0")});
    // A disabled account's organisation no longer signs in.
    QVERIFY(f.Token(*f.hosted, QStringLiteral("bakeryadmin")).isEmpty());
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 1, 0, 0")
                        .arg(f.bakeryAccount)
                        .arg(f.bakery),
                    token),
             QStringLiteral("1"));
    // The same user and password work again, so the failed sign-in above came from the disabled
    // account and not from wrong credentials.
    QVERIFY(!f.Token(*f.hosted, QStringLiteral("bakeryadmin")).isEmpty());
    // Form B of an unknown key or 0: no row.
    QCOMPARE(CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetCustomerInformation 0"), token)
                 .rows.RecordCount(),
             0);
}

// The provider may neither disable nor delete his own vendor organisation or the primary one. Each
// attempt must answer 0 and leave the account and its organisation enabled.
void CustomerAccountsTest::ownAndPrimaryOrganizationsStayEnabled()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    // enableAndDelete holds the last three arguments as text, so 0, 0, 0 asks to disable and 0, 0,
    // 1 asks to delete.
    struct Case {
        const char* what;
        int account;
        int organization;
        const char* enableAndDelete;
    };
    // The last case sends the primary account's key with the bakery's organisation. A check of the
    // organisation sent would let it through, as the bakery may be deleted.
    const Case cases[] = {
        {"disable own", f.vendorAccount, f.vendor, "0, 0, 0"},
        {"delete own", f.vendorAccount, f.vendor, "0, 0, 1"},
        {"disable primary", f.primaryAccount, f.primary, "0, 0, 0"},
        {"delete primary", f.primaryAccount, f.primary, "0, 0, 1"},
        // The stored organisation counts, not the one sent.
        {"delete primary sent as another", f.primaryAccount, f.bakery, "0, 0, 1"},
    };
    for (const Case& c : cases) {
        QCOMPARE(Result(*f.hosted,
                        QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', %3")
                            .arg(c.account)
                            .arg(c.organization)
                            .arg(QLatin1StringView(c.enableAndDelete)),
                        token),
                 QStringLiteral("0"));
        // One count covers both outcomes: it drops to 0 if the row was deleted and also if it was
        // only disabled.
        QVERIFY2(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM customer_accounts "
                                         "WHERE customer_account_sys = :key AND current_value = 1"),
                          c.account)
                         .toInt() == 1,
                 c.what);
    }
    // Scalar binds one value to :key, so the second organisation's key is written into the text.
    // The result is 2 only when both organisations are still enabled.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM organizations WHERE current_value = 1 "
                                     "AND organization_sys IN (:key, ") +
                          QString::number(f.primary) + u')',
                      f.vendor)
                 .toInt(),
             2);
    // The session goes on.
    QCOMPARE(CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetTarquelCustomerNoteTypes"), token)
                     .rows.RecordCount() > 0,
             true);
}

// Deletes the bakery account twice with the same statement. The first attempt fails at its last
// step and must leave everything as it was; the second succeeds after the obstacle is gone.
void CustomerAccountsTest::hostedDeleteRemovesUsersInOneTransaction()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    // Taken while the user still exists, because after the delete he could no longer sign in. It
    // is used at the end to show that an open session ends as well.
    const QString staffToken = f.Token(*f.hosted, QStringLiteral("bakerystaff"));
    QVERIFY(!staffToken.isEmpty());
    const auto users = [&](int organization) {
        return f
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = :key"),
                    organization)
            .toInt();
    };
    // Built once and sent twice, so the only difference between the failing and the succeeding
    // attempt is the row in hold_account.
    const QString remove = QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 0, 0, 1")
                               .arg(f.bakeryAccount)
                               .arg(f.bakery);

    // A failure at the last step (the account row, held here by a reference) undoes the users'
    // deletion too.
    Sql::Direct(db.Db(), QStringLiteral("CREATE TABLE hold_account (customer_account_sys "
                                        "INTEGER REFERENCES customer_accounts "
                                        "(customer_account_sys))"));
    // The foreign key now points at the bakery's account row, so the database refuses to delete
    // that row until this one is removed.
    Sql(db.Db(), QStringLiteral("INSERT INTO hold_account VALUES (:key)"))
        .Bind(QStringLiteral("key"), f.bakeryAccount)
        .Exec();
    QCOMPARE(Result(*f.hosted, remove, token), QStringLiteral("0"));
    // Both bakery users, the administrator and the staff member, have to be back. They are deleted
    // before the account row is tried, so anything less than 2 means their deletion was not rolled
    // back.
    QCOMPARE(users(f.bakery), 2);
    QCOMPARE(f.Scalar(QStringLiteral("SELECT current_value FROM organizations "
                                     "WHERE organization_sys = :key"),
                      f.bakery)
                 .toInt(),
             1);
    // Emptying the table is enough to release the account: the foreign key holds only rows that
    // are referred to.
    Sql::Direct(db.Db(), QStringLiteral("DELETE FROM hold_account"));

    QCOMPARE(Result(*f.hosted, remove, token), QStringLiteral("1"));
    QCOMPARE(users(f.bakery), 0);
    QCOMPARE(f.Scalar(QStringLiteral("SELECT COUNT(*) FROM customer_accounts "
                                     "WHERE customer_account_sys = :key"),
                      f.bakeryAccount)
                 .toInt(),
             0);
    // The organisation's row outlives the account. It is disabled, not deleted, so lookups by its
    // key still find it.
    QCOMPARE(f.Scalar(QStringLiteral("SELECT current_value FROM organizations "
                                     "WHERE organization_sys = :key"),
                      f.bakery)
                 .toInt(),
             0);
    // The deleted users' sessions are gone with them.
    QVERIFY(CallLogged(*f.hosted, QStringLiteral("EXEC qv_GetChatTicket"), staffToken).refused);

    // An intranet customer's delete removes its record only.
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, NULL, 0, 1, 1")
                        .arg(f.intranetAccount),
                    token),
             QStringLiteral("1"));
    // The statement above sent NULL as the organisation, and Ferry still has its one user, whereas
    // the hosted delete emptied the bakery.
    QCOMPARE(users(f.ferry), 1);
}

// Starts with notes that must be refused, then saves a to-do and plain notes, reads them back,
// searches, edits and deletes. The searches count on the notes saved before them.
void CustomerAccountsTest::notesSaveReadAndRefuse()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    const QString account = QString::number(f.bakeryAccount);
    // Notes name their authors and assignees by user key, where an account names its
    // representative by contact key.
    const QString me = QString::number(f.provider.userSys);
    const QString colleague = QString::number(f.vendorAdmin.userSys);
    const QString outsider = QString::number(f.bakeryStaff.userSys);
    // Used for adding, changing and deleting. NULL and 1 in front add a note, a key and 1 change
    // that note, and a key and 3 delete it.
    const auto save = [&](const QString& values) {
        return CallLogged(*f.hosted,
                          QStringLiteral("qv_InsertUpdateTarquelCustomerNotes ") + values, token);
    };

    struct Refused {
        const char* what;
        QString values;
    };
    // Each row differs from a valid note in one respect, so it can be refused only for what its
    // label says. The values after the account are type, message, date, creator, modifier,
    // assignee, due time and to-do status; 100200 is the to-do type.
    const Refused refusals[] = {
        {"type users may not choose",
         QStringLiteral("NULL, 1, %1, 100100, 'x', '20240822', '%2', '%2', NULL, NULL, NULL")
             .arg(account, me)},
        {"unknown type",
         QStringLiteral("NULL, 1, %1, 7777, 'x', '20240822', '%2', '%2', NULL, NULL, NULL")
             .arg(account, me)},
        {"assignee of another organisation",
         QStringLiteral("NULL, 1, %1, 100200, 'x', '20240822', '%2', '%2', '%3', "
                        "'20240829 12:00', '0'")
             .arg(account, me, outsider)},
        {"author of another organisation",
         QStringLiteral("NULL, 1, %1, 1, 'x', '20240822', '%2', '%2', NULL, NULL, NULL")
             .arg(account, outsider)},
        {"regional date", QStringLiteral("NULL, 1, %1, 1, 'x', '8/22/2024', '%2', '%2', NULL, "
                                         "NULL, NULL")
                              .arg(account, me)},
        {"unknown account",
         QStringLiteral("NULL, 1, 999999, 1, 'x', '20240822', '%1', '%1', NULL, NULL, NULL")
             .arg(me)},
    };
    for (const Refused& r : refusals) {
        const LoggedAnswer answer = save(r.values);
        QVERIFY2(answer.refused, r.what);
        // A refused note still answers with a row, so a client that looks only at Result sees the
        // failure too.
        QCOMPARE(FirstValue(answer.rows, QStringLiteral("Result")), QStringLiteral("0"));
    }
    // Scalar needs something to bind to :key. Comparing it with 1 is true for all rows, so the
    // whole table is counted. This has to stay before the first note that is saved.
    QCOMPARE(
        f.Scalar(QStringLiteral("SELECT COUNT(*) FROM customer_notes WHERE 1 = :key"), 1).toInt(),
        0);

    // A to-do with its date, due time and assignee, read back as they were sent.
    const LoggedAnswer todo =
        save(QStringLiteral("NULL, 1, %1, 100200, 'Send the quote', '20240822', "
                            "'%2', '%2', '%3', '20240829 12:00', '0'")
                 .arg(account, me, colleague));
    QCOMPARE(FirstValue(todo.rows, QStringLiteral("Result")), QStringLiteral("1"));
    const QString note = FirstValue(todo.rows, QStringLiteral("TarquelCustomerNoteSys"));
    const rowset::Recordset one =
        CallLogged(*f.hosted, QStringLiteral("qv_GetTarquelCustomerNotes ") + note, token).rows;
    QCOMPARE(FirstValue(one, QStringLiteral("NoteDate")), QStringLiteral("20240822"));
    QCOMPARE(FirstValue(one, QStringLiteral("ToDoDueDate")), QStringLiteral("20240829 12:00"));
    QCOMPARE(FirstValue(one, QStringLiteral("ToDoStatus")), QStringLiteral("0"));
    QCOMPARE(FirstValue(one, QStringLiteral("AssignedToUserSys")), colleague);
    QCOMPARE(FirstValue(one, QStringLiteral("CreatedByUserSys")), me);
    // Only the form is checked: fromString gives an invalid value when the text does not fit the
    // pattern.
    QVERIFY(QDateTime::fromString(FirstValue(one, QStringLiteral("DateCreated")),
                                  QStringLiteral("yyyyMMdd HH:mm"))
                .isValid());
    // A plain note keeps no to-do values, even when sent; its date may be empty.
    const LoggedAnswer plain = save(QStringLiteral("NULL, 1, %1, 2, 'Called back', '', '%2', '%2', "
                                                   "'%3', '20240830 09:00', '1'")
                                        .arg(account, me, colleague));
    QCOMPARE(FirstValue(plain.rows, QStringLiteral("Result")), QStringLiteral("1"));
    const QString plainNote = FirstValue(plain.rows, QStringLiteral("TarquelCustomerNoteSys"));
    const rowset::Recordset plainRow =
        CallLogged(*f.hosted, QStringLiteral("qv_GetTarquelCustomerNotes ") + plainNote, token)
            .rows;
    // An empty date is accepted and read back as empty. The due time and the assignee were sent
    // with this note too, but its type 2 is no to-do, so they are dropped without a refusal.
    QCOMPARE(FirstValue(plainRow, QStringLiteral("NoteDate")), QString());
    QCOMPARE(FirstValue(plainRow, QStringLiteral("ToDoDueDate")), QString());
    QCOMPARE(FirstValue(plainRow, QStringLiteral("AssignedToUserSys")), QString());

    // Created By and Modified By are stored as chosen, not as the session's user: a colleague's
    // note saved by me, edited by me with the stored Modified By sent back, keeps them; the
    // placeholder's 0 stores none.
    const auto authors = [&](const QString& key) {
        const rowset::Recordset row =
            CallLogged(*f.hosted, QStringLiteral("qv_GetTarquelCustomerNotes ") + key, token).rows;
        // Creator and modifier are joined by a slash, and a side without a user stays empty: the
        // creator's key followed by a bare slash means that no modifier is stored.
        return FirstValue(row, QStringLiteral("CreatedByUserSys")) + u'/' +
               FirstValue(row, QStringLiteral("ModifiedByUserSys"));
    };
    // The colleague is sent as both authors although the session belongs to the provider, so a
    // server that wrote the session's user instead would be noticed.
    const QString byColleague =
        FirstValue(save(QStringLiteral("NULL, 1, %1, 2, 'Met at the fair', '', '%2', '%2', NULL, "
                                       "NULL, NULL")
                            .arg(account, colleague))
                       .rows,
                   QStringLiteral("TarquelCustomerNoteSys"));
    QCOMPARE(authors(byColleague), colleague + u'/' + colleague);
    // Changes the same note each time; only the two authors vary between the calls.
    const auto edit = [&](const QString& createdBy, const QString& modifiedBy) {
        return FirstValue(save(QStringLiteral("'%1', 1, %2, 2, 'Met at the fair, again', '', "
                                              "'%3', '%4', NULL, NULL, NULL")
                                   .arg(byColleague, account, createdBy, modifiedBy))
                              .rows,
                          QStringLiteral("Result"));
    };
    QCOMPARE(edit(colleague, colleague), QStringLiteral("1"));
    QCOMPARE(authors(byColleague), colleague + u'/' + colleague);
    // The creator can be changed by an edit as well, and 0 as the modifier clears the colleague
    // stored there.
    QCOMPARE(edit(me, QStringLiteral("0")), QStringLiteral("1"));
    QCOMPARE(authors(byColleague), me + u'/');

    // The search: to-dos assigned to the colleague, open, due within the day of the due date.
    const auto search = [&](const QString& values) {
        // Returns the keys of the notes found, so the checks name the exact notes and not just
        // their number.
        return ColumnValues(CallLogged(*f.hosted,
                                       QStringLiteral("EXEC qv_GetTarquelCustomerNotes ") + values,
                                       token)
                                .rows,
                            QStringLiteral("TarquelCustomerNoteSys"));
    };
    // The tenth argument is the assignee, followed by the first and last due date and the status,
    // 0 for open. The to-do is due on 20240829 at 12:00, so an end date of 20240829 has to cover
    // the whole day and not stop at midnight.
    QCOMPARE(search(QStringLiteral("NULL, 0, NULL, NULL, NULL, 0, 0, NULL, 0, %1, '20240829', "
                                   "'20240829', 0, 1")
                        .arg(colleague)),
             QStringList{note});
    // Account, part of the account's name, date range and part of the message all have to fit.
    // Letter case is ignored: bake finds Bakery and QUOTE finds Send the quote. The end date
    // includes the note's own day, 20240822.
    QCOMPARE(search(QStringLiteral("NULL, %1, 'bake', '20240801', '20240822', 0, 0, 'QUOTE', 0, "
                                   "0, NULL, NULL, 99, 1")
                        .arg(account)),
             QStringList{note});
    // The range starts one day after the to-do's date. The notes saved with an empty date are left
    // out as well, or the list would not be empty.
    QCOMPARE(search(QStringLiteral("NULL, 0, NULL, '20240823', NULL, 0, 0, NULL, 0, 0, NULL, "
                                   "NULL, 99, 1")),
             QStringList{});

    // Update and delete answer Result; a note of a type users may not choose stays.
    QCOMPARE(FirstValue(save(QStringLiteral("'%1', 1, %2, 100200, 'Quote sent', '20240822', "
                                            "'%3', '%3', '%4', '20240829 12:00', '2'")
                                 .arg(note, account, me, colleague))
                            .rows,
                        QStringLiteral("Result")),
             QStringLiteral("1"));
    QCOMPARE(
        FirstValue(
            CallLogged(*f.hosted, QStringLiteral("qv_GetTarquelCustomerNotes ") + note, token).rows,
            QStringLiteral("Message")),
        QStringLiteral("Quote sent"));
    // A delete needs just the key and the 3; the other values may be left out.
    QCOMPARE(FirstValue(save(note + QStringLiteral(", 3")).rows, QStringLiteral("Result")),
             QStringLiteral("1"));
    // Put into the table directly, because the procedure refuses type 100100, as the first of the
    // refusals above shows.
    const QString system =
        Sql(db.Db(), QStringLiteral("INSERT INTO customer_notes (customer_account_sys, "
                                    "customer_note_type_sys, message, date_created) VALUES "
                                    "(:account, 100100, 'Created', '20240101 08:00') "
                                    "RETURNING customer_note_sys"))
            .Bind(QStringLiteral("account"), f.bakeryAccount)
            .Scalar()
            .toString();
    QCOMPARE(FirstValue(save(system + QStringLiteral(", 3")).rows, QStringLiteral("Result")),
             QStringLiteral("0"));
    // The edit sends type 1, which users may choose. It still fails, so the type already stored
    // decides and not the one sent.
    QCOMPARE(FirstValue(save(QStringLiteral("'%1', 1, %2, 1, 'Edited', '', '%3', '%3', NULL, "
                                            "NULL, NULL")
                                 .arg(system, account, me))
                            .rows,
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    QCOMPARE(f.Scalar(QStringLiteral("SELECT message FROM customer_notes WHERE "
                                     "customer_note_sys = :key"),
                      system.toInt())
                 .toString(),
             QStringLiteral("Created"));
}

// A note an operator types on the phone: a card number in any spelling is refused, logged
// without it, and neither a new note nor an edit is stored.
void CustomerAccountsTest::noteMessageHoldsNoCardNumber()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    const QString me = QString::number(f.provider.userSys);
    // The key is passed as finished SQL, NULL or a quoted key, while the message is quoted here.
    // Message and author go into one arg call, which replaces both in a single pass, so a percent
    // sign with a digit inside the message is not taken for a placeholder.
    const auto save = [&](const QString& key, const QString& message) {
        return CallLogged(*f.hosted,
                          QStringLiteral("qv_InsertUpdateTarquelCustomerNotes %1, 1, %2, 2, %3, "
                                         "'20240822', '%4', '%4', NULL, NULL, NULL")
                              .arg(key)
                              .arg(f.bakeryAccount)
                              .arg(SqlQuoted(message), me),
                          token);
    };
    // An ordinary note, saved first so that there is something to edit. The refused edits below
    // must leave its text alone.
    const LoggedAnswer first = save(QStringLiteral("NULL"), QStringLiteral("Called back"));
    const QString note = FirstValue(first.rows, QStringLiteral("TarquelCustomerNoteSys"));
    QVERIFY(note.toInt() > 0);
    // Lists the messages of all notes in the order of their keys, so both an added note and a
    // changed one show up in a comparison.
    const auto messages = [&] {
        QStringList stored;
        Sql query(db.Db(), QStringLiteral("SELECT message FROM customer_notes "
                                          "ORDER BY customer_note_sys"));
        query.Exec();
        while (query.Next())
            stored << query.Value(0).toString();
        return stored;
    };
    for (const char* message :
         {"Card 4111.1111.1111.1111 exp 12/28", "Visa 4111\u00a01111\u00a01111\u00a01111",
          "Amex 3782 822463 10005", "Paid with\r\n5555\r\n5555\r\n5555\r\n4444",
          "4111/1111/1111/1111"}) {
        const QString text = QString::fromUtf8(message);
        // Each text is tried as a new note and as an edit of the first one, since the two ways of
        // writing must both refuse it.
        for (const QString& key : {QStringLiteral("NULL"), SqlQuoted(note)}) {
            const LoggedAnswer answer = save(key, text);
            QVERIFY2(answer.refused, message);
            QCOMPARE(FirstValue(answer.rows, QStringLiteral("Result")), QStringLiteral("0"));
            QVERIFY(!ServerLogLines().join(u' ').contains(text));
        }
    }
    // After ten refused attempts there is still one note with its first text. A second item would
    // mean an insert got through, another text an edit.
    QCOMPARE(messages(), QStringList{QStringLiteral("Called back")});
    // A phone number of 14 digits and an order number of 17 are as long as card numbers can be,
    // and still have to be accepted.
    const QString kept = QStringLiteral("Call +49 89 1234 5678 11 about order 302-4587193-1461947");
    QCOMPARE(FirstValue(save(SqlQuoted(note), kept).rows, QStringLiteral("Result")),
             QStringLiteral("1"));
    // Still one item: the accepted text replaced the first note's message instead of adding a
    // note.
    QCOMPARE(messages(), QStringList{kept});
}

// Uses the user procedures on the bakery from the provider's session: list, administrator right,
// disabling and the check for taken names. It ends with the bakery's own administrator, who may do
// the same within his organisation but not outside it.
void CustomerAccountsTest::userFormsOfAnotherOrganization()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    const QString staff = QString::number(f.bakeryStaff.userSys);

    const rowset::Recordset list =
        CallLogged(
            *f.hosted,
            QStringLiteral("EXEC qv_GetUserList %1, NULL, NULL, 1, NULL, NULL, NULL, 1, 0, 0")
                .arg(f.bakery),
            token)
            .rows;
    QCOMPARE(ColumnValues(list, QStringLiteral("UserName")),
             (QStringList{QStringLiteral("bakeryadmin"), QStringLiteral("bakerystaff")}));
    QCOMPARE(ColumnValues(list, QStringLiteral("Administrator")),
             (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    // Administrators of a customer are not master administrators: bakeryadmin has 1 in the column
    // above and 0 here.
    QCOMPARE(ColumnValues(list, QStringLiteral("MasterAdmin")),
             (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // Group 10000000 is what makes bakeryadmin an administrator. A user without groups gives an
    // empty text, not a missing row, so the lists stay in step.
    QCOMPARE(ColumnValues(list, QStringLiteral("SecurityGroupList")),
             (QStringList{QStringLiteral("10000000"), QString()}));
    // A fixed mask, never the hash.
    QCOMPARE(ColumnValues(list, QStringLiteral("Password")),
             (QStringList{QStringLiteral("********"), QStringLiteral("********")}));
    // A 1 as the ninth argument, where the call above had 0, limits the list to administrators.
    QCOMPARE(
        ColumnValues(CallLogged(*f.hosted,
                                QStringLiteral("EXEC qv_GetUserList %1, NULL, NULL, 1, NULL, NULL, "
                                               "NULL, 1, 1, 0")
                                    .arg(f.bakery),
                                token)
                         .rows,
                     QStringLiteral("UserName")),
        QStringList{QStringLiteral("bakeryadmin")});

    // Make the staff member an administrator, and take it back.
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("EXEC qv_UserSecurityGroupsAdd %1, 10000000").arg(staff), token),
             QStringLiteral("1"));
    // The same administrators-only list now has two names, so the added group takes effect at
    // once.
    QCOMPARE(
        ColumnValues(CallLogged(*f.hosted,
                                QStringLiteral("EXEC qv_GetUserList %1, NULL, NULL, 1, NULL, NULL, "
                                               "NULL, 1, 1, 0")
                                    .arg(f.bakery),
                                token)
                         .rows,
                     QStringLiteral("UserName"))
            .size(),
        2);
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("EXEC qv_UserSecurityGroupsRemove %1, 10000000").arg(staff),
                    token),
             QStringLiteral("1"));

    // Disable and enable: the disabled user no longer signs in.
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("qv_UsersRemove %1, NULL, NULL, %2, 'Disable'")
                        .arg(staff)
                        .arg(f.provider.userSys),
                    token),
             QStringLiteral("1"));
    // Disabling is checked by a real sign-in and not only by the procedure's answer. The enable
    // that follows is needed because later steps use the same user.
    QVERIFY(f.Token(*f.hosted, QStringLiteral("bakerystaff")).isEmpty());
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("qv_UsersRemove %1, NULL, NULL, %2, 'Enable'")
                        .arg(staff)
                        .arg(f.provider.userSys),
                    token),
             QStringLiteral("1"));
    QVERIFY(!f.Token(*f.hosted, QStringLiteral("bakerystaff")).isEmpty());

    // Whether a name is taken, anywhere, by another user than the one named.
    const auto exists = [&](const QString& org, const QString& name, const QString& user) {
        // The password argument is a fixed text; what is asked is only whether the name is taken.
        // A NULL organisation or user is passed as a bare word, so only the name gets quotes here.
        return FirstValue(CallLogged(*f.hosted,
                                     QStringLiteral("EXEC qv_CheckUserExists %1, '%2', %3, NULL, "
                                                    "'TRUE', 'pw'")
                                         .arg(org, name, user),
                                     token)
                              .rows,
                          QStringLiteral("UserExists"));
    };
    // The name belongs to a user of another organisation and is written there as ferrymaster, so
    // names are compared across organisations and without regard to letter case.
    QCOMPARE(exists(QString::number(f.bakery), QStringLiteral("FerryMaster"), staff),
             QStringLiteral("1"));
    // A user's own name is not reported as taken, so a form can be saved without changing it. The
    // next call asks for the same name without a user and gets 1.
    QCOMPARE(exists(QString::number(f.bakery), QStringLiteral("bakerystaff"), staff),
             QStringLiteral("0"));
    QCOMPARE(exists(QStringLiteral("NULL"), QStringLiteral("bakerystaff"), QStringLiteral("NULL")),
             QStringLiteral("1"));
    QCOMPARE(exists(QStringLiteral("NULL"), QStringLiteral("fresh.name"), QStringLiteral("NULL")),
             QStringLiteral("0"));
    // The user named must be of the organisation named.
    QVERIFY(CallLogged(*f.hosted,
                       QStringLiteral("EXEC qv_CheckUserExists %1, 'x', %2, NULL, 'TRUE', 'pw'")
                           .arg(f.ferry)
                           .arg(staff),
                       token)
                .refused);

    // In its own organisation an administrator still uses the forms.
    const QString bakeryAdmin = f.Token(*f.hosted, QStringLiteral("bakeryadmin"));
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("qv_UsersRemove %1, NULL, NULL, 0, 'Enable'").arg(staff),
                    bakeryAdmin),
             QStringLiteral("1"));
    // The same statement as before, but for a user of another organisation, so a customer's
    // administrator is kept within his own.
    QVERIFY(
        CallLogged(
            *f.hosted,
            QStringLiteral("qv_UsersRemove %1, NULL, NULL, 0, 'Enable'").arg(f.ferryMaster.userSys),
            bakeryAdmin)
            .refused);
}

// Sets passwords with the UPDATE statement and checks its three answers: 1 for written, 2 for
// unchanged and 0 for not done. Later steps depend on the password the earlier ones left.
void CustomerAccountsTest::passwordWriteResults()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QString token = f.Token(*f.hosted, QStringLiteral("provider"));
    // The placeholder %1 stays open so that each step can fill in its own password, quotes
    // included.
    const QString set = QStringLiteral("UPDATE Users SET Password = %1 WHERE UserSys = ") +
                        QString::number(f.bakeryStaff.userSys);
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("'New-pass1'")), token), QStringLiteral("1"));
    // The old password has to stop working, which shows that the new one replaced it rather than
    // being accepted beside it.
    QVERIFY(f.hosted->SignIn(QStringLiteral("bakerystaff"), QStringLiteral("pw-bakerystaff"))
                .isEmpty());
    QVERIFY(
        !f.hosted->SignIn(QStringLiteral("bakerystaff"), QStringLiteral("New-pass1")).isEmpty());
    // The current password again: a distinct answer, nothing written; letter case counts.
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("'New-pass1'")), token), QStringLiteral("2"));
    // Differs from the stored password in letter case only and is therefore written as a new one,
    // answering 1 and not 2.
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("'NEW-PASS1'")), token), QStringLiteral("1"));
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("''")), token), QStringLiteral("0"));
    // Only hashes are kept.
    QVERIFY(f.Scalar(QStringLiteral("SELECT password_hash FROM users WHERE user_sys = :key"),
                     f.bakeryStaff.userSys)
                .toString()
                .startsWith(QStringLiteral("scrypt$")));
    // A vendor user without the right, and a user of another organisation, are refused.
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("'Other-pass1'")),
                    f.Token(*f.hosted, QStringLiteral("vendoradmin"))),
             QStringLiteral("0"));
    // The user ferrymaster holds 10000050, but on the hosted dispatcher this does not reach users
    // of other organisations.
    QCOMPARE(Result(*f.hosted, set.arg(QStringLiteral("'Other-pass1'")),
                    f.Token(*f.hosted, QStringLiteral("ferrymaster"))),
             QStringLiteral("0"));
    // A user sets his own.
    const QString own = f.Token(*f.hosted, QStringLiteral("ferrymaster"));
    // The same user was refused just above for somebody else's password, so his being the owner of
    // this row is what lets the change through.
    QCOMPARE(Result(*f.hosted,
                    QStringLiteral("UPDATE Users SET Password = 'Mine-pass1' WHERE UserSys = ") +
                        QString::number(f.ferryMaster.userSys),
                    own),
             QStringLiteral("1"));
}

// Fills a database with the demo data instead of a Fixture, repeats the hosted step to show that
// it adds nothing, and then works with the demo accounts through a dispatcher of its own.
void CustomerAccountsTest::hostedDemoHasItsVendorAndAccounts()
{
    QV_FETCH_BACKEND(db);
    const QDateTime now(QDate(2024, 8, 1), QTime(9, 0), QTimeZone::utc());
    QVERIFY(
        EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now).created);
    // Runs on the database the first step has filled: the company marked as primary in the checks
    // below has to be there besides the vendor's customers.
    const HostedDemoResult demo =
        EnsureHostedDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now);
    QVERIFY(demo.created);
    QVERIFY(demo.vendorOrganizationSys > 0);
    // Once only: a second start finds the vendor.
    const HostedDemoResult again =
        EnsureHostedDemoData(db.Db(), db.database().dialect(), QString(), now);
    // The second call gets an empty password, which does no harm because nothing is created. It
    // returns the vendor's key all the same, since a restarted server needs it for its settings,
    // but no password to show.
    QVERIFY(!again.created);
    QCOMPARE(again.vendorOrganizationSys, demo.vendorOrganizationSys);
    QVERIFY(again.password.isEmpty());
    // Every status has a colour, the vendor's and the customers' too.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM statuses WHERE color_code = "
                                         "'FFFFFF'"))
                 .Scalar()
                 .toInt(),
             0);
    // Each account's password is hashed with a salt of its own, and every user holds a status.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT password_hash) "
                                         "FROM users"))
                 .Scalar()
                 .toInt(),
             0);
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM users u WHERE NOT EXISTS (SELECT "
                                         "1 FROM contact_statuses cs WHERE cs.contact_sys = "
                                         "u.contact_sys)"))
                 .Scalar()
                 .toInt(),
             0);

    // The vendor's key comes from the seeding. A hosted dispatcher lets only the vendor's users
    // administer accounts, so with another key the provider would be refused below.
    ProcedureSettings settings;
    settings.intranet = false;
    settings.vendorOrganizationSys = demo.vendorOrganizationSys;
    TestDispatcher calls(db, settings);
    const QString token = calls.SignIn(demo.providerUserName, QStringLiteral("demo-pw"));
    QVERIFY(!token.isEmpty());
    const rowset::Recordset accounts =
        CallLogged(
            calls,
            QStringLiteral("EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, NULL, NULL, "
                           "NULL, NULL, NULL, NULL, 0"),
            token)
            .rows;
    const QStringList names = ColumnValues(accounts, QStringLiteral("OrganizationName"));
    // Finds the row by its name, so the checks do not depend on the order of the accounts. For an
    // unknown name indexOf gives -1 and value then returns an empty text, so the comparison fails
    // without reading past the list.
    const auto value = [&](const QString& name, const char* column) {
        return ColumnValues(accounts, QString::fromLatin1(column)).value(names.indexOf(name));
    };
    QCOMPARE(names.size(), 4);
    QCOMPARE(value(QStringLiteral("Quorvane Demo Company"), "PrimaryOrganization"),
             QStringLiteral("1"));
    // The disabled customer is still listed; the sign-in of its administrator further down has to
    // fail for the same reason.
    QCOMPARE(value(QStringLiteral("Lighthouse Dental"), "CurrentValue"), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("Northwind Traders"), "Intranet"), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("Harbour Bakery"), "CurrentValue"), QStringLiteral("1"));
    // Its customers sign in, but not those of the disabled one; the vendor's other staff do not
    // reach the accounts.
    QVERIFY(!calls.SignIn(QStringLiteral("bakery.admin"), QStringLiteral("demo-pw")).isEmpty());
    QVERIFY(calls.SignIn(QStringLiteral("dental.admin"), QStringLiteral("demo-pw")).isEmpty());
    const QString sales = calls.SignIn(QStringLiteral("vendor.sales"), QStringLiteral("demo-pw"));
    QVERIFY(
        CallLogged(calls, QStringLiteral("EXEC qv_GetTarquelCustomerNoteTypes"), sales).refused);
    // A search without restrictions that counts the notes of all accounts, so a note added to the
    // demo data changes this number.
    QCOMPARE(CallLogged(
                 calls,
                 QStringLiteral("EXEC qv_GetTarquelCustomerNotes NULL, 0, NULL, NULL, NULL, 0, 0, "
                                "NULL, 0, 0, NULL, NULL, 99, 1"),
                 token)
                 .rows.RecordCount(),
             3);
}

// Provides a main function that runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(CustomerAccountsTest)
