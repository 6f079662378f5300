/*
 * Feeds errors to ManageError and checks what comes out: the returned number (1 to try again, 0 to
 * give up), the line in merrow.log, the message box and the LogAnomaly statement. For an error
 * that is not retried the log is written first, then the box and the report follow, and the log is
 * deleted once a report has gone out; offline it stays. Boxes and reports are caught by callbacks
 * set in init, and connection flags, settings and g_strSQL are globals that init sets again for
 * each test. The last tests run the same handler through RunWithErrorFrame.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVApplication.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "SharedStatement.h"
#include "modQVErrorManagement.h"

#include <QDialog>
#include <QDir>
#include <QHostInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using modQVErrorManagement::ManageError;

// Each test runs in a fresh current folder; boxes are answered and recorded, reports recorded
// instead of sent.
class tst_Errors : public QObject
{
    Q_OBJECT

private:
    // Owns the current folder of the running test. Assigning a new one in init deletes the
    // previous folder with whatever log it holds.
    std::unique_ptr<QTemporaryDir> folder;
    // Boxes in the order they were asked for, so an index tells which error raised which box.
    QList<dialogs::BoxRequest> boxes;
    QStringList reports;
    // The log as it stood when the report was sent. Online the file is gone by the time
    // ManageError returns, so this copy is the one way to check its text.
    QByteArray logWhenReported;

    // Clears OnceConnected in both directions, so no test depends on a connection made by an
    // earlier one.
    static void setOnline(bool online)
    {
        QVMain::DataAccess().ConnectionEnabled = online;
        QVMain::DataAccess().OnceConnected = false;
    }
    // The relative name resolves in the test's own folder. A missing file and an empty one both
    // give an empty array, so tests about the file's existence ask QFile::exists.
    static QByteArray readLog()
    {
        QFile log(QStringLiteral("merrow.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    // Runs body as the handler of a click, as the user's action.
    static void asUserAction(const std::function<void()>& body)
    {
        // The click is delivered before mouseClick returns, so body has finished by then and may
        // capture locals by reference. A failed QCOMPARE inside body leaves just the body; the
        // rest of the test still runs, and the failure is recorded.
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked, body);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    static QString version()
    {
        // The arg calls bind to the literal, not to the joined string, so a percent sign in the
        // application name would be left alone.
        return QVMain::AppName() + QStringLiteral(" %1.%2.%3")
                                       .arg(QVMain::AppVersionMajor())
                                       .arg(QVMain::AppVersionMinor())
                                       .arg(QVMain::AppVersionRevision());
    }

private slots:
    void initTestCase() { ConnectClientEvents(); }
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        // Must come before any error is raised, or the log would be written to the folder the test
        // was started from.
        QVERIFY(QDir::setCurrent(folder->path()));
        boxes.clear();
        reports.clear();
        logWhenReported.clear();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            boxes.append(box);
            return int(dialogs::vbOK);
        });
        // Reads the log inside the sender, the last moment at which it is sure to be there.
        modQVErrorManagement::SetReportSender([this](QString& sql) {
            reports.append(sql);
            logWhenReported = readLog();
        });
        QVSettings& settings = QVMain::Settings();
        settings.SuppressAllErrors = false;
        settings.SuppressConnectionErrors = false;
        QVMain::ActiveUser().SetSignedOut();
        QVMain::ActiveContact().ContactSys = 0;
        setOnline(true);
        // Has apostrophes in it so that their replacement by asterisks shows in the log and the
        // report.
        g_strSQL = QStringLiteral("EXEC qv_GetThing 'a', 1");
    }
    void cleanup()
    {
        // A different error resets the E_FAIL count between tests.
        dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
        // Has to run while the test's folder is still current, so that a log line it writes lands
        // there and is removed with the folder. The recording answerer was replaced above, so its
        // box is not added to the list.
        ManageError(QStringLiteral("reset"), QString(), 1);
        dialogs::SetAnswerer({});
        modQVErrorManagement::SetReportSender({});
        // Leaves the temporary folder, since a folder in use as the current one cannot be deleted
        // on every platform.
        QDir::setCurrent(QDir::tempPath());
    }

    // Traces one error through all its outlets. "Bad thing" gains ": ", and the log line joins
    // message, number, procedure, user (0 when signed out) and statement with |~~|. The report
    // carries the same message, number, procedure and statement, with the version, a 0 for the
    // contact and the host name added.
    void onlineErrorIsLoggedShownReportedAndTheLogDeleted()
    {
        QCOMPARE(ManageError(QStringLiteral("frmQVNotes:cmdSave"), QStringLiteral("Bad thing"), 5),
                 0);
        QCOMPARE(logWhenReported,
                 QByteArray("Bad thing: |~~|5|~~|frmQVNotes:cmdSave|~~|0|~~|EXEC qv_GetThing *a*, "
                            "1\r\n"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Anomaly Report ::frmQVNotes:cmdSave"));
        QCOMPARE(boxes[0].prompt, QStringLiteral("Bad thing: "));
        QCOMPARE(boxes[0].flags, int(dialogs::vbCritical));
        const QString expected = QStringLiteral("EXECUTE LogAnomaly 'Bad thing: ',5,"
                                                "'frmQVNotes:cmdSave','") +
                                 version() + QStringLiteral("',0,'EXEC qv_GetThing *a*, 1','") +
                                 QHostInfo::localHostName() + QStringLiteral("'");
        QCOMPARE(reports, QStringList{expected});
        // Sending the report leaves its own text in g_strSQL, so the statement that failed can no
        // longer be read from there afterwards.
        QCOMPARE(g_strSQL, expected);
        QVERIFY(!QFile::exists(QStringLiteral("merrow.log")));
    }

    void offlineKeepsTheLogAndShowsTheLostConnection()
    {
        setOnline(false);
        asUserAction([] {
            QCOMPARE(ManageError(QStringLiteral("frmQVA:one"), QStringLiteral("First"), 13), 0);
        });
        // Without apostrophes the statement is logged unchanged, as the second line below shows.
        g_strSQL = QStringLiteral("Zm9vYmFy+/=");
        asUserAction([] {
            QCOMPARE(ManageError(QStringLiteral("frmQVA:two"), QStringLiteral("Second"), -5), 0);
        });
        QCOMPARE(readLog(),
                 QByteArray("First: |~~|13|~~|frmQVA:one|~~|0|~~|EXEC qv_GetThing *a*, "
                            "1\r\nSecond: |~~|-5|~~|frmQVA:two|~~|0|~~|Zm9vYmFy+/=\r\n"));
        // One box for each error, because each ran in a click of its own.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].prompt,
                 QStringLiteral("Quorvane has lost its connection with the server and cannot "
                                "complete the requested function."));
        QCOMPARE(boxes[1].title, QStringLiteral("Anomaly Report ::frmQVA:two"));
        QVERIFY(reports.isEmpty());
    }

    // Error 91 counts as a lost connection even while the connection is enabled. The user sees the
    // connection text instead of "Object variable not set", yet the report is still sent with the
    // real number.
    void objectNotSetOnlineShowsTheLostConnectionAndReports()
    {
        asUserAction([] {
            QCOMPARE(ManageError(QStringLiteral("frmQVView:ReloadGrid"),
                                 QStringLiteral("Object variable not set"), QVError::ObjectNotSet),
                     0);
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes[0].prompt.startsWith(QStringLiteral("Quorvane has lost its connection")));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].contains(QStringLiteral(",91,'frmQVView:ReloadGrid',")));
    }

    // The lost connection is told once per action, however many frames of it report it, and
    // never for what the program does on its own (a timer's refresh); the log keeps every line.
    void lostConnectionIsToldOncePerUserAction()
    {
        setOnline(false);
        // Stands for one failure that is reported by two procedures in turn. The box, where there
        // is one, names the first.
        const auto twoFrames = [] {
            ManageError(QStringLiteral("frmQVView:ReloadGrid"), QStringLiteral("gone"), 91);
            ManageError(QStringLiteral("frmQVView:FillGrid"), QStringLiteral("gone"), 91);
        };
        twoFrames();
        QVERIFY(boxes.isEmpty());
        asUserAction(twoFrames);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Anomaly Report ::frmQVView:ReloadGrid"));
        asUserAction(twoFrames);
        QCOMPARE(boxes.size(), 2);
        // Three runs of two errors each: one outside any action and two inside clicks, all logged
        // whether or not a box was shown.
        QCOMPARE(readLog().count("|~~|91|~~|"), 6);

        // After the server ended the session the sign-in says it; the lost box does not.
        QVMain::DataAccess().blnSessionEnded = true;
        asUserAction(twoFrames);
        // init does not reset this flag, so leaving it set would silence the connection box in
        // later tests.
        QVMain::DataAccess().blnSessionEnded = false;
        QCOMPARE(boxes.size(), 2);
    }

    // A refusal that follows a request is the server's word only when the server answered: a
    // request that got no answer has been told as the lost connection (or not at all where the
    // user turned such boxes off), and an ended session by the sign-in.
    void refusalIsSaidOnlyWhenTheServerAnswered_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<bool>("sessionEnded");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("answered, refused") << false << false << false << QStringList{"Not Saved"};
        // One title, not two: the lost connection was told, so the refusal after it is left out.
        QTest::newRow("no answer")
            << true << false << false
            << QStringList{"Anomaly Report ::QVDataAccess:LoadADOFromWeb"};
        // Turning the connection box off must not let the refusal through in its place.
        QTest::newRow("no answer, connection boxes turned off")
            << true << true << false << QStringList{};
        QTest::newRow("the session ended") << false << false << true << QStringList{};
    }
    void refusalIsSaidOnlyWhenTheServerAnswered()
    {
        QFETCH(bool, lost);
        QFETCH(bool, suppressed);
        QFETCH(bool, sessionEnded);
        QFETCH(QStringList, titles);
        QVDataAccess& gateway = QVMain::DataAccess();
        QVMain::Settings().SuppressConnectionErrors = suppressed;
        gateway.blnSessionEnded = sessionEnded;
        bool missing = false;
        // All three calls belong to one click, in the order a window makes them: the request
        // fails, the caller asks whether an answer is missing, then it tries to tell the refusal.
        asUserAction([&] {
            gateway.LastStatementLost = lost;
            if (lost)
                modQVErrorManagement::NoticeConnectionLost(
                    QStringLiteral("QVDataAccess:LoadADOFromWeb"));
            missing = modQVErrorManagement::AnswerMissing();
            modQVErrorManagement::TellRefusal(QStringLiteral("The server did not store it."),
                                              dialogs::vbCritical, QStringLiteral("Not Saved"));
        });
        // Both flags are put back before the comparisons, because a failed QCOMPARE returns at
        // once and would leave them set for the next row.
        gateway.LastStatementLost = false;
        gateway.blnSessionEnded = false;
        QStringList shown;
        for (const dialogs::BoxRequest& box : std::as_const(boxes))
            shown << box.title;
        QCOMPARE(shown, titles);
        // Suppression does not enter here: it silences the box, but the answer is still missing.
        QCOMPARE(missing, lost || sessionEnded);
    }

    // Every way of pressing a button is the user's action, the Alt shortcut too, whose click
    // comes from the button's own timer; a plain timer's work stays the program's.
    void lostConnectionIsToldForEveryWayOfPressingAButton_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("told");
        QTest::newRow("mouse") << "mouse" << 1;
        QTest::newRow("Space") << "space" << 1;
        QTest::newRow("Alt shortcut") << "shortcut" << 1;
        // Runs the same request without the button, so no box may appear.
        QTest::newRow("a timer") << "timer" << 0;
    }
    void lostConnectionIsToldForEveryWayOfPressingAButton()
    {
        QFETCH(QString, press);
        QFETCH(int, told);
        setOnline(false);
        QDialog window;
        // The ampersand makes Alt+R the shortcut that the third row presses.
        auto* refresh = new QPushButton(QStringLiteral("&Refresh"), &window);
        int clicks = 0;
        const auto request = [&clicks] {
            ++clicks;
            ManageError(QStringLiteral("frmQVHistory:Refresh"), QStringLiteral("gone"), 91);
        };
        connect(refresh, &QPushButton::clicked, &window, request);
        window.show();
        window.activateWindow();
        // Key events and shortcuts need an active window with the focus inside it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        refresh->setFocus();
        if (press == QLatin1String("mouse"))
            QTest::mouseClick(refresh, Qt::LeftButton);
        else if (press == QLatin1String("space"))
            QTest::keyClick(refresh, Qt::Key_Space);
        else if (press == QLatin1String("shortcut"))
            QTest::keyClick(&window, Qt::Key_R, Qt::AltModifier);
        else
            QTimer::singleShot(0, &window, request);
        // Waits because the shortcut's click and the timer arrive later through the event loop. It
        // also makes sure that the request has run: without it the timer row would find 0 boxes
        // simply by looking too early.
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(boxes.size(), told);
    }

    // A request the server answered with an error shows that error; the missing answer its
    // window then reports is the same failure, not a lost connection, and gets no second box.
    void anAnomalyIsTheOneBoxOfItsAction()
    {
        const auto refusedThenMissing = [] {
            ManageError(QStringLiteral("QVDataAccess:LoadADOFromWeb"), QStringLiteral("Refused"),
                        5);
            ManageError(QStringLiteral("frmQVStatusHistoryReview:LoadStatusHistory"),
                        QStringLiteral("Object variable not set"), QVError::ObjectNotSet);
        };
        asUserAction(refusedThenMissing);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("Refused: "));
        // The second error loses its box but not its report.
        QCOMPARE(reports.size(), 2);
        // The next action's missing answer alone is told again.
        asUserAction([] {
            ManageError(QStringLiteral("frmQVView:ReloadGrid"), QStringLiteral("gone"),
                        QVError::ObjectNotSet);
        });
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[1].prompt.startsWith(QStringLiteral("Quorvane has lost its connection")));
    }

    void suppression_data()
    {
        // The first three columns are the settings and the connection, number is the error raised,
        // and the last three are the expected outcome.
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("connection");
        QTest::addColumn<bool>("online");
        QTest::addColumn<qint32>("number");
        QTest::addColumn<int>("boxCount");
        QTest::addColumn<int>("reportCount");
        QTest::addColumn<bool>("logKept");
        // Suppression hides the box and nothing more: the report goes out and the log is deleted
        // as usual.
        QTest::newRow("all suppressed, online") << true << false << true << 5 << 0 << 1 << false;
        QTest::newRow("all suppressed, offline") << true << true << false << 5 << 0 << 0 << true;
        // Offline, any number counts as a connection error, here 5; online, the next two rows show
        // that 91 does and 5 does not.
        QTest::newRow("connection suppressed, offline")
            << false << true << false << 5 << 0 << 0 << true;
        QTest::newRow("connection suppressed, online, error 91")
            << false << true << true << 91 << 0 << 1 << false;
        QTest::newRow("connection suppressed, online, other error")
            << false << true << true << 5 << 1 << 1 << false;
    }
    void suppression()
    {
        QFETCH(bool, all);
        QFETCH(bool, connection);
        QFETCH(bool, online);
        QFETCH(qint32, number);
        QFETCH(int, boxCount);
        QFETCH(int, reportCount);
        QFETCH(bool, logKept);
        QVMain::Settings().SuppressAllErrors = all;
        QVMain::Settings().SuppressConnectionErrors = connection;
        setOnline(online);
        asUserAction([number] {
            QCOMPARE(ManageError(QStringLiteral("modQVMain:Test"), QStringLiteral("x"), number), 0);
        });
        QCOMPARE(boxes.size(), boxCount);
        QCOMPARE(reports.size(), reportCount);
        // The log outlives the call exactly where no report was sent.
        QCOMPARE(QFile::exists(QStringLiteral("merrow.log")), logKept);
        if (reportCount)
            QVERIFY(logWhenReported.startsWith("x: |~~|"));
    }

    // The first two failures answer 1 and leave no trace at all, neither box, report nor log. The
    // third in a row answers 0 and is handled like any other error, and the fourth starts a new
    // count with 1.
    void eFailIsRetriedUpToTheBound()
    {
        const QString proc = QStringLiteral("frmQVMain:tmrUpdateStatus");
        QCOMPARE(ManageError(proc, QStringLiteral("Unspecified error"), QVError::EFail), 1);
        QCOMPARE(ManageError(proc, QStringLiteral("Unspecified error"), QVError::EFail), 1);
        QVERIFY(boxes.isEmpty());
        QVERIFY(reports.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("merrow.log")));
        QCOMPARE(ManageError(proc, QStringLiteral("Unspecified error"), QVError::EFail), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(reports.size(), 1);
        // E_FAIL, hexadecimal 80004005, written as a signed 32-bit number.
        QVERIFY(reports[0].contains(QStringLiteral(",-2147467259,")));
        // The count starts again.
        QCOMPARE(ManageError(proc, QStringLiteral("Unspecified error"), QVError::EFail), 1);
    }

    // Each change comes where a third failure in a row would otherwise answer 0. After two
    // failures of a, one of b still answers 1, and then a has two tries again. Error 7 in the same
    // procedure clears the count as well, and it is the one error here that is reported.
    void eFailCountIsResetByAnotherProcedureOrNumber()
    {
        const QString a = QStringLiteral("frmQVA:a");
        QCOMPARE(ManageError(a, QString(), QVError::EFail), 1);
        QCOMPARE(ManageError(a, QString(), QVError::EFail), 1);
        QCOMPARE(ManageError(QStringLiteral("frmQVB:b"), QString(), QVError::EFail), 1);
        QCOMPARE(ManageError(a, QString(), QVError::EFail), 1);
        QCOMPARE(ManageError(a, QString(), QVError::EFail), 1);
        QCOMPARE(ManageError(a, QString(), 7), 0);
        QCOMPARE(ManageError(a, QString(), QVError::EFail), 1);
        QCOMPARE(reports.size(), 1);
    }

    // The cut comes after ": " has been added: 302 characters become 250, all of them x, and the
    // separator follows directly at index 250. Offline keeps the log for reading.
    void messageIsCutTo250Characters()
    {
        setOnline(false);
        ManageError(QStringLiteral("p:q"), QString(300, QLatin1Char('x')), 5);
        const QByteArray line = readLog();
        QCOMPARE(line.indexOf("|~~|"), 250);
        QVERIFY(line.startsWith(QByteArray(250, 'x')));
    }

    void signedInUserAndContactAreCarried()
    {
        QVMain::ActiveUser().SetSignedIn(42, 7, 900);
        QVMain::ActiveContact().ContactSys = 7;
        ManageError(QStringLiteral("p:q"), QStringLiteral("e"), 5);
        // The user number, 42, goes into the log line, while the report below carries 7, the
        // contact.
        QVERIFY(logWhenReported.contains("|~~|p:q|~~|42|~~|"));
        QVERIFY(reports.value(0).contains(QStringLiteral("',7,'EXEC")));
        QVMain::ActiveContact().ContactSys = 0;
    }

    // Message and procedure stand inside quoted SQL strings, so their apostrophes are doubled. The
    // statement needs no doubling, as each of its apostrophes has already become an asterisk:
    // 'O''Brien' turns into *O**Brien*.
    void apostrophesAreDoubledInTheReport()
    {
        g_strSQL = QStringLiteral("EXEC qv_Note 'O''Brien'");
        ManageError(QStringLiteral("frmQV'X:y"), QStringLiteral("can't"), 5);
        QVERIFY(reports.value(0).startsWith(
            QStringLiteral("EXECUTE LogAnomaly 'can''t: ',5,'frmQV''X:y','")));
        QVERIFY(reports.value(0).contains(QStringLiteral(",'EXEC qv_Note *O**Brien*',")));
    }

    void statementCopy_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("copy");
        QTest::newRow("plain") << "EXEC qv_SetStatus @Comment = 'x'"
                               << "EXEC qv_SetStatus @Comment = *x*";
        // Enciphered text has no apostrophes and passes through unchanged.
        QTest::newRow("cipher text") << "U2FsdGVk+/=="
                                     << "U2FsdGVk+/==";
        // A statement that may hold a password loses everything after the procedure or table name,
        // the user name included.
        QTest::newRow("sign-in") << "EXEC LoginCheck 'jsmith', 'secret'"
                                 << "EXEC LoginCheck";
        // Recognized in any case, while the part that is kept retains its own spelling.
        QTest::newRow("sign-in, any case") << "execute logincheck @UserName='a',@Password='b'"
                                           << "execute logincheck";
        QTest::newRow("password write") << "UPDATE Users SET Password = 'pw' WHERE UserSys = 5"
                                        << "UPDATE Users";
        // The word password does not occur in this call or the next, so these have to be
        // recognized by the procedure's name.
        QTest::newRow("user check, positional")
            << "EXEC qv_CheckUserExists 3,'ann',NULL,'7',TRUE,'pw'"
            << "EXEC qv_CheckUserExists";
        QTest::newRow("user save") << "EXEC qv_InsertUpdateUser NULL,'ann','pw',NULL,3"
                                   << "EXEC qv_InsertUpdateUser";
        QTest::newRow("insert") << "INSERT INTO Users (UserName, Password) VALUES ('a','b')"
                                << "INSERT INTO Users";
        QTest::newRow("empty") << ""
                               << "";
    }
    void statementCopy()
    {
        QFETCH(QString, statement);
        QFETCH(QString, copy);
        QCOMPARE(modQVErrorManagement::StatementCopy(statement), copy);
    }

    // Checks the same cut through the whole handler, since both the log and the report are built
    // from the statement.
    void signInStatementNeverLeavesInClear()
    {
        g_strSQL = QStringLiteral("EXEC LoginCheck 'jsmith', 'hunter2'");
        ManageError(QStringLiteral("QVUser:Login"), QStringLiteral("Failed"), 5);
        QVERIFY(!logWhenReported.contains("hunter2"));
        QVERIFY(!logWhenReported.contains("jsmith"));
        QVERIFY(logWhenReported.endsWith("|~~|EXEC LoginCheck\r\n"));
        QVERIFY(!reports.value(0).contains(QStringLiteral("hunter2")));
    }

    // In Windows-1252 each of the two special characters is a single byte, E9 and 80. The euro
    // sign tells it from Latin-1, which has none, and UTF-8 would need several bytes for either.
    void logIsWindows1252()
    {
        setOnline(false);
        ManageError(QStringLiteral("p:q"), QStringLiteral("caf\u00e9 \u20ac"), 5);
        QVERIFY(readLog().startsWith("caf\xe9 \x80: |~~|"));
    }

    void errorDuringTheReportIsNotReportedAgain()
    {
        // Replaces the recording sender with one that fails while sending, as a report over a
        // broken connection would.
        modQVErrorManagement::SetReportSender([this](QString& sql) {
            reports.append(sql);
            ManageError(QStringLiteral("QVDataAccess:LoadADOFromWeb"), QStringLiteral("nested"), 5);
        });
        ManageError(QStringLiteral("p:q"), QStringLiteral("outer"), 5);
        // The nested error still gets its box, hence two, but starts no report of its own.
        // Otherwise each report would raise the next without end.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(boxes.size(), 2);
    }

    void unwritableLogEndsTheHandler()
    {
        // A folder with the log's name makes opening the file fail. The log comes first in the
        // handler, so neither box nor report follows, and the answer 0 keeps the caller from
        // retrying.
        QVERIFY(QDir().mkdir(QStringLiteral("merrow.log")));
        QCOMPARE(ManageError(QStringLiteral("p:q"), QStringLiteral("e"), 5), 0);
        QVERIFY(boxes.isEmpty());
        QVERIFY(reports.isEmpty());
    }

    // Runs 1 and 2 throw and ManageError answers 1, so the body is run again from its start; run 3
    // returns normally and the frame gives true. A body used this way must bear being repeated.
    void errorFrameRetriesOnAnswerOne()
    {
        int runs = 0;
        const bool completed = RunWithErrorFrame(QStringLiteral("frmQVX:Load"), [&] {
            if (++runs < 3)
                throw QVError(QVError::EFail, QStringLiteral("Unspecified error"));
        });
        QVERIFY(completed);
        QCOMPARE(runs, 3);
        QVERIFY(reports.isEmpty());
    }

    // Error 3265 is answered with 0, so the body is not repeated and false tells the caller that
    // it did not complete.
    void errorFrameLeavesOnAnswerZero()
    {
        int runs = 0;
        const bool completed = RunWithErrorFrame(QStringLiteral("frmQVX:Save"), [&] {
            ++runs;
            throw QVError(3265, QStringLiteral("Item not found"));
        });
        QVERIFY(!completed);
        QCOMPARE(runs, 1);
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].startsWith(QStringLiteral("EXECUTE LogAnomaly 'Item not found: ',3265,"
                                                     "'frmQVX:Save',")));
    }

    // A standard exception carries no error number, so it is reported as 51 with its what() text
    // as the message.
    void errorFrameReportsOtherExceptionsAsInternal()
    {
        const bool completed = RunWithErrorFrame(QStringLiteral("frmQVX:Parse"),
                                                 [] { throw std::runtime_error("bad input"); });
        QVERIFY(!completed);
        QVERIFY(reports.value(0).startsWith(
            QStringLiteral("EXECUTE LogAnomaly 'bad input: ',51,'frmQVX:Parse',")));
    }
};

// Written out instead of using QTEST_MAIN because the tests need QVApplication as the application
// object. It is created before the test object, since widgets require it, and the result of qExec
// becomes the exit code, nonzero when a test fails.
int main(int argc, char* argv[])
{
    QVApplication app(argc, argv);
    tst_Errors test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_errors.moc"
