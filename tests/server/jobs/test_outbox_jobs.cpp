#include "JobsServer.h"
#include "SmtpSink.h"
#include "Sql.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

using namespace qvserver;

namespace
{

// The wizard's save of an event that gives the colleagues a future status and mails them the
// request.
ServerProcess::Reply SaveMailedEvent(ServerProcess& server, const SignedIn& who,
                                     const QString& status,
                                     const QList<QPair<QString, QString>>& invited)
{
    QStringList contacts;
    for (const auto& [contact, address] : invited)
        contacts << contact;
    return server.Send(
        QStringLiteral("EXEC qv_InsertUpdateEvents 1, 0, %1, 'Planning', '', '20300603 09:00', "
                       "'20300603 10:00', %2, %3, 0, 0, 1, 0, %4, 0, 'Planning at nine', 0, 1, "
                       "0, NULL, '%5'")
            .arg(who.organizationSys, who.userSys, who.contactSys, status, contacts.join(u';')));
}

} // namespace

// The server's mail outbox, against the real server on SQLite and PostgreSQL and a relay of the
// test's own: waiting mail sent once, event mail after its save and over a stop, refused mail,
// and mail deleted after its retention (what becomes of a mail the relay defers, or whose
// hand-over is cut, in test_outbox_outcomes.cpp).
class OutboxJobsTest : public QObject
{
    Q_OBJECT

private slots:
    void outboxIsSentOnceWhenARelayAppears_data() { AddBackendRows(); }
    void outboxIsSentOnceWhenARelayAppears();
    void eventMailWaitsForTheRelayAfterTheSave_data() { AddBackendRows(); }
    void eventMailWaitsForTheRelayAfterTheSave();
    void eventMailWaitsInTheOutboxOverAStop_data() { AddBackendRows(); }
    void eventMailWaitsInTheOutboxOverAStop();
    void aRefusedMailIsPassedOverThenGivenUp_data() { AddBackendRows(); }
    void aRefusedMailIsPassedOverThenGivenUp();
    void finishedMailGoesAfterItsRetention_data() { AddBackendRows(); }
    void finishedMailGoesAfterItsRetention();
};

// A help-desk request made while no relay is configured waits in the outbox once, however often
// it is tried; it is sent once a relay is configured, at the next start, and never again.
void OutboxJobsTest::outboxIsSentOnceWhenARelayAppears()
{
    QV_FETCH_BACKEND(db);
    SmtpSink sink;
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const auto request = [&](const QString& text) {
        return server
            .Send(QStringLiteral("EXEC qv_SendEmail 'helpdesk@demo.example', 'Quorvane Help "
                                 "Desk Request: Screen', 'Organization: Quorvane Demo "
                                 "Company\r\nUser: Demo Administrator\r\n\r\n%1', 'Demo "
                                 "Administrator', 'admin@demo.example', NULL, NULL, "
                                 "'Help Desk', %2")
                      .arg(text, admin.userSys))
            .Field(QStringLiteral("Result"));
    };
    QCOMPARE(request(QStringLiteral("The screen flickers.")), QStringLiteral("0"));
    QCOMPARE(request(QStringLiteral("The screen flickers.")), QStringLiteral("0"));
    const auto waiting = [&] {
        return Scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL"))
            .toInt();
    };
    QCOMPARE(waiting(), 1);
    server.Terminate();

    server.AppendConfig(
        QStringLiteral("[mail]\nhost=127.0.0.1\nport=%1\nfrom=quorvane@server.test\n"
                       "outbox_seconds=1\n")
            .arg(sink.Port())
            .toUtf8());
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    QCOMPARE(sink.WaitFor(1).size(), 1);
    QVERIFY(sink.Mails().at(0).Body().endsWith(QStringLiteral("The screen flickers.")));
    QTest::qWait(2500); // two more runs of the outbox
    QCOMPARE(sink.Mails().size(), 1);
    QCOMPARE(waiting(), 0);
    server.Terminate();
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    QTest::qWait(1500);
    QCOMPARE(sink.Mails().size(), 1);
    // With the relay there, a request goes at once, once.
    SignIn(server, QStringLiteral("admin"));
    QCOMPARE(request(QStringLiteral("The printer jams.")), QStringLiteral("1"));
    QTest::qWait(1500);
    QCOMPARE(sink.Mails().size(), 2);
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_outbox")).toInt(), 2);
}

// An event save that mails two invitees through a relay slow to greet answers at once; so
// does another user's status write meanwhile; the mails go once the relay answers.
void OutboxJobsTest::eventMailWaitsForTheRelayAfterTheSave()
{
    QV_FETCH_BACKEND(db);
    SmtpSink sink({.greetingDelayMs = 3000});
    ServerProcess server;
    QVERIFY2(StartOn(server, db, RelayConfig(sink, 3600)), qPrintable(server.Output()));
    const SignedIn anna = SignIn(server, QStringLiteral("anna.becker"));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> invited = Colleagues(db, admin, 2);
    QCOMPARE(invited.size(), 2);
    const QString status = SomeStatus(db, admin);

    QElapsedTimer clock;
    clock.start();
    const ServerProcess::Reply saved = SaveMailedEvent(server, admin, status, invited);
    QVERIFY2(saved.Field(QStringLiteral("EventSys")).toInt() > 0, qPrintable(saved.deciphered));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    SignIn(server, QStringLiteral("anna.becker"));
    clock.restart();
    const ServerProcess::Reply set = server.Send(
        QStringLiteral("EXEC qv_SetStatus @ContactSys = %1, @StatusSys = %2, @ReturningDate = "
                       "NULL, @Comment = 'Back soon', @UserSys = %3, @NotificationsWatch = 0, "
                       "@SessionSys = NULL, @LocationSys = NULL, @AccountSys = NULL, @Counter = 0")
            .arg(anna.contactSys, status, anna.userSys));
    QVERIFY2(set.ok(), qPrintable(set.deciphered));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(sink.Mails().isEmpty());

    const QList<SmtpSink::Mail> mails = sink.WaitFor(2, 20000);
    QCOMPARE(mails.size(), 2);
    QStringList to = {mails[0].to.value(0), mails[1].to.value(0)};
    to.sort();
    QStringList expected = {invited[0].second, invited[1].second};
    expected.sort();
    QCOMPARE(to, expected);
    QTRY_COMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS "
                                           "NOT NULL AND claimed_at IS NULL"))
                     .toInt(),
                 2);
}

// Event mail not yet handed to a relay that never greets does not hold up a stop: it waits in
// the outbox and goes at the next start.
void OutboxJobsTest::eventMailWaitsInTheOutboxOverAStop()
{
    QV_FETCH_BACKEND(db);
    SmtpSink silent({.greetingDelayMs = 600000});
    ServerProcess server;
    QVERIFY2(StartOn(server, db, RelayConfig(silent, 3600) + "timeout=2\n"),
             qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> invited = Colleagues(db, admin, 3);
    QCOMPARE(invited.size(), 3);
    const ServerProcess::Reply saved =
        SaveMailedEvent(server, admin, SomeStatus(db, admin), invited);
    QVERIFY2(saved.Field(QStringLiteral("EventSys")).toInt() > 0, qPrintable(saved.deciphered));
    QElapsedTimer clock;
    clock.start();
    server.Terminate();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL"))
                 .toInt(),
             3);

    SmtpSink sink;
    ServerProcess next;
    QVERIFY2(StartOn(next, db, RelayConfig(sink, 3600)), qPrintable(next.Output()));
    QCOMPARE(sink.WaitFor(3).size(), 3);
}

// A mail the relay refuses (550) lets the ones behind it through and keeps its reason; refused
// at each round, it is given up after a few, and the log says so.
void OutboxJobsTest::aRefusedMailIsPassedOverThenGivenUp()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> to = Colleagues(db, admin, 3);
    QCOMPARE(to.size(), 3);
    for (const auto& [contact, address] : to)
        QCOMPARE(MailNote(server, admin, address, QStringLiteral("Lunch?")), QStringLiteral("0/1"));
    server.Terminate();

    SmtpSink sink({.refused = to[0].second});
    server.AppendConfig(RelayConfig(sink, 1));
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const QList<SmtpSink::Mail> mails = sink.WaitFor(2);
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails[0].to, QStringList{to[1].second});
    QCOMPARE(mails[1].to, QStringList{to[2].second});
    const auto refused = [&](const char* column) {
        return Scalar(db, QStringLiteral("SELECT %1 FROM mail_outbox WHERE to_address = '%2'")
                              .arg(QLatin1StringView(column), to[0].second));
    };
    QTRY_COMPARE_WITH_TIMEOUT(refused("refusals").toInt(), 3, 10000);
    QTest::qWait(2500); // two more runs of the outbox
    QCOMPARE(sink.Asked(to[0].second), 3);
    QVERIFY(refused("sent_at").isNull());
    QVERIFY2(refused("last_error").toString().contains(QStringLiteral("550")),
             qPrintable(refused("last_error").toString()));
    QCOMPARE(sink.Mails().size(), 2);
    server.Terminate();
    QVERIFY2(server.Output().contains(QStringLiteral("given up after 3 refusals")),
             qPrintable(server.Output()));
}

// Mail sent or given up longer ago than the configured retention goes at the start's sweep,
// whatever became of it; newer mail stays, and so does mail that still waits, however old.
void OutboxJobsTest::finishedMailGoesAfterItsRetention()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db, "[mail]\nkeep_days=10\n"), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    server.Terminate();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto daysAgo = [&](int days) -> QVariant {
        return days < 0 ? QVariant() : QVariant(Sql::DateTimeText(now.addDays(-days)));
    };
    // Each mail: its subject, queued, sent, claimed (and handed over) and given up so many days
    // ago (-1: not).
    const struct {
        const char* subject;
        int queued, sent, claimed, givenUp;
    } mails[] = {
        {"sent long ago", 40, 40, -1, -1},    {"given up long ago", 40, -1, -1, 20},
        {"unknown long ago", 40, 40, 40, -1}, {"sent lately", 12, 9, -1, -1},
        {"given up lately", 30, -1, -1, 3},   {"waiting long", 60, -1, -1, -1},
    };
    for (const auto& mail : mails)
        Sql(db.Db(), QStringLiteral("INSERT INTO mail_outbox (organization_sys, user_sys, "
                                    "to_address, subject, body, queued_at, sent_at, claimed_at, "
                                    "handed_at, given_up_at) VALUES (:org, :user, "
                                    "'x@demo.example', :subject, 'Body', :queued, :sent, "
                                    ":claimed, :claimed, :givenUp)"))
            .Bind(QStringLiteral("org"), admin.organizationSys)
            .Bind(QStringLiteral("user"), admin.userSys)
            .Bind(QStringLiteral("subject"), QString::fromLatin1(mail.subject))
            .Bind(QStringLiteral("queued"), daysAgo(mail.queued))
            .Bind(QStringLiteral("sent"), daysAgo(mail.sent))
            .Bind(QStringLiteral("claimed"), daysAgo(mail.claimed))
            .Bind(QStringLiteral("givenUp"), daysAgo(mail.givenUp))
            .Exec();

    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const auto kept = [&] {
        QStringList subjects;
        Sql query(db.Db(), QStringLiteral("SELECT subject FROM mail_outbox ORDER BY mail_sys"));
        query.Exec();
        while (query.Next())
            subjects << query.Value(0).toString();
        return subjects;
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        kept(), (QStringList{"sent lately", "given up lately", "waiting long"}), 10000);
    server.Terminate();
    QVERIFY2(server.Output().contains(QStringLiteral("3 sent or given-up mails deleted")),
             qPrintable(server.Output()));
}

QTEST_GUILESS_MAIN(OutboxJobsTest)
#include "test_outbox_jobs.moc"
