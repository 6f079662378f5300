/*
 * Drives the main window's timer handlers and chat socket directly and checks what they send,
 * store and display. The gateway records each statement and answers it from the canned table, so a
 * test usually clears the requests, calls a handler and then looks at the statements sent. The
 * window, the settings and the active user, contact and status are global and shared by the tests,
 * which is why several of them put values back at their end. initTestCase has to run first, since
 * it connects the gateway and signs the user in.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "PopupNotify.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVMessageBlock.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SignInAnswers.h"
#include "SocketControl.h"
#include "frmQVMain.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace
{

// Upper limit in milliseconds for a polled wait. The QTRY macros go on as soon as their condition
// holds, so a large value costs time only on failure.
constexpr int Wait = 5000;

QString Frame(const QString& line)
{
    return QStringLiteral("<MSG_STRING>") + line + QStringLiteral("</MSG_STRING>");
}

// Keeps the statements in the order they were sent. The name must match exactly, including its
// case.
QStringList Matching(const QStringList& statements, const QString& procedure)
{
    QStringList found;
    for (const QString& statement : statements)
        if (SignInAnswers::Procedure(statement) == procedure)
            found << statement;
    return found;
}

} // namespace

// The main window's background handlers, each driven directly: the chat connection against a
// loopback chat server, the idle tick with a desktop the test describes, the status poll and
// the pop-up notifier against a recording gateway.
class tst_Background : public QObject
{
    Q_OBJECT

private:
    RecordingGateway gateway;
    SignInAnswers answers;
    // Filled by the ChatOutput handler set in initTestCase. It grows across checks, so a test
    // clears it before counting.
    QList<QVMessageBlock> shown;

    // Sets the signed-in state by hand, without a LoginCheck request. The numbers 42, 7 and 3 come
    // back in the statements and chat frames the tests expect. idleTick signs the user out and
    // calls this again for the tests after it.
    void signIn()
    {
        QVMain::ActiveUser().SetSignedIn(42, 7, 900);
        QVMain::ActiveUser().UserName = QStringLiteral("jsmith");
        QVMain::ActiveContact().ContactSys = 7;
        QVMain::ActiveContact().UserSys = 42;
        QVMain::ActiveContact().FirstName = QStringLiteral("John");
        QVMain::ActiveContact().LastName = QStringLiteral("Smith");
        QVMain::ActiveOrganization().OrganizationSys = 3;
        QVMain::ActiveOrganization().OrganizationName = QStringLiteral("Acme");
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard paths to separate test locations, so the user's own files
        // stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        ConnectClientEvents();
        modQVErrorManagement::SetReportSender([](QString&) {});
        // Answers a message box at once, since a real one would block the run. The warning leaves
        // a trace of a box no test expected.
        dialogs::SetAnswerer([](const dialogs::BoxRequest& box) {
            qWarning("box: %s", qPrintable(box.prompt));
            return int(dialogs::vbOK);
        });
        QVERIFY(gateway.Start());
        answers.Demo();
        answers.Install(gateway);
        QVSettings& settings = QVMain::Settings();
        // The gateway is started before this, as its address is needed here.
        settings.SetWebAddress(gateway.Address());
        QVMain::DataAccess().ConnectionEnabled = true;
        QVMain::DataAccess().OnceConnected = true;
        signIn();
        // Sends a request of its own, so the answers must be installed and the address set by now.
        modQVMain::LoadAvailableStatuses();
        frmQVMain::Form().ChatOutput = [this](QVMessageBlock& block, qint32, qint32) {
            shown << block;
        };
    }

    void chatFramesAcrossReadsPingAndNotices()
    {
        // The port setting is 16-bit signed, so the port is taken below 32768.
        QTcpServer chatServer;
        // The start depends on the process id, so that parallel runs seldom meet: id 12345 gives
        // 20000 + 2345 = 22345. If that port is taken, the next tries are 22352, 22359 and so on,
        // and the loop ends before the value leaves the signed 16-bit range.
        for (quint16 port = 20000 + quint16(QCoreApplication::applicationPid() % 5000);
             !chatServer.isListening() && port < 32767; port += 7)
            chatServer.listen(QHostAddress::LocalHost, port);
        QVERIFY(chatServer.isListening());
        QVSettings& settings = QVMain::Settings();
        settings.SetChatServer(QStringLiteral("127.0.0.1"));
        settings.SetChatServerPort(qint16(chatServer.serverPort()));
        settings.EnableChat = true;
        frmQVMain& main = frmQVMain::Form();

        modQVMain::ChatConnect(false);
        QTRY_VERIFY_WITH_TIMEOUT(chatServer.hasPendingConnections(), Wait);
        QTcpSocket* peer = chatServer.nextPendingConnection();
        QByteArray received;
        // The request may arrive in pieces. The condition is evaluated at each poll, and readAll
        // returns only the new bytes, so the text builds up until the closing tag is there.
        QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).contains("</MSG_STRING>"), Wait);
        QVERIFY(received.startsWith("<MSG_STRING>CONNECTIONREQUEST|"));
        // The chat name is the user name followed by the user number: "jsmith" and 42 give
        // "jsmith42". Contact 7 and organisation 3 also come from signIn.
        QVERIFY(received.contains("|jsmith42|John Smith|7||3|Acme|<=>"));
        // The connection counts as made before the server has accepted it. The menu item further
        // down waits for the acceptance.
        QVERIFY(settings.ChatConnected());

        // A frame split across two reads, then garbage, an oversized run without a frame, a
        // ping and a message in one read.
        shown.clear();
        const QString first = Frame(QStringLiteral("MESSAGE|t|0|anna5|Anna|9|jsmith42|<=>Hello"));
        // The opening tag has 12 characters, so 20 characters end just behind "MESSAGE|", in the
        // middle of the frame.
        peer->write(first.left(20).toLatin1());
        peer->flush();
        // Runs the event loop so that the client reads the first part by itself. Without the pause
        // both writes could arrive as one read and the split would go untested.
        QTest::qWait(100);
        QVERIFY(shown.isEmpty());
        // The junk has a closing tag without an opening one, and the run of x is 10 bytes longer
        // than MaxPending. The reader must get past both and still find the two frames behind
        // them.
        peer->write(first.mid(20).toLatin1() + "junk</MSG_STRING>" +
                    QByteArray(QVChatFrameReader::MaxPending + 10, 'x') +
                    Frame(QStringLiteral("PING")).toLatin1() +
                    Frame(QStringLiteral("MESSAGE|t|0|anna5|Anna|9|jsmith42|<=>Again")).toLatin1());
        peer->flush();
        // Two blocks in all: neither the junk nor the ping may appear as a message.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, Wait);
        QCOMPARE(shown[0].Message, QStringLiteral("Hello"));
        QCOMPARE(shown[0].SourceUserName, QStringLiteral("anna5"));
        QCOMPARE(shown[1].Message, QStringLiteral("Again"));
        // Drops only what was read before. The reply to the ping has not been read from the peer
        // yet, so it cannot be lost here.
        received.clear();
        QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).contains(Frame("PONG").toLatin1()),
                                 Wait);

        // Acceptance shows the user online; ordinary server text is shown; a refusal in any
        // case closes the connection.
        QVERIFY(!main.mnuSendInstantMessage->isEnabled());
        // Of these three frames only "Welcome" may be shown, which takes the count from 2 to 3.
        // The acceptance just enables the menu item, and the frame with "server" in small letters
        // produces no block.
        peer->write(
            Frame(QStringLiteral("SERVER|t|0|srv|Chat|0||<=>Connection accepted.")).toLatin1() +
            Frame(QStringLiteral("SERVER|t|0|srv|Chat|0||<=>Welcome")).toLatin1() +
            Frame(QStringLiteral("server|t|0|srv|Chat|0||<=>ignored")).toLatin1());
        peer->flush();
        QTRY_VERIFY_WITH_TIMEOUT(main.mnuSendInstantMessage->isEnabled(), Wait);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, Wait);
        QCOMPARE(shown[2].Message, QStringLiteral("Welcome"));
        // The refusal is recognised inside a longer text, not just as the whole message.
        peer->write(
            Frame(QStringLiteral("SERVER|t|0|srv|Chat|0||<=>Your CONNECTION REFUSED!")).toLatin1());
        peer->flush();
        QTRY_VERIFY_WITH_TIMEOUT(!settings.ChatConnected(), Wait);
        QVERIFY(!main.mnuSendInstantMessage->isEnabled());

        // The reconnect tick connects again; a server that closes sends the client offline.
        main.tmrChatReconnect_Timer();
        // nextPendingConnection took the first connection off the list, so a pending one here must
        // be the reconnect.
        QTRY_VERIFY_WITH_TIMEOUT(chatServer.hasPendingConnections(), Wait);
        QTcpSocket* again = chatServer.nextPendingConnection();
        QTRY_VERIFY_WITH_TIMEOUT(settings.ChatConnected(), Wait);
        again->close();
        QTRY_COMPARE_WITH_TIMEOUT(main.MerrowSocket->State(), qint16(tcp::sckClosed), Wait);
    }

    void idleTick_data()
    {
        QTest::addColumn<bool>("idleSource");
        QTest::newRow("no idle time from the desktop: detection off") << false;
        QTest::newRow("desktop idle time") << true;
    }
    void idleTick()
    {
        QFETCH(bool, idleSource);
        frmQVMain& main = frmQVMain::Form();
        QVSettings& settings = QVMain::Settings();
        settings.AutoDetectActivity = true;
        // Counted in minutes: 2 means 120 ticks of 1000 ms in the loop below.
        settings.IdleTime = 2;
        settings.InStatusSys = 11;
        settings.UnavailableStatusSys = 13;
        settings.ShowLocationInStatusComment = true;
        QVMain::ActiveUser().OrganizationLocation = QStringLiteral("HQ");
        QVMain::ActiveStatus().StatusSys = 11;
        QVMain::ActiveStatusRow().Comment = QString();
        sys::DesktopActivity desktop;
        desktop.cursor = QPoint(5, 5);
        qint64 idle = 0;
        // Stands in for the real desktop. It reads the local variables at each call, so the test
        // changes idle or the cursor and the next tick sees the new values. Without an idle source
        // idleMilliseconds is never assigned.
        main.ReadDesktopActivity = [&] {
            if (idleSource)
                desktop.idleMilliseconds = idle;
            return desktop;
        };
        main.tmrMouseActivity_Timer(); // the first reading
        gateway.ClearRequests();

        // 119 quiet seconds change nothing, the 120th sets the idle status. Where the desktop
        // does not tell its idle time, a still cursor says nothing of the keyboard: never idle.
        for (int second = 1; second <= 120; ++second) {
            idle += 1000;
            main.tmrMouseActivity_Timer();
            // With an idle source only the last second before the limit is checked, at 119000 ms.
            // Without one, each of the 120 ticks must stay silent.
            if (second == 119 || !idleSource)
                QVERIFY(Matching(gateway.Statements(), QStringLiteral("qv_SetStatus")).isEmpty());
        }
        if (!idleSource) {
            QCOMPARE(QVMain::ActiveStatus().StatusSys, 11);
            // The early return needs its own clean-up, or the location would stay set for the
            // following tests.
            QVMain::ActiveUser().OrganizationLocation.clear();
            settings.ShowLocationInStatusComment = false;
            return;
        }
        QStringList sent = Matching(gateway.Statements(), QStringLiteral("qv_SetStatus"));
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].contains(QStringLiteral("@StatusSys = 13")), qPrintable(sent[0]));
        // The closing quote belongs to the match: the comment is sent without the location,
        // although showing it is switched on and "HQ" is set.
        QVERIFY2(sent[0].contains(QStringLiteral("@Comment = 'User is idle'")),
                 qPrintable(sent[0]));
        QCOMPARE(QVMain::ActiveStatus().StatusSys, 13);

        // Activity: a key press (the desktop's idle time restarts).
        QVMain::ActiveStatusRow().Comment = QStringLiteral("User is idle <font color=blue>[HQ]");
        // The idle time falls from 120000 to 200 while the cursor stays where it is, so the
        // keyboard alone counts as activity.
        idle = 200;
        gateway.ClearRequests();
        main.tmrMouseActivity_Timer();
        sent = Matching(gateway.Statements(), QStringLiteral("qv_SetStatus"));
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent[0].contains(QStringLiteral("@StatusSys = 11")), qPrintable(sent[0]));

        // A status set by hand with another comment is never undone; signed out nothing is set.
        QVMain::ActiveStatus().StatusSys = 13;
        QVMain::ActiveStatusRow().Comment = QStringLiteral("Dentist");
        // The cursor moves and the idle time is zero, so activity is certain. Only the comment
        // "Dentist" keeps the status from being changed back.
        desktop.cursor += QPoint(1, 0);
        idle = 0;
        gateway.ClearRequests();
        main.tmrMouseActivity_Timer();
        QVERIFY(Matching(gateway.Statements(), QStringLiteral("qv_SetStatus")).isEmpty());
        QVMain::ActiveUser().SetSignedOut();
        QVMain::ActiveStatus().StatusSys = 11;
        // 130 seconds pass the limit of 120, so a signed-in user would have been set idle on the
        // way.
        for (int second = 0; second < 130; ++second) {
            idle += 1000;
            main.tmrMouseActivity_Timer();
        }
        QVERIFY(Matching(gateway.Statements(), QStringLiteral("qv_SetStatus")).isEmpty());
        signIn();
        QVMain::ActiveUser().OrganizationLocation.clear();
        settings.ShowLocationInStatusComment = false;
    }

    // One poll leads to a chain of requests: the unread-note answer carries the count, the marquee
    // date and the number of pending notices, and these decide what is fetched next. The test
    // checks the order of the chain, the stored values and the notice text.
    void statusPollReadsCountMarqueeAndNoticesOnce()
    {
        answers.Set(QStringLiteral("qv_GetContactNotesUnread"),
                    {QStringLiteral("NoteCount"), QStringLiteral("SettingsDateUpdated"),
                     QStringLiteral("PendingNotifications")},
                    {{3, QStringLiteral("2024-05-01 10:00:00"), 2}});
        // Mostly blank values, to bring out the fallbacks checked below: size 0 becomes 12, the
        // blank colour "000000", the null scrolling flag false and rate 0 becomes 5. The text
        // loses its outer spaces.
        answers.Set(QStringLiteral("qv_GetMarqueeSettings"),
                    {QStringLiteral("MarqueeText"), QStringLiteral("MarqueeFontSize"),
                     QStringLiteral("MarqueeFontColorCode"), QStringLiteral("MarqueeScrolling"),
                     QStringLiteral("MarqueeScrollRate")},
                    {{QStringLiteral(" Fire drill "), 0, QStringLiteral("   "), QVariant(), 0}});
        answers.Set(QStringLiteral("qv_GetPendingNotifications"),
                    {QStringLiteral("ContactName"), QStringLiteral("Status"),
                     QStringLiteral("TimeStamp"), QStringLiteral("NotificationSys")},
                    {{QStringLiteral("Anna Becker"), QStringLiteral("Out"),
                      QStringLiteral("2024-05-01 09:30:00"), 31},
                     {QStringLiteral("Bob Stone"), QStringLiteral("In"),
                      QStringLiteral("2024-05-01 09:31:00"), 32}});
        answers.Set(QStringLiteral("qv_GetContactStatus"),
                    {QStringLiteral("StatusSys"), QStringLiteral("Status"),
                     QStringLiteral("Comment"), QStringLiteral("Counter")},
                    {{12, QStringLiteral("Out"), QStringLiteral("At lunch"), 0}});
        // The gateway works on a copy of the answers, so the four changes above take effect only
        // with this call.
        answers.Install(gateway);
        frmQVMain& main = frmQVMain::Form();
        QVSettings& settings = QVMain::Settings();
        settings.NotificationsDisabled = 0;
        // An empty stored date differs from the one in the answer, which makes the poll load the
        // marquee settings.
        settings.SettingsDateUpdated.clear();
        main.NotificationsPopup->Close();
        gateway.ClearRequests();

        main.tmrUpdateStatus_Timer();
        QStringList procedures;
        for (const QString& statement : gateway.Statements())
            procedures << SignInAnswers::Procedure(statement);
        // The network check is not part of the order under test, so its requests are left out
        // before the comparison.
        procedures.removeAll(QStringLiteral("qv_CheckNetwork"));
        QCOMPARE(procedures, QStringList({QStringLiteral("qv_GetContactNotesUnread"),
                                          QStringLiteral("qv_GetMarqueeSettings"),
                                          QStringLiteral("qv_GetPendingNotifications"),
                                          QStringLiteral("qv_ConfirmPendingNotifications"),
                                          QStringLiteral("qv_GetUserStatuses"),
                                          QStringLiteral("qv_GetContactStatus")}));
        QCOMPARE(Matching(gateway.Statements(), QStringLiteral("qv_GetContactNotesUnread")).first(),
                 QStringLiteral("EXEC qv_GetContactNotesUnread  7, 42, 1, 3"));
        // A single confirmation covers both notices. It names contact 7 and the number of the last
        // row, 32, and not 31.
        QCOMPARE(Matching(gateway.Statements(), QStringLiteral("qv_ConfirmPendingNotifications"))
                     .first(),
                 QStringLiteral("EXEC qv_ConfirmPendingNotifications 7, 32"));
        QCOMPARE(QVMain::ActiveContact().NotesUnread, 3);
        QCOMPARE(settings.MarqueeText, QStringLiteral("Fire drill"));
        QCOMPARE(settings.MarqueeFontSize, qint16(12));
        QCOMPARE(settings.MarqueeFontColorCode, QStringLiteral("000000"));
        QCOMPARE(settings.MarqueeScrollRate, qint16(5));
        QVERIFY(!settings.MarqueeScrolling);
        QCOMPARE(QVMain::ActiveStatus().StatusSys, 12);
        QCOMPARE(QVMain::ActiveStatusRow().Comment, QStringLiteral("At lunch"));

        // One notice for both changes, each block in answer order.
        QVERIFY(main.NotificationsPopup->OnScreen());
        const controls::Notice notice = main.NotificationsPopup->Current();
        QVERIFY(notice.text.startsWith(QStringLiteral("Quorvane Status\rChange Notification\r") +
                                       QString(22, u'_') +
                                       QStringLiteral("\r\r\nAnna Becker's "
                                                      "status has \r\nchanged "
                                                      "to \"Out\" on \r\n")));
        QVERIFY(notice.text.indexOf(QStringLiteral("Anna")) <
                notice.text.indexOf(QStringLiteral("Bob")));
        // The short date with its four-digit year, the long time without a zone name.
        const QRegularExpressionMatch when =
            QRegularExpression(QStringLiteral("on \r\n(.+) at (.+)\r\n")).match(notice.text);
        QVERIFY2(when.hasMatch(), qPrintable(notice.text));
        QVERIFY2(when.captured(1).contains(QStringLiteral("2024")), qPrintable(when.captured(1)));
        // Accepts "9:30:00" as well as "9:30:00 AM". The anchors make a zone name behind the time
        // fail.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{1,2}:\d{2}:\d{2}( [AP]M)?$)"))
                     .match(when.captured(2))
                     .hasMatch(),
                 qPrintable(when.captured(2)));
        QCOMPARE(notice.tag, QStringLiteral("ALLOW CLICK"));

        // The same marquee date again: no reload.
        gateway.ClearRequests();
        // The poll above stored the marquee date, and the canned answer still carries the same
        // one.
        main.UpdateNoteCountFromDatabase();
        QVERIFY(Matching(gateway.Statements(), QStringLiteral("qv_GetMarqueeSettings")).isEmpty());
        main.NotificationsPopup->Close();
    }

    // The automatic synchronisation failing outside the synchronisation's own frame (here in
    // its run, as in loading the calendar window): the failure is reported under the main
    // window's procedure, a missing object (91) too, the run ends with its notice closed, and
    // the next tick runs it again.
    void failedAutoSyncRunsAgainAtTheNextTick_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("boxCount"); // the program's own run: no box for a lost answer
        QTest::newRow("failure") << int(QVError::Internal) << 1;
        QTest::newRow("missing object") << int(QVError::ObjectNotSet) << 0;
    }
    // Two ticks with one failure: the first run throws, the second completes. Comparing the counts
    // after each tick shows that the failure is reported once and leaves nothing behind that would
    // stop the next run.
    void failedAutoSyncRunsAgainAtTheNextTick()
    {
        QFETCH(int, number);
        QFETCH(int, boxCount);
        frmQVMain& main = frmQVMain::Form();
        QVSettings& settings = QVMain::Settings();
        settings.AutoSyncCalendar = true;
        settings.AutoSyncShowPopup = true;
        // With frequency 0 a tick may run even when the elapsed time is back at 0. That is why the
        // second tick below needs no new value in lngCalSyncTimeElapsed.
        settings.AutoSyncCalendarFrequency = 0;
        settings.DisableCalendarSync = settings.FutureStatusDisabled = false;
        main.NotificationsPopup->Close();
        QList<dialogs::BoxRequest> boxes;
        // This handler, the report sender and RunCalendarSync refer to local variables of the
        // test, so they are replaced at its end.
        dialogs::SetAnswerer([&boxes](const dialogs::BoxRequest& box) {
            boxes << box;
            return int(dialogs::vbOK);
        });
        QStringList reports;
        modQVErrorManagement::SetReportSender([&reports](QString& strSQL) { reports << strSQL; });
        int runs = 0;
        // Takes the place of the real synchronisation. The checks inside show that the progress
        // flag and the notice are set before the run starts, and not after it.
        main.RunCalendarSync = [&](bool& blnAutoSync) {
            ++runs;
            QVERIFY(blnAutoSync);
            QVERIFY(settings.AutoSyncInProgress);
            QVERIFY(main.NotificationsPopup->OnScreen());
            if (runs == 1)
                throw QVError(number, QStringLiteral("calendar window not loaded"));
        };
        main.lngCalSyncTimeElapsed = 120000;

        main.tmrAutoCalendarSync_Timer();
        QCOMPARE(runs, 1);
        QCOMPARE(boxes.size(), boxCount);
        if (boxCount > 0)
            QCOMPARE(boxes.first().title,
                     QStringLiteral("Anomaly Report ::frmQVMain:AutoSyncCalendar"));
        QCOMPARE(reports.size(), 1);
        // The commas around %1 make sure that the whole error number is matched, not a part of a
        // longer one.
        QVERIFY2(reports.first().contains(
                     QStringLiteral(",%1,'frmQVMain:AutoSyncCalendar',").arg(number)),
                 qPrintable(reports.first()));
        QVERIFY(!settings.AutoSyncInProgress);
        QCOMPARE(main.lngCalSyncTimeElapsed, 0);
        QVERIFY(!main.NotificationsPopup->OnScreen());
        // After a failure the notice is closed at once, so there is nothing for the close timer to
        // do. After the completed run below the timer is active and leaves the notice up for 3000
        // ms.
        QVERIFY(!main.tmrClosePopup->isActive());

        main.tmrAutoCalendarSync_Timer();
        QCOMPARE(runs, 2);
        // Box and report counts are unchanged, so the second run added neither.
        QCOMPARE(boxes.size(), boxCount);
        QCOMPARE(reports.size(), 1);
        QVERIFY(!settings.AutoSyncInProgress);
        QCOMPARE(main.lngCalSyncTimeElapsed, 0);
        QVERIFY(main.tmrClosePopup->isActive());
        QCOMPARE(main.tmrClosePopup->interval(), 3000);

        // Stopped so that it cannot fire during a later test and close a notice there.
        main.tmrClosePopup->stop();
        main.NotificationsPopup->Close();
        main.RunCalendarSync = nullptr;
        settings.AutoSyncCalendar = false;
        modQVErrorManagement::SetReportSender([](QString&) {});
        dialogs::SetAnswerer([](const dialogs::BoxRequest& box) {
            qWarning("box: %s", qPrintable(box.prompt));
            return int(dialogs::vbOK);
        });
    }

    // A watch notice on screen when the automatic synchronisation starts (as at sign-in): the
    // synchronisation's notice waits behind it, and the run's end, failed or through the close
    // timer, takes it away while the watch notice keeps its time. Nothing is left to come up.
    void autoSyncNoticeBehindAnotherGoesWithTheRun_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("failed run") << true;
        QTest::newRow("completed run") << false;
    }
    // Posts a watch notice first, so that the synchronisation's own notice has to queue behind it.
    // Both endings must remove the queued notice and leave the one on screen alone.
    void autoSyncNoticeBehindAnotherGoesWithTheRun()
    {
        QFETCH(bool, fails);
        frmQVMain& main = frmQVMain::Form();
        QVSettings& settings = QVMain::Settings();
        settings.AutoSyncShowPopup = true;
        // Closing a notice brings up the next one in the queue, so one call might not empty it.
        while (main.NotificationsPopup->OnScreen())
            main.NotificationsPopup->Close();
        dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
        controls::Notice watch;
        watch.text = QStringLiteral("Quorvane Status\rChange Notification");
        watch.toolTipText = QStringLiteral("Click to open Quorvane");
        QVERIFY(main.NotificationsPopup->Post(watch));
        bool waitedDuringRun = false;
        main.RunCalendarSync = [&](bool&) {
            // Waiting leaves out the notice on screen: 1 means that the synchronisation's notice
            // is queued behind the watch notice. The result is kept in a flag and checked after
            // the call.
            waitedDuringRun = main.NotificationsPopup->Waiting() == 1;
            if (fails)
                throw QVError(QVError::Internal, QStringLiteral("calendar window not loaded"));
        };

        main.AutoSyncCalendar();
        QVERIFY(waitedDuringRun);
        QCOMPARE(main.tmrClosePopup->isActive(), !fails);
        if (!fails) {
            // The handler is called by hand, which saves the wait of three seconds. The timer is
            // stopped first so that the handler does not run a second time.
            main.tmrClosePopup->stop();
            main.tmrClosePopup_Timer();
        }
        QVERIFY(main.NotificationsPopup->OnScreen());
        // The tool tip tells the two notices apart, so this shows that the watch notice is the one
        // still there.
        QCOMPARE(main.NotificationsPopup->Current().toolTipText, watch.toolTipText);
        QCOMPARE(main.NotificationsPopup->Waiting(), 0);
        main.NotificationsPopup->Close();
        QVERIFY(!main.NotificationsPopup->OnScreen());

        main.RunCalendarSync = nullptr;
        dialogs::SetAnswerer([](const dialogs::BoxRequest& box) {
            qWarning("box: %s", qPrintable(box.prompt));
            return int(dialogs::vbOK);
        });
    }

    // Follows one queue through posting, closing and withdrawing. Shown is counted along the way,
    // because it must come once for each notice that reaches the screen and not for those that
    // only wait.
    void popupQueuesNoticesAndDropsARepeat()
    {
        controls::PopupNotify popup;
        QSignalSpy shownSpy(&popup, &controls::PopupNotify::Shown);
        const auto notice = [](const char* text, const char* tip, int time) {
            controls::Notice n;
            n.text = QString::fromLatin1(text);
            n.toolTipText = QString::fromLatin1(tip);
            n.displayTime = time;
            return n;
        };
        QVERIFY(popup.Post(notice("sync", "Auto sync", -1)));
        // Refused although its text differs: the tool tip makes it a repeat. The next two notices
        // both have an empty tool tip and are both accepted, so an empty one does not count as a
        // repeat.
        QVERIFY(!popup.Post(notice("sync again", "Auto sync", -1)));
        QVERIFY(popup.Post(notice("changes", "", 7500)));
        QVERIFY(popup.Post(notice("more", "", 7500)));
        QCOMPARE(popup.Waiting(), 2);
        QCOMPARE(popup.Current().text, QStringLiteral("sync"));
        popup.Close();
        QCOMPARE(popup.Current().text, QStringLiteral("changes"));
        // "sync" and "changes" have been on screen so far; "more" is still waiting.
        QCOMPARE(shownSpy.size(), 2);
        // Withdrawn by its tool tip, a waiting notice never comes up, and one on screen gives
        // way to the next waiting one of another tool tip.
        QVERIFY(popup.Post(notice("sync", "Auto sync", -1)));
        QVERIFY(popup.Withdraw(QStringLiteral("Auto sync")));
        QCOMPARE(popup.Waiting(), 1);
        QCOMPARE(popup.Current().text, QStringLiteral("changes"));
        QVERIFY(popup.Post(notice("reconnect", "Reconnect", 7500)));
        // The empty tool tip fits "changes" on screen and "more" in the queue. Both go, so
        // "reconnect" comes up and nothing is left waiting.
        QVERIFY(popup.Withdraw(QString()));
        QCOMPARE(popup.Current().text, QStringLiteral("reconnect"));
        QCOMPARE(popup.Waiting(), 0);
        QVERIFY(popup.Withdraw(QStringLiteral("Reconnect")));
        QVERIFY(!popup.OnScreen());
        // Nothing carries this tool tip any longer, and Withdraw reports that with false.
        QVERIFY(!popup.Withdraw(QStringLiteral("Reconnect")));
        // The third one is "reconnect". "more" and the second "sync" were withdrawn before they
        // reached the screen.
        QCOMPARE(shownSpy.size(), 3);
        // A notice that never goes by itself is taken off for one that waits.
        controls::PopupNotify stuck;
        stuck.Post(notice("until closed", "a", -1));
        stuck.Post(notice("next", "b", 7500));
        // The notice is forced off by a timer, so the wait must be longer than ForceOffAfter; the
        // extra 2000 ms allow for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(stuck.Current().text, QStringLiteral("next"),
                                  controls::PopupNotify::ForceOffAfter + 2000);
    }
};

// Creates the application object before the tests run, which the window and the event loop need.
// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_Background)
#include "tst_background.moc"
