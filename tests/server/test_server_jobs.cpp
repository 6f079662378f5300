#include "Recordset.h"
#include "ServerProcess.h"
#include "SmtpSink.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

using namespace qvserver;

namespace
{

const QString kPassword = QLatin1StringView(ServerProcess::kDemoPassword);

// The demo's server on the test's database: the server's zone UTC, and the jobs' extra lines.
bool StartOn(ServerProcess& server, TestDatabase& db, const QByteArray& config = {})
{
    server.UseDatabase(db.UrlText());
    server.AppendConfig("[server]\ntimezone=UTC\n" + config);
    return server.Start(true);
}

struct SignedIn {
    QString userSys, contactSys, organizationSys, sessionSys;
};

SignedIn SignIn(ServerProcess& server, const QString& user)
{
    server.ForgetSession();
    const ServerProcess::Reply reply =
        server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                                   "@WindowsAuthentication = 0")
                        .arg(user, kPassword));
    return {reply.Field(QStringLiteral("UserSys")), reply.Field(QStringLiteral("ContactSys")),
            reply.Field(QStringLiteral("OrganizationSys")),
            reply.Field(QStringLiteral("SessionSys"))};
}

QVariant Scalar(TestDatabase& db, const QString& sql)
{
    return Sql(db.Db(), sql).Scalar();
}

// A wall-clock time of the server's zone (UTC) this many minutes from now, as a date literal.
QString At(const QDateTime& now, int minutes)
{
    return u'\'' + now.addSecs(minutes * 60).toString(QStringLiteral("yyyyMMdd HH:mm")) + u'\'';
}

// The writers of a future status, each with the statement the client sends.
enum Writer { DayView, DayViewMove, StatusDialog, CalendarSync };

// "Team sync" with the status, from start to end, as the writer sends it: `key` the record the
// day view moves; `back` the status an automatic return brings (the status dialog only).
QString TeamSync(Writer writer, const SignedIn& who, const QString& status, const QString& start,
                 const QString& end, const QString& key = {}, const QString& back = {})
{
    const QString head = QStringLiteral("@ContactSys = %1, @StatusSys = %2, @StartDate = %3, "
                                        "@ReturningDate = %4, @Comment = 'Team sync', "
                                        "@UserSys = %5")
                             .arg(who.contactSys, status, start, end, who.userSys);
    switch (writer) {
    case DayView:
        return QStringLiteral("EXEC qv_SetFutureStatus ") + head +
               QStringLiteral(", @FutureStatusSys = NULL, @OutlookEntryID = '', "
                              "@CompanyCalendar = 1, @AutoReturnStatus = 0, "
                              "@ReturnStatusSys = NULL, @SessionSys = ") +
               who.sessionSys;
    case DayViewMove:
        return QStringLiteral("EXEC qv_UpdateFutureStatus ") + head +
               QStringLiteral(", @FutureStatusSys = %1, @CompanyCalendar = 1, "
                              "@OutlookEntryID = '', @SessionSys = %2")
                   .arg(key, who.sessionSys);
    case StatusDialog:
        return QStringLiteral("EXEC qv_SetFutureStatus ") + head +
               QStringLiteral(", @FutureStatusSys = NULL, @OutlookEntryID = NULL, "
                              "@CompanyCalendar = 1, @AutoReturnStatus = %1, "
                              "@ReturnStatusSys = %2, @SessionSys = %3, @LocationSys = 0, "
                              "@AccountSys = 0")
                   .arg(back.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"),
                        back.isEmpty() ? QStringLiteral("0") : back, who.sessionSys);
    case CalendarSync:
        return QStringLiteral("EXECUTE qv_SetFutureStatus ") + head +
               QStringLiteral(", @FutureStatusSys = 0, @OutlookEntryID = 'uid-1', "
                              "@CompanyCalendar = 1, @AutoReturnStatus = 0, "
                              "@ReturnStatusSys = 0, @SessionSys = %1, @DateUpdated = %2")
                   .arg(who.sessionSys, At(QDateTime::currentDateTimeUtc(), 0));
    }
    return QString();
}

// Each contact's row of the board: status, comment and return.
QHash<QString, QString> Board(ServerProcess& server, const SignedIn& viewer)
{
    const ServerProcess::Reply reply =
        server.Send(QStringLiteral("EXEC qv_GetUserStatuses NULL,NULL,%1,%2,NULL,NULL,0")
                        .arg(viewer.organizationSys, viewer.userSys));
    QHash<QString, QString> rows;
    const std::shared_ptr<rowset::Recordset> board = rowset::Recordset::Open(reply.deciphered);
    if (!board)
        return rows;
    for (board->MoveFirst(); !board->Eof(); board->MoveNext()) {
        const auto text = [&](const char* column) {
            return board->Fields(QLatin1StringView(column))->Text();
        };
        rows.insert(text("ContactSys"),
                    text("Status") + u'|' + text("Comment") + u'|' + text("DateReturning"));
    }
    return rows;
}

// The rows of the cases that apply show the meeting; every other row is as it was.
template <typename Case>
void CompareBoards(const QHash<QString, QString>& after, const QHash<QString, QString>& before,
                   const QHash<QString, const Case*>& byContact)
{
    QCOMPARE(after.size(), before.size());
    for (auto row = after.cbegin(); row != after.cend(); ++row) {
        const Case* c = byContact.value(row.key());
        if (c && c->applies)
            QVERIFY2(row.value().startsWith(QStringLiteral("Meeting|Team sync|")), c->user);
        else
            QVERIFY2(row.value() == before.value(row.key()),
                     qPrintable(row.value() + QStringLiteral(" was ") + before.value(row.key())));
    }
}

// The [mail] lines of a relay on the sink, the outbox run every `seconds`.
QByteArray RelayConfig(const SmtpSink& sink, int seconds)
{
    return QStringLiteral("[mail]\nhost=127.0.0.1\nport=%1\nfrom=quorvane@server.test\n"
                          "outbox_seconds=%2\n")
        .arg(sink.Port())
        .arg(seconds)
        .toUtf8();
}

// Up to `count` colleagues of the organisation with an address, other than `who`.
QList<QPair<QString, QString>> Colleagues(TestDatabase& db, const SignedIn& who, int count)
{
    Sql query(db.Db(), QStringLiteral("SELECT contact_sys, email_address FROM contacts WHERE "
                                      "organization_sys = :org AND contact_sys <> :me AND "
                                      "email_address LIKE '%@%' ORDER BY contact_sys LIMIT :n"));
    query.Bind(QStringLiteral("org"), who.organizationSys)
        .Bind(QStringLiteral("me"), who.contactSys)
        .Bind(QStringLiteral("n"), count)
        .Exec();
    QList<QPair<QString, QString>> colleagues;
    while (query.Next())
        colleagues.append({query.Value(0).toString(), query.Value(1).toString()});
    return colleagues;
}

// A note mailed by the signed-in user to the address; its answer's Result and Kept.
QString MailNote(ServerProcess& server, const SignedIn& who, const QString& to, const QString& text)
{
    const ServerProcess::Reply reply =
        server.Send(QStringLiteral("EXEC qv_SendEmail '%1', 'A Note', '%2', 'Demo Administrator', "
                                   "'admin@demo.example', NULL, NULL, 'Colleague', %3")
                        .arg(to, text, who.userSys));
    return reply.Field(QStringLiteral("Result")) + u'/' + reply.Field(QStringLiteral("Kept"));
}

// A live status of the signed-in user's organisation.
QString SomeStatus(TestDatabase& db, const SignedIn& who)
{
    return Scalar(db, QStringLiteral("SELECT MIN(status_sys) FROM statuses WHERE "
                                     "organization_sys = %1 AND current_value = 1")
                          .arg(who.organizationSys))
        .toString();
}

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

// The server's own jobs, against the real server on SQLite and PostgreSQL: future statuses made
// current, ended sessions deleted, waiting mail sent.
class ServerJobsTest : public QObject
{
    Q_OBJECT

private slots:
    void passedFutureStatusesNeverBecomeCurrent_data() { AddBackendRows(); }
    void passedFutureStatusesNeverBecomeCurrent();
    void spansPassedWhileStoppedNeverBecomeCurrent_data() { AddBackendRows(); }
    void spansPassedWhileStoppedNeverBecomeCurrent();
    void endedSessionsGoAtStart_data() { AddBackendRows(); }
    void endedSessionsGoAtStart();
    void outboxIsSentOnceWhenARelayAppears_data() { AddBackendRows(); }
    void outboxIsSentOnceWhenARelayAppears();
    void eventMailWaitsForTheRelayAfterTheSave_data() { AddBackendRows(); }
    void eventMailWaitsForTheRelayAfterTheSave();
    void eventMailWaitsInTheOutboxOverAStop_data() { AddBackendRows(); }
    void eventMailWaitsInTheOutboxOverAStop();
    void aRefusedMailIsPassedOverThenGivenUp_data() { AddBackendRows(); }
    void aRefusedMailIsPassedOverThenGivenUp();
    void aDeferredMailLetsTheRestThroughAndIsGivenUpAtTheBound_data() { AddBackendRows(); }
    void aDeferredMailLetsTheRestThroughAndIsGivenUpAtTheBound();
    void aMailClaimedByAKilledServerIsOfUnknownOutcome_data();
    void aMailClaimedByAKilledServerIsOfUnknownOutcome();
    void aStopCutsTheHandOverInFlight_data();
    void aStopCutsTheHandOverInFlight();
    void finishedMailGoesAfterItsRetention_data() { AddBackendRows(); }
    void finishedMailGoesAfterItsRetention();
};

// "Team sync" stored as a future status by each of its writers once its span has passed is
// marked processed and never becomes the live status; one that has begun and not ended does.
void ServerJobsTest::passedFutureStatusesNeverBecomeCurrent()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db, "[future_statuses]\ninterval_seconds=1\n"),
             qPrintable(server.Output()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString meeting =
        Scalar(db, QStringLiteral("SELECT status_sys FROM statuses WHERE status = 'Meeting'"))
            .toString();

    struct Case {
        const char* user;
        Writer writer;
        int start, end; // minutes from now
        bool applies;
    };
    const Case cases[] = {
        {"anna.becker", DayView, -12 * 60, -11 * 60, false},
        {"ben.carter", DayViewMove, -12 * 60, -11 * 60, false},
        {"chloe.dawson", StatusDialog, -3 * 60, -2, false},
        {"daniel.evans", CalendarSync, -90, -30, false},
        {"emma.fischer", DayView, -60, 60, true},
        {"felix.garcia", StatusDialog, -5, 120, true},
        {"grace.hughes", CalendarSync, -30, 30, true},
    };
    const SignedIn viewer = SignIn(server, QStringLiteral("admin"));
    const QHash<QString, QString> before = Board(server, viewer);
    QHash<QString, const Case*> byContact;
    for (const Case& c : cases) {
        const SignedIn who = SignIn(server, QString::fromLatin1(c.user));
        QVERIFY2(who.sessionSys.toInt() > 0, c.user);
        byContact.insert(who.contactSys, &c);
        QString key;
        if (c.writer == DayViewMove) {
            // Stored for tomorrow first, then moved back to the morning.
            key = server.Send(TeamSync(DayView, who, meeting, At(now, 24 * 60), At(now, 25 * 60)))
                      .Field(QStringLiteral("FutureStatusSys"));
            QVERIFY(key.toInt() > 0);
        }
        const ServerProcess::Reply stored =
            server.Send(TeamSync(c.writer, who, meeting, At(now, c.start), At(now, c.end), key));
        QVERIFY2(stored.Field(c.writer == DayViewMove ? QStringLiteral("Result")
                                                      : QStringLiteral("FutureStatusSys"))
                         .toInt() > 0,
                 c.user);
    }
    // Each passed record is processed as it is stored; the begun ones at the next run.
    QTRY_COMPARE_WITH_TIMEOUT(
        Scalar(db, QStringLiteral("SELECT COUNT(*) FROM future_statuses WHERE processed = 0 AND "
                                  "comment = 'Team sync'"))
            .toInt(),
        0, 20000);
    QTest::qWait(2500); // two more runs
    const QHash<QString, QString> after = Board(server, viewer);
    CompareBoards(after, before, byContact);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM status_history WHERE comment = "
                                       "'Team sync'"))
                 .toInt(),
             3);
}

// Future statuses stored while still to come, with the server then stopped over their spans:
// at its start those that ended are marked processed and never become the live status (nor
// their automatic return); one that has begun and not ended does.
void ServerJobsTest::spansPassedWhileStoppedNeverBecomeCurrent()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto statusKey = [&](const char* name) {
        return Scalar(db, QStringLiteral("SELECT status_sys FROM statuses WHERE status = '%1'")
                              .arg(QLatin1StringView(name)))
            .toString();
    };
    const QString meeting = statusKey("Meeting");
    struct Case {
        const char* user;
        Writer writer;
        int start, end; // minutes from now when stored
        bool back;      // with an automatic return to In
        bool applies;
    };
    const Case cases[] = {
        {"henry.iversen", DayView, 30, 60, false, false},
        {"jack.keller", StatusDialog, 60, 120, true, false},
        {"liam.moreau", CalendarSync, 100, 148, false, false},
        {"katie.larsen", DayView, 120, 240, false, true},
    };
    // Stopped for this long: what ends by then has passed.
    constexpr int kStoppedMinutes = 150;
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QHash<QString, QString> before = Board(server, admin);
    QHash<QString, const Case*> byContact;
    for (const Case& c : cases) {
        const SignedIn who = SignIn(server, QString::fromLatin1(c.user));
        QVERIFY2(who.sessionSys.toInt() > 0, c.user);
        byContact.insert(who.contactSys, &c);
        const QString stored =
            server
                .Send(TeamSync(c.writer, who, meeting, At(now, c.start), At(now, c.end), {},
                               c.back ? statusKey("In") : QString()))
                .Field(QStringLiteral("FutureStatusSys"));
        QVERIFY2(stored.toInt() > 0, c.user);
    }
    server.Terminate();
    const auto count = [&](const QString& where) {
        return Scalar(db, QStringLiteral("SELECT COUNT(*) FROM future_statuses WHERE comment = "
                                         "'Team sync' AND ") +
                              where)
            .toInt();
    };
    QCOMPARE(count(QStringLiteral("processed = 0")), 4);
    const int history = Scalar(db, QStringLiteral("SELECT COUNT(*) FROM status_history")).toInt();

    // The time the server stays stopped: every stored time moves back by it.
    {
        Sql read(db.Db(), QStringLiteral("SELECT future_status_sys, start_date, date_returning "
                                         "FROM future_statuses WHERE comment = 'Team sync'"));
        read.Exec();
        QList<QStringList> rows;
        while (read.Next())
            rows.append(
                {read.Value(0).toString(), read.Value(1).toString(), read.Value(2).toString()});
        const auto earlier = [](const QString& text) {
            QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            time.setTimeZone(QTimeZone::utc());
            return Sql::DateTimeText(time.addSecs(-kStoppedMinutes * 60));
        };
        for (const QStringList& row : rows)
            Sql(db.Db(), QStringLiteral("UPDATE future_statuses SET start_date = :start, "
                                        "date_returning = :end WHERE future_status_sys = :key"))
                .Bind(QStringLiteral("start"), earlier(row[1]))
                .Bind(QStringLiteral("end"), earlier(row[2]))
                .Bind(QStringLiteral("key"), row[0])
                .Exec();
    }
    Sql(db.Db(), QStringLiteral("UPDATE organization_settings SET "
                                "allow_auto_future_status_update = 1"))
        .Exec();

    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("processed = 0")), 0, 20000);
    QTest::qWait(1500);
    QCOMPARE(count(QStringLiteral("processed = 1 AND return_processed = 1")), 3);
    const QHash<QString, QString> after = Board(server, SignIn(server, QStringLiteral("admin")));
    CompareBoards(after, before, byContact);
    if (QTest::currentTestFailed())
        return;
    // The begun one's start alone was written.
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM status_history")).toInt(),
             history + 1);
}

// Sessions that ended more than 30 days ago go at a start, with their chat tickets; newer and
// open ones stay, and their user signs in again.
void ServerJobsTest::endedSessionsGoAtStart()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    QVERIFY(admin.sessionSys.toInt() > 0);
    server.Terminate();

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 day = 24 * 3600;
    const auto session = [&](const char* token, qint64 opened, qint64 seen,
                             const QVariant& closed) {
        return Sql(db.Db(), QStringLiteral("INSERT INTO sessions (token_hash, user_sys, "
                                           "organization_sys, contact_sys, client_address, "
                                           "opened_at, last_seen_at, closed_at) VALUES (:token, "
                                           ":user, :org, :contact, '127.0.0.1', :opened, :seen, "
                                           ":closed) RETURNING session_sys"))
            .Bind(QStringLiteral("token"), QLatin1StringView(token).toString())
            .Bind(QStringLiteral("user"), admin.userSys)
            .Bind(QStringLiteral("org"), admin.organizationSys)
            .Bind(QStringLiteral("contact"), admin.contactSys)
            .Bind(QStringLiteral("opened"), opened)
            .Bind(QStringLiteral("seen"), seen)
            .Bind(QStringLiteral("closed"), closed)
            .Scalar()
            .toInt();
    };
    const int closedLongAgo = session("closed-31", now - 40 * day, now - 31 * day, now - 31 * day);
    const int idleLongAgo = session("idle-31", now - 32 * day, now - 32 * day, QVariant());
    const int closedLately = session("closed-29", now - 30 * day, now - 29 * day, now - 29 * day);
    Sql(db.Db(), QStringLiteral("INSERT INTO chat_tickets (ticket_hash, session_sys, user_sys, "
                                "organization_sys, expires_at) VALUES ('t', :s, :u, :o, :e)"))
        .Bind(QStringLiteral("s"), closedLongAgo)
        .Bind(QStringLiteral("u"), admin.userSys)
        .Bind(QStringLiteral("o"), admin.organizationSys)
        .Bind(QStringLiteral("e"), now - 31 * day)
        .Exec();

    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const auto kept = [&] {
        QStringList keys;
        Sql query(db.Db(), QStringLiteral("SELECT session_sys FROM sessions ORDER BY session_sys"));
        query.Exec();
        while (query.Next())
            keys << query.Value(0).toString();
        return keys;
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        kept(), (QStringList{admin.sessionSys, QString::number(closedLately)}), 10000);
    QVERIFY(idleLongAgo > 0);
    QCOMPARE(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM chat_tickets")).toInt(), 0);
    QVERIFY(SignIn(server, QStringLiteral("admin")).sessionSys.toInt() > 0);
}

// A help-desk request made while no relay is configured waits in the outbox once, however often
// it is tried; it is sent once a relay is configured, at the next start, and never again.
void ServerJobsTest::outboxIsSentOnceWhenARelayAppears()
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
void ServerJobsTest::eventMailWaitsForTheRelayAfterTheSave()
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
void ServerJobsTest::eventMailWaitsInTheOutboxOverAStop()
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
void ServerJobsTest::aRefusedMailIsPassedOverThenGivenUp()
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

// In one round, a mail the relay defers (450) and one it breaks off at DATA let the ones behind
// them through; both keep their reasons and go when the relay takes them. One deferred past
// the bound is given up and never sent; the log tells each.
void ServerJobsTest::aDeferredMailLetsTheRestThroughAndIsGivenUpAtTheBound()
{
    QV_FETCH_BACKEND(db);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> to = Colleagues(db, admin, 4);
    QCOMPARE(to.size(), 4);
    for (const auto& [contact, address] : to)
        QCOMPARE(MailNote(server, admin, address, QStringLiteral("Lunch?")), QStringLiteral("0/1"));
    server.Terminate();
    const auto column = [&](const QString& body, int mail, const char* name) {
        return Scalar(db, QStringLiteral("SELECT %1 FROM mail_outbox WHERE to_address = '%2' AND "
                                         "body = '%3'")
                              .arg(QLatin1StringView(name), to[mail].second, body));
    };
    const QString lunch = QStringLiteral("Lunch?");

    SmtpSink sink({.deferred = to[0].second, .brokenOff = to[1].second});
    server.AppendConfig(RelayConfig(sink, 1));
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const QList<SmtpSink::Mail> first = sink.WaitFor(2);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first[0].to, QStringList{to[2].second});
    QCOMPARE(first[1].to, QStringList{to[3].second});
    QTRY_VERIFY_WITH_TIMEOUT(column(lunch, 1, "deferrals").toInt() >= 1, 10000);
    QVERIFY(column(lunch, 0, "deferrals").toInt() >= 1);
    QVERIFY2(column(lunch, 0, "last_error").toString().contains(QStringLiteral("450")),
             qPrintable(column(lunch, 0, "last_error").toString()));
    QVERIFY2(!column(lunch, 1, "last_error").toString().isEmpty(), "the break is the reason");
    for (int mail : {0, 1}) {
        QVERIFY(column(lunch, mail, "sent_at").isNull());
        QVERIFY(column(lunch, mail, "given_up_at").isNull());
    }

    // The relay takes them now, once each.
    sink.SetBehaviour({});
    QCOMPARE(sink.WaitFor(4).size(), 4);
    QTest::qWait(1500);
    QCOMPARE(sink.Mails().size(), 4);

    // A note the relay defers, deferred longer than the bound, is given up at its next
    // deferral, and never sent.
    sink.SetBehaviour({.deferred = to[0].second});
    admin = SignIn(server, QStringLiteral("admin"));
    const QString again = QStringLiteral("Again?");
    QCOMPARE(MailNote(server, admin, to[0].second, again), QStringLiteral("0/1"));
    QCOMPARE(column(again, 0, "deferrals").toInt(), 1);
    Sql(db.Db(), QStringLiteral("UPDATE mail_outbox SET deferred_since = '2000-01-01 00:00:00' "
                                "WHERE body = :body"))
        .Bind(QStringLiteral("body"), again)
        .Exec();
    QTRY_VERIFY_WITH_TIMEOUT(!column(again, 0, "given_up_at").isNull(), 10000);
    sink.SetBehaviour({});
    QTest::qWait(2500); // two more runs of the outbox
    QCOMPARE(sink.Mails().size(), 4);
    QVERIFY(column(again, 0, "sent_at").isNull());
    server.Terminate();
    const QString log = server.Output();
    for (int mail : {0, 1})
        QVERIFY2(log.contains(QStringLiteral("to %1 deferred").arg(to[mail].second)),
                 qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("to %1 given up after 2 deferrals").arg(to[0].second)),
             qPrintable(log));
}

// A server killed after it claimed a mail and before the relay answered, before the relay's
// greeting or after the mail's text, leaves the mail claimed and marked of unknown outcome; the
// next start says so, and never sends it again.
void ServerJobsTest::aMailClaimedByAKilledServerIsOfUnknownOutcome_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("afterTheText");
    for (const char* backend : {"sqlite", "postgresql"}) {
        QTest::addRow("%s, before the greeting", backend) << QString::fromLatin1(backend) << false;
        QTest::addRow("%s, after the text", backend) << QString::fromLatin1(backend) << true;
    }
}

void ServerJobsTest::aMailClaimedByAKilledServerIsOfUnknownOutcome()
{
    QV_FETCH_BACKEND(db);
    QFETCH(bool, afterTheText);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> to = Colleagues(db, admin, 1);
    QCOMPARE(to.size(), 1);
    QCOMPARE(MailNote(server, admin, to[0].second, QStringLiteral("Lunch?")),
             QStringLiteral("0/1"));
    server.Terminate();
    const auto column = [&](const char* name) {
        return Scalar(db,
                      QStringLiteral("SELECT %1 FROM mail_outbox").arg(QLatin1StringView(name)));
    };

    // The relay greets late, or takes the text and then waits before it answers.
    SmtpSink slow(afterTheText ? SmtpSink::Behaviour{.dataDelayMs = 60000}
                               : SmtpSink::Behaviour{.greetingDelayMs = 60000});
    server.AppendConfig(RelayConfig(slow, 1));
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    if (afterTheText)
        QCOMPARE(slow.WaitFor(1).size(), 1);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!column("claimed_at").isNull(), 10000);
    server.Kill();
    QVERIFY(!column("sent_at").isNull());
    QVERIFY(!column("claimed_at").isNull());
    QVERIFY2(column("last_error").toString().startsWith(QStringLiteral("outcome unknown")),
             qPrintable(column("last_error").toString()));

    SmtpSink sink;
    ServerProcess next;
    QVERIFY2(StartOn(next, db, RelayConfig(sink, 1)), qPrintable(next.Output()));
    QVERIFY2(next.Output().contains(
                 QStringLiteral("to %1 was handed to the relay at").arg(to[0].second)) &&
                 next.Output().contains(QStringLiteral("its outcome is unknown")),
             qPrintable(next.Output()));
    QTest::qWait(2500); // two runs of the outbox
    QCOMPARE(sink.Mails().size(), 0);
    QCOMPARE(slow.Mails().size(), afterTheText ? 1 : 0);
    QVERIFY(!column("claimed_at").isNull());
}

// A stop while a mail is being handed to a relay that does not answer ends at once, not at the
// mail's time-out: cut before the relay had its text, the mail waits and goes at the next
// start; cut after, it is of unknown outcome and never goes again.
void ServerJobsTest::aStopCutsTheHandOverInFlight_data()
{
    aMailClaimedByAKilledServerIsOfUnknownOutcome_data();
}

void ServerJobsTest::aStopCutsTheHandOverInFlight()
{
    QV_FETCH_BACKEND(db);
    QFETCH(bool, afterTheText);
    ServerProcess server;
    QVERIFY2(StartOn(server, db), qPrintable(server.Output()));
    const SignedIn admin = SignIn(server, QStringLiteral("admin"));
    const QList<QPair<QString, QString>> to = Colleagues(db, admin, 1);
    QCOMPARE(to.size(), 1);
    QCOMPARE(MailNote(server, admin, to[0].second, QStringLiteral("Lunch?")),
             QStringLiteral("0/1"));
    server.Terminate();
    const auto column = [&](const char* name) {
        return Scalar(db,
                      QStringLiteral("SELECT %1 FROM mail_outbox").arg(QLatin1StringView(name)));
    };

    SmtpSink slow(afterTheText ? SmtpSink::Behaviour{.dataDelayMs = 600000}
                               : SmtpSink::Behaviour{.greetingDelayMs = 600000});
    // Uncut, the hand-over would hold the stop for ten minutes.
    server.AppendConfig(RelayConfig(slow, 1) + "timeout=600\n");
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    if (afterTheText)
        QCOMPARE(slow.WaitFor(1).size(), 1);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!column("claimed_at").isNull(), 10000);
    QElapsedTimer clock;
    clock.start();
    server.Terminate();
    qInfo("stopped after %lld ms", clock.elapsed());
    QVERIFY2(server.ExitCode() == 0, qPrintable(server.Output()));
    // The bound is a few seconds; a minute leaves room for a loaded machine.
    QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
    if (afterTheText) {
        QVERIFY(!column("sent_at").isNull());
        QVERIFY(!column("claimed_at").isNull());
        QVERIFY2(column("last_error").toString().startsWith(QStringLiteral("outcome unknown")),
                 qPrintable(column("last_error").toString()));
    } else {
        QVERIFY(column("sent_at").isNull());
        QVERIFY(column("claimed_at").isNull());
        QVERIFY2(column("last_error").toString().startsWith(QStringLiteral("the server stop")),
                 qPrintable(column("last_error").toString()));
    }

    SmtpSink sink;
    ServerProcess next;
    QVERIFY2(StartOn(next, db, RelayConfig(sink, 1)), qPrintable(next.Output()));
    if (afterTheText) {
        QTest::qWait(2500); // two runs of the outbox
        QCOMPARE(sink.Mails().size(), 0);
    } else {
        QCOMPARE(sink.WaitFor(1).size(), 1);
        QTest::qWait(1500);
        QCOMPARE(sink.Mails().size(), 1);
    }
}

// Mail sent or given up longer ago than the configured retention goes at the start's sweep,
// whatever became of it; newer mail stays, and so does mail that still waits, however old.
void ServerJobsTest::finishedMailGoesAfterItsRetention()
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
    // Each mail: its subject, queued, sent and given up so many days ago (-1: not).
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
                                    "given_up_at) VALUES (:org, :user, 'x@demo.example', "
                                    ":subject, 'Body', :queued, :sent, :claimed, :givenUp)"))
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

QTEST_GUILESS_MAIN(ServerJobsTest)
#include "test_server_jobs.moc"
