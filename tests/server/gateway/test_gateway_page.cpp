/*
 * Calls the gateway page directly, without a network or a server process, over a SQLite database
 * made for each test that needs one. A statement is enciphered, percent-encoded and put in the
 * strSQL field; Handle returns a status, a cookie and an enciphered body, which the tests decipher
 * and open as a rowset. The tables of rows for FormField and SessionToken check the parsing on its
 * own. Tests that sign in must call Seed first, because the user ann comes from there.
 */
#include "FormFields.h"
#include "GatewayPage.h"
#include "Recordset.h"
#include "ServerDispatcher.h"
#include "TestDatabase.h"
#include "TestSeed.h"
#include "UrlEncoding.h"

#include <QSqlQuery>
#include <QTest>

using namespace qvserver;

// The page over a dispatcher of a SQLite database with one user, ann (password pw).
struct PageFixture {
    // The order of the members matters: the dispatcher is built from the database, the sessions
    // and the settings, and the page from the dispatcher and the cipher. Members are constructed
    // in this order and destroyed in reverse, so nothing outlives what it was built from.
    TestDatabase db{QStringLiteral("sqlite")};
    const SessionStore sessions{3600};
    const ProcedureSettings settings{};
    ServerDispatcher dispatcher{db.database(), sessions, settings};
    // The tests encipher statements and decipher answers with the same object that the page is
    // given.
    const Encryption cipher{QStringLiteral("PagePhrase1")};
    GatewayPage page{dispatcher, cipher};

    bool Seed()
    {
        if (!db.ok())
            return false;
        // The user is created within an organization, so the inner call makes that one first and
        // hands its result on.
        SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
                 QStringLiteral("pw"));
        return true;
    }
};

class GatewayPageTest : public QObject
{
    Q_OBJECT

private slots:
    void readsFormFields_data();
    void readsFormFields();
    void readsTheSessionCookie_data();
    void readsTheSessionCookie();
    void answersEncipheredRowsetsAndSetsTheCookie();
    void sessionGoneIsAnsweredApartFromALackingRight();
    void triesOfOneCallRunOnce();
};

void GatewayPageTest::readsFormFields_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("strSQL=abc") << true << QByteArray("abc");
    QTest::newRow("percent codes")
        << QByteArray("strSQL=a%2Bb%2Fc%3D") << true << QByteArray("a+b/c=");
    QTest::newRow("lower-case hex") << QByteArray("strSQL=%2b%2f") << true << QByteArray("+/");
    // The code becomes the single byte E9, not a UTF-8 pair: the field's value is handled as
    // bytes.
    QTest::newRow("windows-1252 code") << QByteArray("strSQL=%E9") << true << QByteArray("\xE9");
    // Form encoding commonly reads a raw plus as a space; here it has to come through unchanged.
    QTest::newRow("raw plus kept") << QByteArray("strSQL=a+b") << true << QByteArray("a+b");
    QTest::newRow("among others") << QByteArray("x=1&strSQL=q&y=2") << true << QByteArray("q");
    QTest::newRow("name must match whole") << QByteArray("xstrSQL=1") << false << QByteArray();
    QTest::newRow("missing") << QByteArray("other=1") << false << QByteArray();
    // A percent sign without two hex digits makes the whole field count as not found; no partial
    // value such as "ab" is returned.
    QTest::newRow("truncated code") << QByteArray("strSQL=ab%2") << false << QByteArray();
    QTest::newRow("bad code") << QByteArray("strSQL=%ZZ") << false << QByteArray();
    // A field that is present but empty is found, which sets it apart from a missing one.
    QTest::newRow("empty") << QByteArray("strSQL=") << true << QByteArray();
}

void GatewayPageTest::readsFormFields()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);
    const auto field = FormField(body, "strSQL");
    QCOMPARE(field.has_value(), found);
    // Dereferencing an empty optional is undefined, so the value is compared just for the rows
    // that expect one.
    if (found)
        QCOMPARE(*field, value);
}

void GatewayPageTest::readsTheSessionCookie_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("token");
    QTest::newRow("alone") << QByteArray("QVSession=abc") << "abc";
    QTest::newRow("among others") << QByteArray("a=1; QVSession=abc; b=2") << "abc";
    // Names that merely contain the cookie's name, at their end or their start, must not match.
    QTest::newRow("other names") << QByteArray("XQVSession=abc; QVSessionX=d") << "";
    QTest::newRow("none") << QByteArray() << "";
}

void GatewayPageTest::readsTheSessionCookie()
{
    QFETCH(QByteArray, header);
    QFETCH(QString, token);
    QCOMPARE(GatewayPage::SessionToken(header), token);
}

void GatewayPageTest::answersEncipheredRowsetsAndSetsTheCookie()
{
    PageFixture f;
    QVERIFY(f.Seed());
    const Encryption& cipher = f.cipher;
    GatewayPage& page = f.page;
    const auto body = [&](const QString& statement) {
        return "strSQL=" + url::Encode(cipher.EncryptSQLData(statement));
    };

    const GatewayPage::Answer probe =
        page.Handle(body(QStringLiteral("EXEC qv_CheckNetwork")), {}, QStringLiteral("127.0.0.1"));
    QCOMPARE(probe.status, 200);
    // A statement that does not sign in leaves the cookie alone.
    QVERIFY(probe.setCookie.isEmpty());
    const auto rows =
        rowset::Recordset::Open(cipher.DecryptSQLData(QString::fromLatin1(probe.body)));
    QVERIFY(rows);
    QCOMPARE(rows->Fields(QStringLiteral("Result"))->Text(), QStringLiteral("1"));

    const GatewayPage::Answer login = page.Handle(
        body(QStringLiteral("EXEC LoginCheck 'ann', 'pw'")), {}, QStringLiteral("127.0.0.1"));
    QCOMPARE(login.status, 200);
    QVERIFY(login.setCookie.startsWith("QVSession="));
    QVERIFY(login.setCookie.contains("; HttpOnly"));
    // The part before the first semicolon has the name=value form of a Cookie header, so
    // SessionToken can read it as it would a browser's request.
    const QString token = GatewayPage::SessionToken(login.setCookie.split(';').first());
    // The token in the cookie must lead to a session that the store really holds.
    QVERIFY(f.sessions.Find(f.db.Db(), token));

    // The first request deciphers well but holds a statement that is refused; the second is no
    // ciphertext at all. Both end in 400.
    QCOMPARE(page.Handle(body(QStringLiteral("DROP TABLE users")), {}, QString()).status, 400);
    QCOMPARE(page.Handle("strSQL=" + QByteArray("notcipher"), {}, QString()).status, 400);
}

// A request that needs a session and has none the server knows is answered 401, with the
// refusal rowset all the same; a signed-in user lacking the right gets the refusal with 200.
void GatewayPageTest::sessionGoneIsAnsweredApartFromALackingRight()
{
    PageFixture f;
    QVERIFY(f.Seed());
    const Encryption& cipher = f.cipher;
    GatewayPage& page = f.page;
    const auto send = [&](const QString& statement, const QByteArray& cookie) {
        return page.Handle("strSQL=" + url::Encode(cipher.EncryptSQLData(statement)), cookie,
                           QStringLiteral("127.0.0.1"));
    };
    // An answer's text comes in two shapes: with a negative bodyLength it is all in body,
    // otherwise it is the first bodyLength bytes of body followed by bodyTail.
    const auto isRowset = [&](const GatewayPage::Answer& answer) {
        const QByteArray text = answer.bodyLength < 0
                                    ? answer.body
                                    : answer.body.left(answer.bodyLength) + answer.bodyTail;
        return bool(rowset::Recordset::Open(cipher.DecryptSQLData(QString::fromLatin1(text))));
    };

    const GatewayPage::Answer login =
        send(QStringLiteral("EXEC LoginCheck 'ann', 'pw'"), QByteArray());
    const QByteArray cookie = login.setCookie.split(';').first();
    const auto rows =
        rowset::Recordset::Open(cipher.DecryptSQLData(QString::fromLatin1(login.body)));
    QVERIFY(rows && !rows->Eof());
    // Kept for ending this session further down, where SetSession asks for its number.
    const QString sessionSys = rows->Fields(QStringLiteral("SessionSys"))->Text();

    // The first statement needs just a session, while the second also needs a right that ann
    // lacks. Run with and without a session, they show which refusal comes first.
    const QString anySession = QStringLiteral("EXEC qv_GetContactGroups 1");
    const QString administrator =
        QStringLiteral("EXEC qv_UsersRemove @UserSys = 1, @Action = 'Disable'");
    const GatewayPage::Answer lacking = send(administrator, cookie);
    QCOMPARE(lacking.status, 200);
    QVERIFY(isRowset(lacking));

    const struct {
        const char* name;
        QByteArray cookie;
    } gone[] = {{"no cookie", QByteArray()}, {"unknown session", "QVSession=0123abcd"}};
    for (const auto& request : gone) {
        // Without a known session both statements must give the same status, so the missing
        // session is reported ahead of the missing right.
        for (const QString& statement : {anySession, administrator}) {
            const GatewayPage::Answer answer = send(statement, request.cookie);
            QVERIFY2(answer.status == GatewayPage::kSessionGone, request.name);
            QVERIFY2(isRowset(answer), request.name);
        }
    }

    // Ends the session while its cookie is still at hand. The same cookie must then count as gone,
    // although it was accepted a moment before.
    QCOMPARE(send(QStringLiteral("EXEC SetSession @SessionSys = %1, @Action = 0").arg(sessionSys),
                  cookie)
                 .status,
             200);
    QCOMPARE(send(anySession, cookie).status, GatewayPage::kSessionGone);
    // Before the sign-in nothing is refused for want of a session.
    QCOMPARE(send(QStringLiteral("EXEC qv_CheckNetwork"), QByteArray()).status, 200);
}

// Requests with one identity are tries of one call: the sign-in runs once (one session), and a
// try again gets the first's answer and cookie, on the connection's loop too; a request with
// another identity, or none, runs.
void GatewayPageTest::triesOfOneCallRunOnce()
{
    PageFixture f;
    QVERIFY(f.Seed());
    const Encryption& cipher = f.cipher;
    // Enciphered once and reused, so the tries are equal byte for byte and differ just in their
    // identity and in where they run.
    const QByteArray body =
        "strSQL=" +
        url::Encode(cipher.EncryptSQLData(QStringLiteral("EXEC LoginCheck 'ann', 'pw'")));
    const auto signIn = [&](const QByteArray& id, bool onLoop = false) {
        return f.page.Handle(body, {}, QStringLiteral("127.0.0.1"), onLoop, id);
    };
    // Gives an empty string when there is no rowset or no row. Two failed sign-ins would thus
    // compare equal, which is why the first result is also checked for not being empty.
    const auto sessionSys = [&](const GatewayPage::Answer& answer) {
        const auto rows =
            rowset::Recordset::Open(cipher.DecryptSQLData(QString::fromLatin1(answer.body)));
        return rows && !rows->Eof() ? rows->Fields(QStringLiteral("SessionSys"))->Text()
                                    : QString();
    };
    // A failed query gives -1, which cannot pass for any of the expected counts.
    const auto sessions = [&] {
        QSqlQuery query(f.db.Db());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM sessions")) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    };

    // The password check does not run on the loop: deferred, nothing kept.
    QVERIFY(signIn("call-1", true).deferred);
    // The same identity as the deferred try, yet this one runs in full: a deferral must not be
    // stored as the call's answer.
    const GatewayPage::Answer first = signIn("call-1");
    QVERIFY(!sessionSys(first).isEmpty());
    QVERIFY(first.setCookie.startsWith("QVSession="));
    QCOMPARE(sessions(), 1);
    // With the answer already stored there is no password left to check, so even the try on the
    // loop is answered at once and not deferred.
    for (const bool onLoop : {false, true}) {
        const GatewayPage::Answer again = signIn("call-1", onLoop);
        QVERIFY(!again.deferred);
        QCOMPARE(sessionSys(again), sessionSys(first));
        QCOMPARE(again.setCookie, first.setCookie);
    }
    QCOMPARE(sessions(), 1);

    // The body is the same, but the new identity makes it a call of its own and opens a second
    // session.
    const GatewayPage::Answer other = signIn("call-2");
    QVERIFY(!sessionSys(other).isEmpty());
    QVERIFY(sessionSys(other) != sessionSys(first));
    QCOMPARE(sessions(), 2);
    // An empty identity matches no earlier call, not even another empty one, so these two raise
    // the count from 2 to 4.
    signIn(QByteArray());
    signIn(QByteArray());
    QCOMPARE(sessions(), 4);
}

QTEST_GUILESS_MAIN(GatewayPageTest)
#include "test_gateway_page.moc"
