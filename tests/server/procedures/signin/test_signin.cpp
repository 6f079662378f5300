/*
 * Tests signing in, and the rights and mail requests that belong to it, by sending EXEC statements
 * through a TestDispatcher and checking the rowset, the stored sessions, the log and the mail that
 * reaches a local sink. A test seeds its own database first, then builds the dispatcher, then
 * makes its calls. The waiting rules run on a clock that is a plain local number, so time moves
 * only when a test adds to it. Log lines are gathered in one list shared by the captures, and mail
 * settings point the server at the sink's port.
 */
#include "RawStatements.h"
#include "SecurityObjects.h"
#include "SignInBackoff.h"
#include "SmtpSink.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

// The password of every seeded user. Tests also search answers, mails and log lines for this text,
// so it must stay something that would not turn up there by chance.
constexpr const char* kPassword = "Secret-Pw1";

// Global because qInstallMessageHandler takes a plain function pointer: the handler below can
// capture nothing and needs a place it can reach without an object.
QStringList g_log;

// Collects the log lines written while it lives.
class LogCapture
{
public:
    // Empties the shared list and takes over Qt's message handler, so a capture sees only what is
    // logged after it was made. The handler does not pass lines on, so they are missing from the
    // test output meanwhile. Two captures alive at once would share the list, and the second would
    // wipe what the first had gathered.
    LogCapture()
    {
        g_log.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& line) { g_log << line; });
    }
    // Puts the earlier handler back, also when a failed check leaves the scope early. The gathered
    // lines stay in g_log until the next capture starts.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // True when a single line contains the text, with case respected. A text spread over two log
    // lines is not found.
    bool Has(const QString& text) const
    {
        return std::any_of(g_log.begin(), g_log.end(),
                           [&](const QString& line) { return line.contains(text); });
    }

private:
    QtMessageHandler m_previous;
};

// Runs one statement for its effect. Values are put into the text with arg() by the callers, which
// is enough for the ids and fixed literals used here.
void Exec(TestDatabase& db, const QString& sql)
{
    Sql(db.Db(), sql).Exec();
}

// Adds a location and returns its new key. RETURNING hands the key back from the insert itself, so
// no second query has to find the row.
int Location(TestDatabase& db, int org, const QString& name)
{
    return Sql(db.Db(), QStringLiteral("INSERT INTO organization_locations (organization_sys, "
                                       "location_name) VALUES (:o, :n) "
                                       "RETURNING organization_location_sys"))
        .Bind(QStringLiteral("o"), org)
        .Bind(QStringLiteral("n"), name)
        .Scalar()
        .toInt();
}

// Builds the sign-in call as statement text. Name and password go between quotes as they are, so
// neither may contain a quote. The two-argument arg() fills both places in one pass, so a "%2"
// inside the name would not be replaced by the password.
QString LoginStatement(const QString& user, const QString& password)
{
    return QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                          "@WindowsAuthentication = 0")
        .arg(user, password);
}

// Mail settings that lead to the sink on this machine. The port is read from the sink, so the sink
// must exist before this is called and live as long as mail may be sent. The reminder test expects
// this from address as the sender of the envelope.
MailSettings SinkRelay(const SmtpSink& sink)
{
    MailSettings mail;
    mail.host = QStringLiteral("127.0.0.1");
    mail.port = sink.Port();
    mail.fromAddress = QStringLiteral("quorvane@server.test");
    return mail;
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot of the same name with _data exists, it is
// called first and the test then runs once for each row it added, here one per backend. A new test
// on the database needs such a pair, or must open its own TestDatabase as the last one does.
class SignInTest : public QObject
{
    Q_OBJECT

private slots:
    void answersEveryColumnTheSignInReads_data() { AddBackendRows(); }
    void answersEveryColumnTheSignInReads();
    void refusalsLookAlike_data() { AddBackendRows(); }
    void refusalsLookAlike();
    void aDisabledUsersRightPasswordCountsAsAFailure_data() { AddBackendRows(); }
    void aDisabledUsersRightPasswordCountsAsAFailure();
    void repeatedFailuresMakeASignInWait_data() { AddBackendRows(); }
    void repeatedFailuresMakeASignInWait();
    void failuresFromOneAddressHoldOnlyThatAddress_data() { AddBackendRows(); }
    void failuresFromOneAddressHoldOnlyThatAddress();
    // Has no rows because it works on a SignInBackoff alone, without a database.
    void pruningKeepsThoseHeldBack();
    void knownAddressesOutliveARestart_data() { AddBackendRows(); }
    void knownAddressesOutliveARestart();
    void guessingOneUserFromManyAddressesWaits_data() { AddBackendRows(); }
    void guessingOneUserFromManyAddressesWaits();
    void rightsOfTheSessionsOwnUserOnly_data() { AddBackendRows(); }
    void rightsOfTheSessionsOwnUserOnly();
    void reminderMailsTheSupportAddressAndNeverAPassword_data() { AddBackendRows(); }
    void reminderMailsTheSupportAddressAndNeverAPassword();
    void helpDeskMailGoesThroughTheRelay_data() { AddBackendRows(); }
    void helpDeskMailGoesThroughTheRelay();
    void withoutARelayNothingIsSent();
};

// Signs in a user whose contact, location and settings are filled in, checks columns and values of
// the one row, then repeats with a user of an organisation that has no settings row.
void SignInTest::answersEveryColumnTheSignInReads()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"),
                                    QString::fromLatin1(kPassword), {}, QStringLiteral("Smith"));
    const int office = Location(db, org, QStringLiteral("Head Office"));
    Exec(db, QStringLiteral("UPDATE contacts SET organization_location_sys = %1, "
                            "email_address = 'ann@harbour.test', home_phone = '555-0101' "
                            "WHERE contact_sys = %2")
                 .arg(office)
                 .arg(ann.contactSys));
    Exec(db, QStringLiteral("UPDATE users SET user_id = 'A-17', user_pin = '4711' "
                            "WHERE user_sys = %1")
                 .arg(ann.userSys));
    // The switches set here are the opposite of their defaults: chat disabled and encrypted are 1,
    // the resources tab is 0. So the values checked below can only come from this row. Columns
    // left out, such as the guest log tab and the marquee colour, show that a partly filled row
    // still answers with defaults.
    Exec(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                            "support_to_email, chat_disabled, encrypt_chat, show_resources_tab, "
                            "marquee_text, marquee_font_size, marquee_scrolling, "
                            "marquee_full_screen_only) VALUES (%1, 'help@harbour.test', 1, 1, 0, "
                            "'Fire drill at noon', 14, 1, 1)")
                 .arg(org));
    TestDispatcher server(db);
    const Outcome outcome =
        server.Call(LoginStatement(QStringLiteral("ann"), QString::fromLatin1(kPassword)));
    QCOMPARE(outcome.rowset.RecordCount(), 1);
    const rowset::Recordset& row = outcome.rowset;

    QStringList expected = {"UserSys",
                            "UserName",
                            "ContactSys",
                            "SessionSys",
                            "ChatStatus",
                            "UserID",
                            "UserPIN",
                            "OrganizationSys",
                            "OrgName",
                            "OrgDescription",
                            "Address",
                            "ServerTimeZoneOffset",
                            "Intranet",
                            "InStatusSys",
                            "OutStatusSys",
                            "UnavailableStatusSys",
                            "SupportToEmail",
                            "MarqueeText",
                            "MarqueeFontSize",
                            "MarqueeFontColorCode",
                            "MarqueeScrolling",
                            "MarqueeFullScreenOnly",
                            "MarqueeScrollRate",
                            "OrganizationLocationSys",
                            "LocationName",
                            "FirstName",
                            "LastName",
                            "EmailAddress",
                            "Phone",
                            "Ext",
                            "Position",
                            "HomePhone",
                            "GroupSysList",
                            "ToolTip",
                            "OrganizationName"};
    expected += OrganizationSettingSwitches();
    // Pins the length of the shared list. Without this, a switch dropped from it would also drop
    // out of the check below, and the test would still pass.
    QCOMPARE(OrganizationSettingSwitches().size(), 32);
    const QStringList columns = ColumnNames(row);
    // Asks only that the expected columns are there; further ones are allowed. The message names
    // the missing column.
    for (const QString& column : expected)
        QVERIFY2(columns.contains(column), qPrintable(column));
    // Each column once, and never a password or its hash.
    QCOMPARE(QSet<QString>(columns.begin(), columns.end()).size(), columns.size());
    // Goes through the columns the row really has, not the expected list, so a column added later
    // is searched for the password and its hash as well. "scrypt" is looked for because a stored
    // hash carries that word.
    for (int i = 0; i < row.ColumnCount(); ++i) {
        QVERIFY(!row.ColumnName(i).contains(QStringLiteral("Password"), Qt::CaseInsensitive));
        const QString value = row.FieldAt(0, i)->Value().toString();
        QVERIFY(!value.contains(QStringLiteral("scrypt")) &&
                !value.contains(QString::fromLatin1(kPassword)));
    }

    // Expected values as text, since FirstValue gives text for numbers and switches too. FirstName
    // is "ann" because the seed uses the user name as first name unless the test changes it.
    const QList<std::pair<const char*, QString>> values = {
        {"UserSys", QString::number(ann.userSys)},
        {"ContactSys", QString::number(ann.contactSys)},
        {"OrganizationSys", QString::number(org)},
        {"UserID", QStringLiteral("A-17")},
        {"UserPIN", QStringLiteral("4711")},
        {"FirstName", QStringLiteral("ann")},
        {"LastName", QStringLiteral("Smith")},
        {"EmailAddress", QStringLiteral("ann@harbour.test")},
        {"HomePhone", QStringLiteral("555-0101")}, // the user's own home details
        {"OrganizationLocationSys", QString::number(office)},
        {"LocationName", QStringLiteral("Head Office")},
        {"SupportToEmail", QStringLiteral("help@harbour.test")},
        {"ChatDisabled", QStringLiteral("1")},
        {"EncryptChat", QStringLiteral("1")},
        {"ShowResourcesTab", QStringLiteral("0")},
        {"ShowGuestLogTab", QStringLiteral("1")},
        {"SortOrder", QStringLiteral("0")},
        {"MarqueeText", QStringLiteral("Fire drill at noon")},
        {"MarqueeFontSize", QStringLiteral("14")},
        {"MarqueeScrolling", QStringLiteral("1")},
        {"MarqueeFullScreenOnly", QStringLiteral("1")},
        {"MarqueeFontColorCode", QStringLiteral("000000")},
    };
    for (const auto& [column, value] : values)
        QVERIFY2(FirstValue(row, QString::fromLatin1(column)) == value,
                 qPrintable(QStringLiteral("%1: %2").arg(
                     QLatin1StringView(column), FirstValue(row, QString::fromLatin1(column)))));
    // The session is looked up by the cookie of the answer, so the check ties together the cookie,
    // the stored session and the SessionSys column.
    const auto session = server.sessions.Find(db.Db(), *outcome.sessionCookie);
    QVERIFY(session);
    QCOMPARE(FirstValue(row, QStringLiteral("SessionSys")), QString::number(session->sessionSys));

    // An organisation without settings signs in with the defaults: the tabs on, the rest off.
    const int bare = SeedOrganization(db.Db(), QStringLiteral("Bare"));
    // A second user in a second organisation, signed in on the same server, so that values left
    // over from the first sign-in would show up as well.
    SeedUser(db.Db(), bare, QStringLiteral("bob"), QString::fromLatin1(kPassword));
    const Outcome defaults =
        server.Call(LoginStatement(QStringLiteral("bob"), QString::fromLatin1(kPassword)));
    QCOMPARE(defaults.rowset.RecordCount(), 1);
    // Every switch in the list must be "1" or "0" here, never empty: the three tabs named below
    // give "1", all others "0". A new switch that is on by default has to be added to the
    // condition.
    for (const QString& name : OrganizationSettingSwitches()) {
        const bool on = name == u"ShowCustomerSearchTab" || name == u"ShowGuestLogTab" ||
                        name == u"ShowResourcesTab";
        QVERIFY2(FirstValue(defaults.rowset, name) == (on ? u"1" : u"0"), qPrintable(name));
    }
    // QString treats null and empty as equal in a comparison, so either passes here.
    QCOMPARE(FirstValue(defaults.rowset, QStringLiteral("SupportToEmail")), QString());
    QCOMPARE(FirstValue(defaults.rowset, QStringLiteral("LocationName")), QString());
}

// Checks that a refused sign-in looks the same for a wrong password and for an unknown name, so
// the answer does not tell which names exist.
void SignInTest::refusalsLookAlike()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Open"));
    const int closed = SeedOrganization(db.Db(), QStringLiteral("Closed"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QString::fromLatin1(kPassword));
    SeedUser(db.Db(), org, QStringLiteral("gone"), QString::fromLatin1(kPassword));
    SeedUser(db.Db(), closed, QStringLiteral("carl"), QString::fromLatin1(kPassword));
    Exec(db, QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = 'gone'"));
    Exec(db, QStringLiteral("UPDATE organizations SET current_value = 0 WHERE organization_sys "
                            "= %1")
                 .arg(closed));
    TestDispatcher server(db);
    // Shows that the seeded data and the statement work, so the refusals below have their own
    // reasons. It also opens the one session that the count at the end expects.
    QCOMPARE(server.Call(LoginStatement(QStringLiteral("ann"), QString::fromLatin1(kPassword)))
                 .rowset.RecordCount(),
             1);

    // Each from an address of its own, so that no back-off plays a part. Only the right
    // password of a disabled user, or of a user of a disabled organisation, learns why.
    const QString plain = QStringLiteral("0 rows: UserSys");
    // The extra column is the whole difference between the two answers: both have no rows. Each
    // text is the record count followed by the column names, the form built in the loop below.
    const QString disabled = QStringLiteral("0 rows: UserSys,UserDisabled");
    // "gone" and "carl" appear twice on purpose. With the right password they get the disabled
    // answer, with a wrong one the plain answer that "nobody" gets, so a guesser cannot learn that
    // the account is disabled.
    const struct {
        const char* user;
        QString password;
        QString answer;
    } refused[] = {
        {"ann", QStringLiteral("wrong"), plain},
        {"nobody", QString::fromLatin1(kPassword), plain},
        {"gone", QString::fromLatin1(kPassword), disabled},
        {"carl", QString::fromLatin1(kPassword), disabled},
        {"gone", QStringLiteral("wrong"), plain},
        {"carl", QStringLiteral("wrong"), plain},
    };
    int address = 0;
    for (const auto& r : refused) {
        const Outcome outcome = server.Call(LoginStatement(QString::fromLatin1(r.user), r.password),
                                            {}, QStringLiteral("10.0.0.%1").arg(++address));
        // A refusal is an ordinary rowset without records, not an error, and it must carry no
        // session cookie.
        QCOMPARE(outcome.kind, Outcome::Kind::Rowset);
        QVERIFY2(!outcome.sessionCookie, r.user);
        QCOMPARE(QStringLiteral("%1 rows: %2")
                     .arg(outcome.rowset.RecordCount())
                     .arg(ColumnNames(outcome.rowset).join(u',')),
                 r.answer);
    }
    // Only ann's session may be stored; a refused sign-in that opened one would raise the count
    // even though no cookie was sent.
    QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM sessions")).Scalar().toInt(), 1);
}

// The right password of a disabled user is a failure to the back-off like a wrong one: past the
// free failures the name from that address waits, and the disabled answer is not given then.
void SignInTest::aDisabledUsersRightPasswordCountsAsAFailure()
{
    QV_FETCH_BACKEND(db);
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("gone"),
             QString::fromLatin1(kPassword));
    Exec(db, QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = 'gone'"));
    TestDispatcher server(db);
    // The clock lambda reads this variable by reference, so adding to it moves the back-off's time
    // without sleeping. It is never changed in this test, so a wait once begun cannot run out.
    qint64 now = 1000000;
    server.dispatcher.signInBackoff().SetClock([&now] { return now; });
    // Sends the right password from one fixed address and returns the column names, which tell the
    // disabled answer from the plain one.
    const auto columns = [&] {
        return ColumnNames(
                   server
                       .Call(LoginStatement(QStringLiteral("gone"), QString::fromLatin1(kPassword)),
                             {}, QStringLiteral("10.0.0.1"))
                       .rowset)
            .join(u',');
    };
    // Runs kFreePerPair + 1 times. The wait is decided before the password is looked at, so the
    // failure that goes past the free ones still gets its full answer, and only the next try is
    // held back.
    for (int i = 0; i <= SignInBackoff::kFreePerPair; ++i)
        QCOMPARE(columns(), QStringLiteral("UserSys,UserDisabled"));
    LogCapture log;
    QCOMPARE(columns(), QStringLiteral("UserSys"));
    QVERIFY(log.Has(QStringLiteral("waits after repeated failures")));
}

// Follows one name at one address through free failures, the reset by a success, the first wait
// and its doubling up to the cap.
void SignInTest::repeatedFailuresMakeASignInWait()
{
    QV_FETCH_BACKEND(db);
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
             QString::fromLatin1(kPassword));
    TestDispatcher server(db);
    qint64 now = 1000000;
    server.dispatcher.signInBackoff().SetClock([&now] { return now; });
    const QString here = QStringLiteral("10.0.0.1");
    // Tells whether the sign-in gave its one row. A wrong password and a wait both give false, so
    // where the difference matters the test reads the log.
    const auto signIn = [&](const QString& password, const QString& address) {
        return server.Call(LoginStatement(QStringLiteral("ann"), password), {}, address)
                   .rowset.RecordCount() == 1;
    };
    // A QVERIFY inside a lambda returns from the lambda only: the failure is recorded, but the
    // test runs on to its next check.
    const auto fail = [&] { QVERIFY(!signIn(QStringLiteral("guess"), here)); };

    for (int i = 0; i < SignInBackoff::kFreePerPair; ++i)
        fail();
    QVERIFY(signIn(QString::fromLatin1(kPassword), here)); // free failures: no wait
    // The success forgot the pair's failures: as many are free again.
    for (int i = 0; i < SignInBackoff::kFreePerPair; ++i)
        fail();
    QVERIFY(signIn(QString::fromLatin1(kPassword), here));
    // One failure more than the free ones, which starts the first wait. The clock stands still, so
    // the checks that follow fall inside it.
    for (int i = 0; i < SignInBackoff::kFreePerPair + 1; ++i)
        fail();
    {
        // Now even the right password is refused, at once: the back-off answers, not the hash.
        LogCapture log;
        QVERIFY(!signIn(QString::fromLatin1(kPassword), here));
        QVERIFY(log.Has(QStringLiteral("waits after repeated failures")));
        // The name in another case is the same name.
        QCOMPARE(server
                     .Call(LoginStatement(QStringLiteral("ANN"), QString::fromLatin1(kPassword)),
                           {}, here)
                     .rowset.RecordCount(),
                 0);
    }
    // The same name from another address is not held back.
    QVERIFY(!server
                 .SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword),
                         QStringLiteral("10.0.0.2"))
                 .isEmpty());

    // Each further failure doubles the wait, up to its cap.
    qint64 wait = SignInBackoff::kFirstWaitMs;
    // Each round tries the right password one millisecond before the wait ends, then fails at the
    // very end of it. The refused try must not count or restart the wait, otherwise the later
    // rounds would drift. With a first wait of w, the waits are w, 2w, 4w and so on, so 14 rounds
    // reach a cap of up to 16384 times w.
    for (int round = 0; round < 14; ++round) {
        now += wait - 1;
        QVERIFY(!signIn(QString::fromLatin1(kPassword), here));
        now += 1;
        fail();
        wait = std::min(wait * 2, SignInBackoff::kLongestWaitMs);
    }
    // Makes sure the loop really reached the cap. If the constants change so that 14 doublings are
    // too few, this fails instead of leaving the cap untested.
    QCOMPARE(wait, SignInBackoff::kLongestWaitMs);
    now += wait - 1;
    QVERIFY(!signIn(QString::fromLatin1(kPassword), here));
    now += 1;
    // Once the wait is over, the right password signs in.
    QVERIFY(signIn(QString::fromLatin1(kPassword), here));
}

// Counts failures by address alone. The guessed names user0 to user6 are not seeded, so this also
// shows that failures of unknown names count.
void SignInTest::failuresFromOneAddressHoldOnlyThatAddress()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QString::fromLatin1(kPassword));
    TestDispatcher server(db);
    qint64 now = 5000000;
    server.dispatcher.signInBackoff().SetClock([&now] { return now; });
    const QString attacker = QStringLiteral("10.9.9.9");

    // Many names, each only a few times: the address itself starts to wait.
    for (int i = 0; i < SignInBackoff::kFreePerAddress + 1; ++i)
        QCOMPARE(
            server
                .Call(LoginStatement(QStringLiteral("user%1").arg(i % 7), QStringLiteral("guess")),
                      {}, attacker)
                .rowset.RecordCount(),
            0);
    QVERIFY(
        server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword), attacker).isEmpty());
    QVERIFY(!server
                 .SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword),
                         QStringLiteral("10.0.0.5"))
                 .isEmpty());
    // Exactly the first wait is enough: a wait is over at its last millisecond, not one later.
    now += SignInBackoff::kFirstWaitMs;
    QVERIFY(
        !server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword), attacker).isEmpty());

    // After a quiet hour the address starts afresh with its free failures.
    now += SignInBackoff::kForgetAfterMs + 1;
    // One less than the free failures, each under a name of its own, so neither the address nor a
    // single name uses up its share. The sign-in after it passes only if the earlier failures no
    // longer count.
    for (int i = 0; i < SignInBackoff::kFreePerAddress - 1; ++i)
        server.Call(LoginStatement(QStringLiteral("user%1").arg(i), QStringLiteral("guess")), {},
                    attacker);
    QVERIFY(
        !server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword), attacker).isEmpty());
}

// Guesses of one name from ever new addresses: past the name's free failures a sign-in of it
// waits, from any address but those the user signed in from; each further failure doubles the
// wait, up to its cap, and once it is over the name signs in from anywhere.
void SignInTest::guessingOneUserFromManyAddressesWaits()
{
    QV_FETCH_BACKEND(db);
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
             QString::fromLatin1(kPassword));
    TestDispatcher server(db);
    qint64 now = 2000000;
    server.dispatcher.signInBackoff().SetClock([&now] { return now; });
    const QString home = QStringLiteral("10.0.0.1");
    const auto signIn = [&](const QString& name, const QString& password, const QString& address) {
        return server.Call(LoginStatement(name, password), {}, address).rowset.RecordCount() == 1;
    };
    const QString password = QString::fromLatin1(kPassword);
    // Must come before the guesses: this success is what makes the home address known for ann, and
    // later checks rely on it.
    QVERIFY(signIn(QStringLiteral("ann"), password, home));

    int next = 0;
    const auto elsewhere = [&] {
        ++next;
        return QStringLiteral("10.8.%1.%2").arg(next / 250).arg(next % 250);
    };
    for (int i = 0; i < SignInBackoff::kFreePerUser; ++i)
        QVERIFY(!signIn(QStringLiteral("ann"), QStringLiteral("guess"), elsewhere()));
    // This success does not clear the name's count, unlike that of a pair: a single further
    // failure below is enough to start the wait. Otherwise guesses could go on whenever the user
    // signs in.
    QVERIFY(signIn(QStringLiteral("ann"), password, elsewhere())); // the free failures
    // Goes one past the free failures, under another spelling, so it starts the wait only if names
    // are counted without regard to case.
    QVERIFY(!signIn(QStringLiteral("Ann"), QStringLiteral("guess"), elsewhere()));
    {
        // Now the name waits at any new address, the right password too, with no hash check.
        LogCapture log;
        QVERIFY(!signIn(QStringLiteral("ANN"), password, elsewhere()));
        QVERIFY(log.Has(QStringLiteral("waits after repeated failures")));
    }
    // The user's own address, and other names, are not held back.
    QVERIFY(signIn(QStringLiteral("ann"), password, home));
    // A failure for a name that is not seeded. One is within the free failures, so bob need not
    // wait two lines on.
    QVERIFY(!signIn(QStringLiteral("bob"), QStringLiteral("guess"), elsewhere()));
    // Asks the back-off directly, after ann has signed in from home: that success did not end the
    // wait for other addresses.
    QVERIFY(server.dispatcher.signInBackoff().MustWait(QStringLiteral("ann"), elsewhere(), {}));
    QVERIFY(!server.dispatcher.signInBackoff().MustWait(QStringLiteral("bob"), elsewhere(), {}));

    // The name starts with the same first wait as a pair but has a cap of its own. Twelve
    // doublings reach a cap of up to 4096 times the first wait; the comparison after the loop
    // fails if that is not enough.
    qint64 wait = SignInBackoff::kFirstWaitMs;
    for (int round = 0; round < 12; ++round) {
        now += wait - 1;
        QVERIFY(!signIn(QStringLiteral("ann"), password, elsewhere()));
        now += 1;
        QVERIFY(!signIn(QStringLiteral("ann"), QStringLiteral("guess"), elsewhere()));
        wait = std::min(wait * 2, SignInBackoff::kLongestUserWaitMs);
    }
    QCOMPARE(wait, SignInBackoff::kLongestUserWaitMs);
    // Signs in from home in the middle of the longest wait. The refusal one millisecond before its
    // end shows that this neither shortened nor lifted the wait elsewhere.
    QVERIFY(signIn(QStringLiteral("ann"), password, home));
    now += wait - 1;
    QVERIFY(!signIn(QStringLiteral("ann"), password, elsewhere()));
    now += 1;
    QVERIFY(signIn(QStringLiteral("ann"), password, elsewhere()));
}

// The addresses a user signed in from are known from the stored sessions: after a restart,
// while the name is guessed from 100 other addresses, the user's own address signs in at once,
// its session closed 29 days ago and kept by the sweep of ended sessions; one he last signed in
// from more than 30 days ago, its session closed 31 days ago and swept away, waits like any
// other.
void SignInTest::knownAddressesOutliveARestart()
{
    QV_FETCH_BACKEND(db);
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
             QString::fromLatin1(kPassword));
    const QString password = QString::fromLatin1(kPassword);
    const QString home = QStringLiteral("10.0.0.1");
    const QString old = QStringLiteral("10.0.0.2");
    {
        // Lives in a scope of its own, so that all it held in memory is gone before the second
        // dispatcher is made. What remains are two rows in the sessions table, with the addresses
        // they came from.
        TestDispatcher before(db);
        QVERIFY(!before.SignIn(QStringLiteral("ann"), password, home).isEmpty());
        QVERIFY(!before.SignIn(QStringLiteral("ann"), password, old).isEmpty());
    }
    // Session times are in seconds: 31 * 24 * 3600 is 2678400. Only the session of the old address
    // is moved back.
    Exec(db, QStringLiteral("UPDATE sessions SET opened_at = opened_at - 31 * 24 * 3600 "
                            "WHERE client_address = '10.0.0.2'"));

    TestDispatcher server(db); // the restart: nothing of the sign-ins above in memory
    // Its sweep of ended sessions keeps every session that makes an address known.
    const qint64 day = 24 * 3600;
    // Lies 29 days, or 2505600 seconds, before the real time, one day inside the 30 that keep an
    // address known. The session is then given an opening time one hour earlier.
    const qint64 closedHome = QDateTime::currentSecsSinceEpoch() - 29 * day;
    // "%2" stands twice and one arg() fills both, so last seen and closed get the same time.
    Exec(db, QStringLiteral("UPDATE sessions SET opened_at = %1, last_seen_at = %2, "
                            "closed_at = %2 WHERE client_address = '10.0.0.1'")
                 .arg(closedHome - 3600)
                 .arg(closedHome));
    // Uses the opening time moved back above, so this session was opened, last seen and closed 31
    // days ago.
    Exec(db, QStringLiteral("UPDATE sessions SET last_seen_at = opened_at, closed_at = opened_at "
                            "WHERE client_address = '10.0.0.2'"));
    const std::atomic<bool> stopping{false};
    // The stop flag stays false, so the sweep is not cut short. The 1 is the number of sessions
    // deleted; the counts below show that it was the old address's and not the home one.
    QCOMPARE(server.sessions.DeleteEnded(db.Db(), QDateTime::currentSecsSinceEpoch(), stopping), 1);
    const auto sessionsFrom = [&](const QString& address) {
        return Sql(db.Db(), QStringLiteral("SELECT COUNT(*) FROM sessions WHERE "
                                           "client_address = :address"))
            .Bind(QStringLiteral("address"), address)
            .Scalar()
            .toInt();
    };
    QCOMPARE(sessionsFrom(home), 1);
    QCOMPARE(sessionsFrom(old), 0);
    // The hand-set clock serves the back-off alone. The session ages were set against the real
    // time, so the two need not agree.
    qint64 now = 5000000;
    server.dispatcher.signInBackoff().SetClock([&now] { return now; });
    const auto signIn = [&](const QString& pw, const QString& address) {
        return server.Call(LoginStatement(QStringLiteral("ann"), pw), {}, address)
                   .rowset.RecordCount() == 1;
    };
    for (int i = 0; i < 100; ++i)
        QVERIFY(!signIn(QStringLiteral("guess"), QStringLiteral("10.9.0.%1").arg(i + 1)));
    QVERIFY(signIn(password, home));
    // The old address gave a good sign-in once, but with its session gone nothing vouches for it,
    // so it gets the same refusal as the new address on the next line.
    QVERIFY(!signIn(password, old));
    QVERIFY(!signIn(password, QStringLiteral("10.9.1.1")));
}

// Checks that making room in a full table does not drop a key whose wait is still running, since
// that would end the wait early.
void SignInTest::pruningKeepsThoseHeldBack()
{
    qint64 now = 0;
    SignInBackoff backoff([&now] { return now; });
    const QString held = QStringLiteral("10.0.0.1");
    // One failure past the free ones at time 0, so the wait runs until kFirstWaitMs.
    for (int i = 0; i <= SignInBackoff::kFreePerPair; ++i)
        backoff.Failed(QStringLiteral("ann"), held);
    // Later failures from enough addresses to fill the table, and some beyond, within the
    // wait: the oldest key, the one held back, must stay.
    now = 1;
    // Half of kMostKeys calls are enough, as each brings both a new pair and a new address. The
    // ten more push the table past its limit.
    for (int i = 0; i < SignInBackoff::kMostKeys / 2 + 10; ++i)
        backoff.Failed(QStringLiteral("x"), QStringLiteral("a%1").arg(i));
    // The last millisecond of the wait. One later the pair would be free anyway and the check
    // would prove nothing.
    now = SignInBackoff::kFirstWaitMs - 1;
    QVERIFY(backoff.MustWait(QStringLiteral("ann"), held, {}));
    QVERIFY(!backoff.MustWait(QStringLiteral("ann"), QStringLiteral("10.0.0.2"), {}));
}

// Checks that the rights procedure answers only when the user and organisation in the statement
// are those of the session.
void SignInTest::rightsOfTheSessionsOwnUserOnly()
{
    QV_FETCH_BACKEND(db);
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    const SeededUser boss =
        SeedUser(db.Db(), org, QStringLiteral("boss"), QString::fromLatin1(kPassword),
                 {rights::groups::CustomerManagers, rights::groups::MasterAdministrators});
    const SeededUser ann =
        SeedUser(db.Db(), org, QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // eve is an administrator in her own organisation, so an empty answer about her comes from the
    // wrong session and not from a lack of rights.
    const SeededUser eve =
        SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Other")), QStringLiteral("eve"),
                 QString::fromLatin1(kPassword), {rights::groups::Administrators});
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("boss"), QString::fromLatin1(kPassword));
    const QString annToken = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // Joins the ids in the order of the rowset, so the comparison also fixes their order. No rows
    // give an empty text, which is how a refusal looks here too.
    const auto rights = [&](const SeededUser& user, int organization, const QString& session) {
        const Outcome outcome = server.Call(QStringLiteral("EXEC qv_GetUserSecurityObjects %1, %2")
                                                .arg(user.userSys)
                                                .arg(organization),
                                            session);
        return ColumnValues(outcome.rowset, QStringLiteral("SecurityObjectSys")).join(u' ');
    };
    QCOMPARE(rights(boss, org, token), QStringLiteral("10000000 10000020 10000050"));
    // A user without groups asking about herself: allowed, but there is nothing to list.
    QCOMPARE(rights(ann, org, annToken), QString());
    // Another user, another organisation, or no session: nothing.
    QCOMPARE(rights(boss, org, annToken), QString());
    // Asks about another user and her organisation with boss's session. The next call keeps boss
    // as the user and changes only the organisation, so each of the two numbers is tested.
    QCOMPARE(rights(eve, eve.organizationSys, token), QString());
    QCOMPARE(rights(boss, eve.organizationSys, token), QString());
    QCOMPARE(rights(boss, org, {}), QString());
}

// The answer must not tell whether a name exists, so the real effect is checked by the mails that
// arrive at the sink.
void SignInTest::reminderMailsTheSupportAddressAndNeverAPassword()
{
    QV_FETCH_BACKEND(db);
    SmtpSink sink;
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    const int quiet = SeedOrganization(db.Db(), QStringLiteral("No Support"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("Ann.Smith"),
                                    QString::fromLatin1(kPassword), {}, QStringLiteral("Smith"));
    SeedUser(db.Db(), org, QStringLiteral("bob"), QString::fromLatin1(kPassword));
    SeedUser(db.Db(), org, QStringLiteral("gone"), QString::fromLatin1(kPassword));
    SeedUser(db.Db(), quiet, QStringLiteral("quinn"), QString::fromLatin1(kPassword));
    Exec(db, QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name = 'gone'"));
    Exec(db, QStringLiteral("UPDATE contacts SET email_address = 'ann@harbour.test' "
                            "WHERE contact_sys = %1")
                 .arg(ann.contactSys));
    Exec(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                            "support_to_email) VALUES (%1, 'help@harbour.test')")
                 .arg(org));
    ProcedureSettings settings;
    settings.mail = SinkRelay(sink);
    TestDispatcher server(db, settings);
    // Calls without a session, as someone who cannot sign in would. The text is the record count
    // and the Result value, so "1 1" means one row with Result 1.
    const auto remind = [&](const QString& name) {
        const Outcome outcome =
            server.Call(QStringLiteral("EXEC qv_PasswordReminder @UserName = '%1'").arg(name));
        return QStringLiteral("%1 %2")
            .arg(outcome.rowset.RecordCount())
            .arg(FirstValue(outcome.rowset, QStringLiteral("Result")));
    };

    // Result 1 whatever the name; a notice only for a known user with a support address, and
    // only once for now.
    for (const QString& name :
         {QStringLiteral("ann.smith"), QStringLiteral("nobody"), QStringLiteral("gone"),
          QStringLiteral("quinn"), QStringLiteral("Ann.Smith"), QString(), QString(500, u'x'),
          QStringLiteral("bob")})
        QCOMPARE(remind(name), QStringLiteral("1 1"));
    // Of the eight names asked, only "ann.smith" and "bob" lead to a mail: "nobody", the empty and
    // the 500-letter name are unknown, "gone" is disabled, "quinn" has no support address, and
    // "Ann.Smith" repeats the first. bob comes last, so his mail also marks the end of the run.
    const QList<SmtpSink::Mail> mails = sink.WaitFor(2);
    QCOMPARE(mails.size(), 2);
    const SmtpSink::Mail& notice = mails.first();
    QCOMPARE(notice.from, QStringLiteral("quorvane@server.test"));
    QCOMPARE(notice.to, QStringList{QStringLiteral("help@harbour.test")});
    // The request said "ann.smith", but the notice shows the stored spelling.
    QVERIFY2(notice.Header("Subject").contains("Ann.Smith"), notice.Header("Subject").constData());
    QCOMPARE(notice.Header("Reply-To"), QByteArray("ann@harbour.test"));
    QVERIFY2(
        notice.Body().contains(QStringLiteral("\"Ann.Smith\" (Ann.Smith Smith) of Harbour Ltd")),
        qPrintable(notice.Body()));
    QVERIFY(mails.at(1).Body().contains(QStringLiteral("\"bob\"")));
    for (const SmtpSink::Mail& mail : mails) {
        // Searches the raw mail and the decoded body together, because a transfer encoding could
        // hide the text in the raw data.
        const QByteArray all = mail.data + mail.Body().toUtf8();
        QVERIFY(!all.contains(kPassword));
        QVERIFY(!all.contains("scrypt"));
    }
}

// Sends help desk mail for a signed-in user and checks who may be written to, what the headers say
// and that line breaks cannot add headers or recipients.
void SignInTest::helpDeskMailGoesThroughTheRelay()
{
    QV_FETCH_BACKEND(db);
    SmtpSink sink;
    const int org = SeedOrganization(db.Db(), QStringLiteral("Harbour Ltd"));
    const SeededUser ann = SeedUser(db.Db(), org, QStringLiteral("ann"),
                                    QString::fromLatin1(kPassword), {}, QStringLiteral("Smith"));
    const SeededUser bob =
        SeedUser(db.Db(), org, QStringLiteral("bob"), QString::fromLatin1(kPassword));
    const SeededUser eve = SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Other")),
                                    QStringLiteral("eve"), QString::fromLatin1(kPassword));
    Exec(db, QStringLiteral("UPDATE contacts SET email_address = 'ann@harbour.test' "
                            "WHERE contact_sys = %1")
                 .arg(ann.contactSys));
    Exec(db, QStringLiteral("UPDATE contacts SET email_address = 'bob@harbour.test' "
                            "WHERE contact_sys = %1")
                 .arg(bob.contactSys));
    Exec(db, QStringLiteral("UPDATE contacts SET email_address = 'eve@other.test' "
                            "WHERE contact_sys = %1")
                 .arg(eve.contactSys));
    // Stored with capitals while the calls below write it in small letters, so the mail is allowed
    // only if the addresses are compared without regard to case.
    Exec(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                            "support_to_email) VALUES (%1, 'Help@Harbour.test')")
                 .arg(org));
    ProcedureSettings settings;
    settings.mail = SinkRelay(sink);
    TestDispatcher server(db, settings);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // Builds the call with a sender name and address that are not the session's, to show that they
    // are not used. The body has line breaks and a line that starts with a dot, which SMTP treats
    // specially. The first arg() fills recipient and subject, the second the user's key at "%3".
    const auto send = [&](const QString& to, const QString& subject, const QString& session) {
        const Outcome outcome = server.Call(
            QStringLiteral("EXEC qv_SendEmail '%1', '%2', 'Organization: Harbour Ltd\r\n"
                           "User: ann Smith\r\n\r\n.The printer\r\nis jammed.', 'Someone Else', "
                           "'boss@harbour.test', NULL, NULL, 'Help Desk', %3")
                .arg(to, subject)
                .arg(ann.userSys),
            session);
        return FirstValue(outcome.rowset, QStringLiteral("Result"));
    };

    QCOMPARE(send(QStringLiteral("help@harbour.test"),
                  QStringLiteral("Quorvane Help Desk Request: Printer"), token),
             QStringLiteral("1"));
    // Mail arrives at the sink apart from the answer to the call, so the test waits for it before
    // looking.
    QList<SmtpSink::Mail> mails = sink.WaitFor(1);
    QCOMPARE(mails.size(), 1);
    // A reference into the list. It must not be used after mails is assigned again further down.
    const SmtpSink::Mail& mail = mails.first();
    QCOMPARE(mail.to, QStringList{QStringLiteral("help@harbour.test")});
    QCOMPARE(mail.Header("Subject"), QByteArray("Quorvane Help Desk Request: Printer"));
    QCOMPARE(mail.Header("To"), QByteArray("Help Desk <help@harbour.test>"));
    // From the session's user, whatever the statement names.
    QCOMPARE(mail.Header("From"), QByteArray("ann Smith <quorvane@server.test>"));
    QCOMPARE(mail.Header("Reply-To"), QByteArray("ann@harbour.test"));
    // The leading dot must arrive once: SMTP doubles it on the way and the receiver takes one off
    // again.
    QCOMPARE(mail.Body(), QStringLiteral("Organization: Harbour Ltd\r\nUser: ann Smith\r\n\r\n"
                                         ".The printer\r\nis jammed."));

    // A colleague's address is allowed; another organisation's, a stranger's, a header
    // broken into two, or no session are not sent.
    QCOMPARE(send(QStringLiteral("bob@harbour.test"), QStringLiteral("Note"), token),
             QStringLiteral("1"));
    // eve exists and has this address on her contact, but in another organisation, so being known
    // to the server is not enough.
    QCOMPARE(send(QStringLiteral("eve@other.test"), QStringLiteral("Note"), token),
             QStringLiteral("0"));
    QCOMPARE(send(QStringLiteral("spam@target.test"), QStringLiteral("Note"), token),
             QStringLiteral("0"));
    QCOMPARE(send(QStringLiteral("help@harbour.test"),
                  QStringLiteral("Hi\r\nBcc: spam@target.test"), token),
             QStringLiteral("0"));
    // A lone line feed is tried too, since some mail programs take it as the end of a header line.
    QCOMPARE(send(QStringLiteral("help@harbour.test"), QStringLiteral("Hi\nX-Evil: 1"), token),
             QStringLiteral("0"));
    // Here the break is in the recipient, where it could start a second SMTP command instead of a
    // header.
    QCOMPARE(send(QStringLiteral("help@harbour.test\r\nRCPT TO:<spam@target.test>"),
                  QStringLiteral("Note"), token),
             QStringLiteral("0"));
    QCOMPARE(send(QStringLiteral("help@harbour.test"), QStringLiteral("Note"), {}),
             QStringLiteral("0"));
    // Marks the end: everything before it has been answered.
    QCOMPARE(send(QStringLiteral("help@harbour.test"), QStringLiteral("Last"), token),
             QStringLiteral("1"));
    // Three in all: the first request, the note to bob and "Last". As the refused calls came
    // before "Last", a mail from one of them would stand ahead of it and shift the positions
    // checked below.
    mails = sink.WaitFor(3);
    QCOMPARE(mails.size(), 3);
    QCOMPARE(mails.at(1).to, QStringList{QStringLiteral("bob@harbour.test")});
    QCOMPARE(mails.at(2).Header("Subject"), QByteArray("Last"));
    // Looks in the raw data, so a smuggled header or address is found wherever it ended up in the
    // mail.
    for (const SmtpSink::Mail& sent : mails)
        QVERIFY(!sent.data.contains("spam@target.test") && !sent.data.contains("X-Evil"));
}

// Checks what the two mail procedures answer and log when the settings name no relay. It opens an
// SQLite database itself instead of running for each backend.
void SignInTest::withoutARelayNothingIsSent()
{
    TestDatabase db(QStringLiteral("sqlite"));
    QVERIFY(db.ok());
    const int org = SeedOrganization(db.Db(), QStringLiteral("Org"));
    SeedUser(db.Db(), org, QStringLiteral("ann"), QString::fromLatin1(kPassword));
    Exec(db, QStringLiteral("INSERT INTO organization_settings (organization_sys, "
                            "support_to_email) VALUES (%1, 'help@org.test')")
                 .arg(org));
    // Made without settings, so no mail relay is configured.
    TestDispatcher server(db);
    const QString token = server.SignIn(QStringLiteral("ann"), QString::fromLatin1(kPassword));
    // Starts after the sign-in, so the lines gathered come from the two mail calls.
    LogCapture log;
    // The subject holds a line break followed by text that looks like a log line of the server.
    // The check on the log below shows that it stays within one line.
    QCOMPARE(FirstValue(server
                            .Call(QStringLiteral("EXEC qv_SendEmail 'help@org.test', "
                                                 "'Help\r\nqv.server: forged', 'body', 'ann', "
                                                 "'a@org.test', "
                                                 "NULL, NULL, 'Help Desk', 1"),
                                  token)
                            .rowset,
                        QStringLiteral("Result")),
             QStringLiteral("0"));
    // Gives 1 although nothing can be sent, the same answer as with a relay, while the help desk
    // mail above reports 0.
    QCOMPARE(FirstValue(server.Call(QStringLiteral("EXEC qv_PasswordReminder 'ann'")).rowset,
                        QStringLiteral("Result")),
             QStringLiteral("1"));
    // Logged as not sent, escaped.
    QTRY_VERIFY(log.Has(QStringLiteral("password reminder notice to \"help@org.test\"")));
    // In the log the break must appear as a written backslash r and backslash n, which is why the
    // backslashes are doubled here.
    QVERIFY(log.Has(QStringLiteral("mail to \"help@org.test\" subject \"Help\\r\\nqv.server: "
                                   "forged\" not sent - \"no mail relay is configured\"")));
    for (const QString& line : g_log)
        QVERIFY2(!line.contains(QString::fromLatin1(kPassword)), qPrintable(line));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(SignInTest)
#include "test_signin.moc"
