/*
 * Exercises the procedures that set a status, read a contact's status and details, and save a
 * receptionist comment, through statements sent with a session token to a newly built Fixture. A
 * stored status is checked both in a later read and in the tables. Refusals are checked by the
 * logged reason and by the shape of the answer: qv_SetStatus still returns one row with Result 0,
 * while the reads return no rows. The rights tests name actor and contact as text and map the
 * names to the Fixture's signed-in people inside the test.
 */
#include "SecurityObjects.h"
#include "Sql.h"
#include "StatusFixture.h"

#include <QRegularExpression>
#include <QTest>

using namespace qvserver;

class StatusProceduresTest : public QObject
{
    Q_OBJECT

private slots:
    void setStatusRecordsCurrentStatusAndHistory_data() { AddBackendRows(); }
    void setStatusRecordsCurrentStatusAndHistory();
    void setStatusReachesWhomTheRightsAllow_data();
    void setStatusReachesWhomTheRightsAllow();
    void setStatusRefuses_data();
    void setStatusRefuses();
    void getContactStatusMovesTheReturnTimeToTheClientsZone_data() { AddBackendRows(); }
    void getContactStatusMovesTheReturnTimeToTheClientsZone();
    void getContactStatusRefusesAnOffsetBeyondADay_data() { AddBackendRows(); }
    void getContactStatusRefusesAnOffsetBeyondADay();
    void getContactStatusOfAContactWithoutStatus_data() { AddBackendRows(); }
    void getContactStatusOfAContactWithoutStatus();
    void getContactInformation_data() { AddBackendRows(); }
    void getContactInformation();
    void readsRefuseContactsOfAnotherOrganisation_data() { AddBackendRows(); }
    void readsRefuseContactsOfAnotherOrganisation();
    void receptionistCommentByWhomTheRightsAllow_data();
    void receptionistCommentByWhomTheRightsAllow();
};

// Stores a status with the Fixture's default arguments, then clears it with a second change. The
// counts of 2 and 1 at the end rest on the first change having been stored.
void StatusProceduresTest::setStatusRecordsCurrentStatusAndHistory()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;

    Outcome set = f.Call(f.SetStatus(f.ann, ann), f.ann.token);
    QCOMPARE(set.kind, Outcome::Kind::Rowset);
    QCOMPARE(Fixture::Value(set.rowset, QStringLiteral("Result")).toInt(), 1);

    // The offset 0 leaves the return time unshifted, so the stored 10:15 comes back as it was
    // sent.
    const Outcome read =
        f.Call(QStringLiteral("EXEC qv_GetContactStatus %1,0").arg(ann), f.ann.token);
    const rowset::Recordset& row = read.rowset;
    QCOMPARE(row.RecordCount(), 1);
    QCOMPARE(Fixture::Value(row, QStringLiteral("StatusSys")).toInt(), f.status);
    QCOMPARE(Fixture::Value(row, QStringLiteral("Status")).toString(), QStringLiteral("Status 2"));
    QCOMPARE(Fixture::Value(row, QStringLiteral("Comment")).toString(), QStringLiteral("At lunch"));
    QCOMPARE(Fixture::Value(row, QStringLiteral("OriginalComment")).toString(),
             QStringLiteral("At lunch"));
    QCOMPARE(Fixture::Value(row, QStringLiteral("DateReturning")).toDateTime(),
             At(QStringLiteral("2024-03-04 10:15")));
    QCOMPARE(Fixture::Value(row, QStringLiteral("LocationSys")).toInt(), f.location);
    QCOMPARE(Fixture::Value(row, QStringLiteral("AccountSys")).toInt(), f.account);
    QCOMPARE(Fixture::Value(row, QStringLiteral("Counter")).toInt(), 1);
    // The value comes from the clock, so its presence is all that is checked here;
    // getContactStatusMovesTheReturnTimeToTheClientsZone compares it with the current time.
    QVERIFY(Fixture::Value(row, QStringLiteral("DateUpdated")).toDateTime().isValid());
    QCOMPARE(Fixture::Value(row, QStringLiteral("ContactSys")).toInt(), ann);
    QCOMPARE(Fixture::Value(row, QStringLiteral("UserSys")).toInt(), f.ann.user.userSys);
    QVERIFY(Fixture::Value(row, QStringLiteral("ToolTip"))
                .toString()
                .contains(QStringLiteral("Last Updated: ")));

    // Read from the table itself to see the author, the session and the organisation, which the
    // checks on the read procedure above do not cover. Values are fetched by position, so a column
    // added in the middle shifts the indexes below.
    Sql history(db.Db(), QStringLiteral("SELECT status_sys, comment, date_returning, "
                                        "organization_location_sys, account_sys, counter, "
                                        "changed_by_user_sys, session_sys, organization_sys "
                                        "FROM status_history WHERE contact_sys = :c"));
    history.Bind(QStringLiteral("c"), ann).Exec();
    QVERIFY(history.Next());
    QCOMPARE(history.Value(0).toInt(), f.status);
    QCOMPARE(history.Value(1).toString(), QStringLiteral("At lunch"));
    // Compared as text, seconds included, so both backends must give this same form.
    QCOMPARE(history.Value(2).toString(), QStringLiteral("2024-03-04 10:15:00"));
    QCOMPARE(history.Value(3).toInt(), f.location);
    QCOMPARE(history.Value(4).toInt(), f.account);
    QCOMPARE(history.Value(5).toInt(), 1);
    QCOMPARE(history.Value(6).toInt(), f.ann.user.userSys);
    QCOMPARE(history.Value(7).toInt(), f.ann.sessionSys);
    QCOMPARE(history.Value(8).toInt(), f.org);
    QVERIFY(!history.Next());

    // A second change replaces the current status and adds to the history; NULLs clear.
    set =
        f.Call(f.SetStatus(f.ann, ann,
                           {QStringLiteral("@ReturningDate = NULL"),
                            QStringLiteral("@Comment = NULL"), QStringLiteral("@LocationSys = 0"),
                            QStringLiteral("@AccountSys = NULL"), QStringLiteral("@Counter = 0")}),
               f.ann.token);
    QCOMPARE(Fixture::Value(set.rowset, QStringLiteral("Result")).toInt(), 1);
    QCOMPARE(f.Count(QStringLiteral("status_history"), ann), 2);
    QCOMPARE(f.Count(QStringLiteral("contact_statuses"), ann), 1);
    const Outcome again =
        f.Call(QStringLiteral("EXECUTE qv_GetContactStatus %1,0").arg(ann), f.ann.token);
    // The comment is compared with QString(), which equals a null as well as an empty text. Below,
    // a location of 0 and an account of NULL both read back as null, while a counter of 0 stays a
    // 0.
    QCOMPARE(Fixture::Value(again.rowset, QStringLiteral("Comment")).toString(), QString());
    QVERIFY(Fixture::Value(again.rowset, QStringLiteral("DateReturning")).isNull());
    QVERIFY(Fixture::Value(again.rowset, QStringLiteral("LocationSys")).isNull());
    QVERIFY(Fixture::Value(again.rowset, QStringLiteral("AccountSys")).isNull());
    QCOMPARE(Fixture::Value(again.rowset, QStringLiteral("Counter")).toInt(), 0);
}

// loner appears on both sides: as a contact whom boss reaches through the organisation-wide right,
// and as an actor whose group-wide right does not extend to ann, with whom no group is shared. The
// last case shows that even the organisation-wide right stops at the organisation.
void StatusProceduresTest::setStatusReachesWhomTheRightsAllow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("allowed");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        // Returns a pointer to the new row with the backend already in it, so the values streamed
        // on must be actor, contact and allowed, in the order of the columns.
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                     << backend);
        };
        *row("own contact without rights") << "ann"
                                           << "ann" << true;
        *row("organisation-wide right") << "boss"
                                        << "loner" << true;
        *row("group-wide right, shared group") << "lead"
                                               << "ann" << true;
        *row("group-wide right, no shared group") << "loner"
                                                  << "ann" << false;
        *row("colleague without rights") << "ann"
                                         << "boss" << false;
        *row("organisation-wide right, other organisation") << "boss"
                                                            << "bob" << false;
    }
}

void StatusProceduresTest::setStatusReachesWhomTheRightsAllow()
{
    QFETCH(QString, actor);
    QFETCH(QString, contact);
    QFETCH(bool, allowed);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // A name missing here would give a null pointer from value(), which the next lines
    // dereference, so a new name in the table needs an entry.
    const QHash<QString, SignedIn*> people = {{"ann", &f.ann},
                                              {"boss", &f.boss},
                                              {"lead", &f.lead},
                                              {"loner", &f.loner},
                                              {"bob", &f.bob}};
    const SignedIn& who = *people.value(actor);
    const int contactSys = people.value(contact)->user.contactSys;
    // Qt Test fails a test when an announced message does not come, so the announcement is limited
    // to the refused rows.
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^refused qv_SetStatus")));
    const Outcome set = f.Call(f.SetStatus(who, contactSys), who.token);
    QCOMPARE(Fixture::Value(set.rowset, QStringLiteral("Result")).toInt(), allowed ? 1 : 0);
    QCOMPARE(f.Count(QStringLiteral("status_history"), contactSys), allowed ? 1 : 0);
    // The author is the person who acted, not the contact: when lead sets ann's status, the entry
    // must name lead's user.
    if (allowed)
        QCOMPARE(Sql(db.Db(), QStringLiteral("SELECT changed_by_user_sys FROM status_history "
                                             "WHERE contact_sys = :c"))
                     .Bind(QStringLiteral("c"), contactSys)
                     .Scalar()
                     .toInt(),
                 who.user.userSys);
}

// A row spoils one thing in a statement that otherwise succeeds. Keys in braces are placeholders,
// because this slot runs before the test builds the Fixture that holds the real keys.
void StatusProceduresTest::setStatusRefuses_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("change"); // one argument replaced, or a whole statement
    // Goes into a regular expression unescaped, which lets .* cover the key in the message, and is
    // why the plus of U+000B is written with a backslash.
    QTest::addColumn<QString>("reason");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                     << backend);
        };
        *row("another organisation's contact") << "@ContactSys = {bob}"
                                               << "is not of organisation";
        *row("another user's @UserSys") << "@UserSys = {boss.user}"
                                        << "is not the session's user";
        *row("another session's @SessionSys") << "@SessionSys = {boss.session}"
                                              << "is not the caller's session";
        *row("another organisation's status") << "@StatusSys = {otherStatus}"
                                              << "status .* is not of organisation";
        *row("another organisation's location") << "@LocationSys = {otherLocation}"
                                                << "location .* is not of organisation";
        *row("another organisation's account") << "@AccountSys = {otherAccount}"
                                               << "account .* is not of organisation";
        *row("a date that failed to build") << "@ReturningDate = "
                                            << "@ReturningDate";
        *row("a comment too long") << "@Comment = '" + QString(1001, u'x') + "'"
                                   << "@Comment";
        *row("no session") << "{no session}"
                           << "no live session";
        // Characters no answer could carry: refused whole, as NUL is.
        *row("a vertical tab in the comment")
            << QStringLiteral("@Comment = 'Back\u000bat 3'") << "U\\+000B in text";
        *row("an escape in the comment")
            << QStringLiteral("@Comment = '\u001b[2J'") << "U\\+001B in text";
        *row("U+FFFF in the comment")
            << QStringLiteral("@Comment = 'a\uffff'") << "U\\+FFFF in text";
    }
}

void StatusProceduresTest::setStatusRefuses()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QHash<QString, QString> keys = {
        {"{bob}", QString::number(f.bob.user.contactSys)},
        {"{boss.user}", QString::number(f.boss.user.userSys)},
        {"{boss.session}", QString::number(f.boss.sessionSys)},
        {"{otherStatus}", QString::number(f.otherStatus)},
        {"{otherLocation}", QString::number(f.otherLocation)},
        {"{otherAccount}", QString::number(f.otherAccount)},
    };
    // If the key of boss's user is 7, "@UserSys = {boss.user}" becomes "@UserSys = 7". A change
    // without a placeholder passes through unaltered, and so does {no session}, which has no entry
    // in keys and is recognised on the next line.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        change.replace(it.key(), it.value());
    const bool noSession = change == QLatin1String("{no session}");
    // Without a session the statement keeps its default arguments, and the empty token below is
    // what gets it refused. Otherwise one argument is replaced and the rest stay valid, so the
    // refusal points to that argument.
    const QString statement =
        f.SetStatus(f.ann, f.ann.user.contactSys, noSession ? QStringList() : QStringList{change});
    // The tables are checked for the contact that an accepted change would have written to: bob
    // when @ContactSys is replaced, ann in the other rows.
    const int target = change.startsWith(QLatin1String("@ContactSys")) ? f.bob.user.contactSys
                                                                       : f.ann.user.contactSys;

    // The pattern joins the procedure's name and the row's reason, so a refusal for a different
    // reason does not match and the test fails.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^refused qv_SetStatus .*") + reason));
    const Outcome set = f.Call(statement, noSession ? QString() : f.ann.token);
    QCOMPARE(set.kind, Outcome::Kind::Rowset);
    // A refusal is still a rowset with one row, so the caller finds the verdict in Result.
    QCOMPARE(set.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(set.rowset, QStringLiteral("Result")).toInt(), 0);
    // Both tables are counted, since a refusal must leave neither a current status nor a history
    // entry behind.
    QCOMPARE(f.Count(QStringLiteral("contact_statuses"), target), 0);
    QCOMPARE(f.Count(QStringLiteral("status_history"), target), 0);
}

// The bias is subtracted from the stored time in minutes: 10:15 less 300 minutes is 05:15, and
// 10:15 less -330 minutes is 15:45. Both reads start from the same stored 10:15, so the second
// result also shows that the first read did not shift what is stored.
void StatusProceduresTest::getContactStatusMovesTheReturnTimeToTheClientsZone()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    f.Call(f.SetStatus(f.ann, ann), f.ann.token);
    // The server's zone is UTC here; a client at UTC-5 has the bias 300, one at UTC+5:30 -330.
    for (const auto& [bias, expected] : {std::pair{300, QStringLiteral("2024-03-04 05:15")},
                                         std::pair{-330, QStringLiteral("2024-03-04 15:45")}}) {
        const Outcome read = f.Call(
            QStringLiteral("EXEC qv_GetContactStatus %1,%2").arg(ann).arg(bias), f.ann.token);
        QCOMPARE(Fixture::Value(read.rowset, QStringLiteral("DateReturning")).toDateTime(),
                 At(expected));
    }
    const Outcome stored =
        f.Call(QStringLiteral("EXEC qv_GetContactStatus %1,0").arg(ann), f.ann.token);
    const QDateTime updated =
        Fixture::Value(stored.rowset, QStringLiteral("DateUpdated")).toDateTime();
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    // The date and time are rebuilt as UTC, so that the zone carried by the returned value plays
    // no part in the comparison. The window of a minute either way leaves room for the time the
    // calls take.
    QVERIFY(qAbs(QDateTime(updated.date(), updated.time(), QTimeZone::utc()).secsTo(utcNow)) < 60);
}

void StatusProceduresTest::getContactStatusRefusesAnOffsetBeyondADay()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int ann = f.ann.user.contactSys;
    // A day is 24 * 60 = 1440 minutes; the limit itself is answered in both directions, and 1441
    // is refused. The last two values are the ends of the 32-bit range, and the negative one has
    // no positive counterpart there, so negating it in 32 bits would overflow. The LL suffix gives
    // the pairs one type, which the braced list needs.
    for (const auto& [bias, answered] :
         {std::pair{1440LL, true}, std::pair{-1440LL, true}, std::pair{1441LL, false},
          std::pair{-1441LL, false}, std::pair{2147483647LL, false},
          std::pair{-2147483648LL, false}}) {
        // Announced inside the loop, since one announcement covers one message and each refused
        // value logs its own.
        if (!answered)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("out of range")));
        const Outcome read = f.Call(
            QStringLiteral("EXEC qv_GetContactStatus %1,%2").arg(ann).arg(bias), f.ann.token);
        QCOMPARE(read.rowset.RecordCount(), answered ? 1 : 0);
    }
}

// A contact without a status still gets a row, with the name filled and the status columns null.
// An empty rowset therefore means something else: a refusal, as in
// readsRefuseContactsOfAnotherOrganisation.
void StatusProceduresTest::getContactStatusOfAContactWithoutStatus()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const Outcome read =
        f.Call(QStringLiteral("EXECUTE qv_GetContactStatus %1,0").arg(f.boss.user.contactSys),
               f.ann.token);
    QCOMPARE(read.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(read.rowset, QStringLiteral("FirstName")).toString(),
             QStringLiteral("boss"));
    QVERIFY(Fixture::Value(read.rowset, QStringLiteral("StatusSys")).isNull());
    QVERIFY(Fixture::Value(read.rowset, QStringLiteral("DateUpdated")).isNull());
}

void StatusProceduresTest::getContactInformation()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The home city is filled while show_home_info is 0, so the first read can show that ann still
    // sees ann's own home details in spite of the flag.
    Sql(db.Db(),
        QStringLiteral("UPDATE contacts SET job_title = 'Buyer', ext = '201', "
                       "home_city = 'Riverside', show_home_info = 0 WHERE contact_sys = :c"))
        .Bind(QStringLiteral("c"), f.ann.user.contactSys)
        .Exec();
    // Sent without EXEC: the server has to accept a statement that opens with the procedure's name
    // too.
    const QString statement =
        QStringLiteral("qv_GetContactInformation %1").arg(f.ann.user.contactSys);

    const Outcome own = f.Call(statement, f.ann.token);
    QCOMPARE(own.rowset.RecordCount(), 1);
    QCOMPARE(Fixture::Value(own.rowset, QStringLiteral("Position")).toString(),
             QStringLiteral("Buyer"));
    QCOMPARE(Fixture::Value(own.rowset, QStringLiteral("HomeCity")).toString(),
             QStringLiteral("Riverside"));
    QCOMPARE(Fixture::Value(own.rowset, QStringLiteral("OrganizationName")).toString(),
             QStringLiteral("Org A"));
    // The list closes with its separator, so code that splits on it gets an empty last part.
    QVERIFY(Fixture::Value(own.rowset, QStringLiteral("GroupSysList"))
                .toString()
                .endsWith(QStringLiteral("| ")));
    QCOMPARE(Fixture::Value(own.rowset, QStringLiteral("ToolTip")).toString(),
             QStringLiteral("<font color=blue>Buyer</font><BR>Ext. 201"));

    // Home details reach colleagues only while the contact shows them.
    const Outcome hidden = f.Call(statement, f.boss.token);
    QVERIFY(Fixture::Value(hidden.rowset, QStringLiteral("HomeCity")).isNull());
    Sql(db.Db(), QStringLiteral("UPDATE contacts SET show_home_info = 1 WHERE contact_sys = :c"))
        .Bind(QStringLiteral("c"), f.ann.user.contactSys)
        .Exec();
    const Outcome shown = f.Call(statement, f.boss.token);
    QCOMPARE(Fixture::Value(shown.rowset, QStringLiteral("HomeCity")).toString(),
             QStringLiteral("Riverside"));
}

// Tries both reads with bob's key under ann's token. One pattern serves both, since the two
// procedure names share the start qv_GetContact.
void StatusProceduresTest::readsRefuseContactsOfAnotherOrganisation()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int bob = f.bob.user.contactSys;
    for (const QString& statement : {QStringLiteral("qv_GetContactInformation %1").arg(bob),
                                     QStringLiteral("EXEC qv_GetContactStatus %1,0").arg(bob)}) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^refused qv_GetContact.*"
                                                               "is not of organisation")));
        const Outcome read = f.Call(statement, f.ann.token);
        QCOMPARE(read.kind, Outcome::Kind::Rowset);
        QCOMPARE(read.rowset.RecordCount(), 0);
    }
}

// The switch in ownAllowed opens a person's own comment and no more: with it on, ann may edit
// ann's comment but not boss's. The administrator and boss pass with it off. The group-wide right
// of lead, which is enough to set ann's status, is not enough here.
void StatusProceduresTest::receptionistCommentByWhomTheRightsAllow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("ownAllowed"); // AllowReceptionistCommentEdit
    QTest::addColumn<bool>("allowed");
    for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const auto row = [&](const char* name) {
            return &(QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                     << backend);
        };
        *row("administrator") << "admin"
                              << "ann" << false << true;
        *row("organisation-wide right") << "boss"
                                        << "ann" << false << true;
        *row("own, allowed") << "ann"
                             << "ann" << true << true;
        *row("own, not allowed") << "ann"
                                 << "ann" << false << false;
        *row("a colleague's, own allowed") << "ann"
                                           << "boss" << true << false;
        *row("group-wide right") << "lead"
                                 << "ann" << false << false;
    }
}

void StatusProceduresTest::receptionistCommentByWhomTheRightsAllow()
{
    QFETCH(QString, actor);
    QFETCH(QString, contact);
    QFETCH(bool, ownAllowed);
    QFETCH(bool, allowed);
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const QHash<QString, SignedIn*> people = {
        {"ann", &f.ann}, {"boss", &f.boss}, {"lead", &f.lead}, {"admin", &f.admin}};
    f.SetSwitch(QStringLiteral("allow_receptionist_comment_edit"), ownAllowed);
    const SignedIn& who = *people.value(actor);
    const SignedIn& target = *people.value(contact);
    // The target sets the status under the target's own token, so this step needs no right of the
    // actor and works in the refused rows too.
    f.Call(f.SetStatus(target, target.user.contactSys), target.token);
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^refused qv_InsertUpdateStaticComment")));
    // Both keys arrive as quoted texts.
    const Outcome saved = f.Call(QStringLiteral("EXEC qv_InsertUpdateStaticComment '%1','%2',"
                                                "'Back Tuesdays'")
                                     .arg(target.user.userSys)
                                     .arg(target.user.contactSys),
                                 who.token);
    QCOMPARE(Fixture::Value(saved.rowset, QStringLiteral("Result")).toInt(), allowed ? 1 : 0);
    // Read with the actor's token even after a refusal, because reading a colleague's status needs
    // no right to edit the comment. The empty StaticComment then shows that the refused text was
    // not stored.
    const Outcome read = f.Call(
        QStringLiteral("EXEC qv_GetContactStatus %1,0").arg(target.user.contactSys), who.token);
    QCOMPARE(Fixture::Value(read.rowset, QStringLiteral("StaticComment")).toString(),
             allowed ? QStringLiteral("Back Tuesdays") : QString());
}

// Supplies a main without a GUI; the moc output follows because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(StatusProceduresTest)
#include "test_status_procedures.moc"
