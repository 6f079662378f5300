/*
 * Tests the parts of the client shell that work without a server: splitting delimited text, the
 * settings, the tray tip and status menu, the rights check, the chat mark, the timers, the tool
 * tip, the debug trace and the closing of the program. No gateway is started; the connection state
 * is set by hand through flags. The forms, settings and active user are global, so what one slot
 * changes the next one sees. init puts part of that state back, and several slots restore further
 * values themselves. The final slot closes and deletes the main window the others work on, so it
 * belongs at the end.
 */
#include "ClientEvents.h"
#include "Dialogs.h"
#include "PanelStatusBar.h"
#include "QVCalendarRequests.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVForm.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVSpreadColumns.h"
#include "QVStatus.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "SpreadGrid.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVMain.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

class tst_Shell : public QObject
{
    Q_OBJECT

private:
    QList<dialogs::BoxRequest> boxes;

    // Puts the client into a connection state without a request. With (true, true) the network
    // counts as connected, with (false, true) as lost after a success, and with (false, false) as
    // not reached so far. NetworkConnected treats the last two differently: the reconnect timer
    // starts only after an earlier success.
    static void connection(bool enabled, bool onceConnected)
    {
        QVMain::DataAccess().ConnectionEnabled = enabled;
        QVMain::DataAccess().OnceConnected = onceConnected;
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard paths to directories of their own, so the trace file that
        // logDebugInfo removes and writes is not the user's. It has to be set before a path is
        // asked for.
        QStandardPaths::setTestModeEnabled(true);
        ConnectClientEvents();
    }
    // Qt Test calls this before each data row as well as before each plain slot, so no row sees
    // the boxes, the sign-in or the tip of the row before it.
    void init()
    {
        boxes.clear();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            boxes.append(box);
            return int(dialogs::vbOK);
        });
        connection(false, false);
        QVMain::DataAccess().ExitingProgram = false;
        QVMain::ActiveUser().SetSignedOut();
        frmQVMain::Form().tmrReconnectNetwork->stop();
        frmQVMain::Form().ChangeToolTip(QString());
    }
    // The answerer holds a pointer to this object, so it is taken away again after each row and
    // does not outlive it.
    void cleanup() { dialogs::SetAnswerer({}); }

    // Fields are counted from 1. A field that was split off is trimmed and loses its quotes. When
    // the delimiter is empty or not found, field 1 is the whole text untouched and a higher field
    // is empty.
    void getDelimitedField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << "a,b,c"
                               << "," << 1 << "a";
        QTest::newRow("middle") << "a,b,c"
                                << "," << 2 << "b";
        QTest::newRow("last") << "a,b,c"
                              << "," << 3 << "c";
        QTest::newRow("past the end") << "a,b,c"
                                      << "," << 4 << "";
        QTest::newRow("n below 1 gives the whole text") << "a,b,c"
                                                        << "," << 0 << "a,b,c";
        QTest::newRow("n below 1, no delimiter") << "abc"
                                                 << "," << -2 << "abc";
        QTest::newRow("trimmed, quotes removed") << " \"x y\" | z "
                                                 << "|" << 1 << "x y";
        // The order of the two steps shows here: trimming finds nothing outside the quotes, then
        // the quotes go, and the blanks inside remain. With the quotes removed first, the trimming
        // would take those blanks too.
        QTest::newRow("quotes removed after trimming") << "\" a \"|b"
                                                       << "|" << 1 << " a ";
        // Nothing is split off, so the blanks and quotes stay, unlike in the row "trimmed, quotes
        // removed".
        QTest::newRow("no delimiter, field 1") << "  \"abc\"  "
                                               << "," << 1 << "  \"abc\"  ";
        QTest::newRow("no delimiter, field 2") << "abc"
                                               << "," << 2 << "";
        QTest::newRow("empty text") << ""
                                    << "," << 1 << "";
        QTest::newRow("empty delimiter") << "a,b"
                                         << "" << 1 << "a,b";
        QTest::newRow("empty delimiter, field 2") << "a,b"
                                                  << "" << 2 << "";
        // The comma at the start is passed over and belongs to field 1, so the first split falls
        // at the second comma and gives ",a". In the next row the leading comma is the only one,
        // which counts as no delimiter at all, and the whole text comes back.
        QTest::newRow("search starts at the second character") << ",a,b"
                                                               << "," << 1 << ",a";
        QTest::newRow("leading delimiter only") << ",abc"
                                                << "," << 1 << ",abc";
        QTest::newRow("empty middle field") << "a,,c"
                                            << "," << 2 << "";
        QTest::newRow("several characters") << "a::b::c"
                                            << "::" << 2 << "b";
        QTest::newRow("trailing delimiter") << "a,b,"
                                            << "," << 3 << "";
    }
    void getDelimitedField()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(modQVMain::GetDelimitedField(text, delimiter, n), field);
    }

    void webAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("empty gives the default") << ""
                                                 << "http://127.0.0.1:8080";
        QTest::newRow("bare host") << "board.example.org"
                                   << "http://board.example.org";
        QTest::newRow("http kept") << "HTTP://a.org/qv"
                                   << "HTTP://a.org/qv";
        QTest::newRow("https kept") << "Https://a.org"
                                    << "Https://a.org";
        QTest::newRow("other scheme") << "ftp://a.org"
                                      << "http://ftp://a.org";
    }
    void webAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        QVSettings settings;
        settings.SetWebAddress(stored);
        QCOMPARE(settings.WebAddress(), read);
    }

    // The settings differ in how they treat a negative number: a chat port of -3 reads as 5222,
    // the same as when none was set, while a column count of -1 reads back as -1.
    void propertyDefaults()
    {
        QVSettings settings;
        // No hosted chat service: no chat host until one is named.
        QCOMPARE(settings.ChatServer(), QString());
        // The blanks around the name must be gone when it is read back.
        settings.SetChatServer(QStringLiteral(" chat.example.org "));
        QCOMPARE(settings.ChatServer(), QStringLiteral("chat.example.org"));
        QCOMPARE(settings.ChatServerPort(), qint16(5222));
        settings.SetChatServerPort(-3);
        QCOMPARE(settings.ChatServerPort(), qint16(5222));
        settings.SetChatServerPort(6000);
        QCOMPARE(settings.ChatServerPort(), qint16(6000));
        QCOMPARE(settings.MaxColumns(), 5);
        settings.SetMaxColumns(-1);
        QCOMPARE(settings.MaxColumns(), -1);
        // Either of the two flags alone is enough. The first is cleared before the second is set,
        // so each is seen to work by itself.
        QVERIFY(!settings.RoundReturnTime());
        settings.RoundReturnTimeDB = true;
        QVERIFY(settings.RoundReturnTime());
        settings.RoundReturnTimeDB = false;
        settings.RoundReturnTimeReg = true;
        QVERIFY(settings.RoundReturnTime());
    }

    void networkConnectedWhileTheGatewayGetsThrough()
    {
        connection(true, true);
        QVERIFY(QVMain::Settings().NetworkConnected(false));
        QVERIFY(QVMain::DataAccess().ConnectionEnabled);
        QVERIFY(!frmQVMain::Form().tmrReconnectNetwork->isActive());
    }

    // NetworkConnected is more than a query. When the gateway is lost after an earlier success it
    // also changes the tray tip and image, disables the status menu and starts the reconnect
    // timer.
    void networkLostAfterASuccessShowsTheOutage()
    {
        connection(false, true);
        QVERIFY(!QVMain::Settings().NetworkConnected(false));
        QCOMPARE(frmQVMain::Form().TrayTip(), QStringLiteral("Quorvane Server Unavailable"));
        QCOMPARE(frmQVMain::Form().Tray().CurrentImage(), SystemTray::ServerUnavailable);
        QVERIFY(!frmQVMain::Form().mnuPopStatus->isEnabled());
        QVERIFY(frmQVMain::Form().tmrReconnectNetwork->isActive());
    }

    // The argument true keeps the tray as it is, so the tip set here survives, but the reconnect
    // timer starts all the same.
    void networkLostWithoutTrayRebuild()
    {
        connection(false, true);
        frmQVMain::Form().ChangeToolTip(QStringLiteral("Quorvane - Not Logged In"));
        QVERIFY(!QVMain::Settings().NetworkConnected(true));
        QCOMPARE(frmQVMain::Form().TrayTip(), QStringLiteral("Quorvane - Not Logged In"));
        QVERIFY(frmQVMain::Form().tmrReconnectNetwork->isActive());
    }

    // Before a first success an outage is not treated as a lost connection: the tip stays the
    // empty text from init and the timer stays off.
    void networkLostBeforeAnySuccessLeavesTheTray()
    {
        connection(false, false);
        QVERIFY(!QVMain::Settings().NetworkConnected(false));
        QCOMPARE(frmQVMain::Form().TrayTip(), QString());
        QVERIFY(!frmQVMain::Form().tmrReconnectNetwork->isActive());
    }

    // Takes the tray through its states in one run, each step building on the one before: no
    // connection, connected but signed out, signed in with a status, locked by HideMyStatus, a
    // very long name, and the forced outage. With false, BuildMenuItems decides by the connection
    // and the user; with true it shows the outage even though the connection is up.
    void buildMenuItems()
    {
        frmQVMain& main = frmQVMain::Form();
        modQVMain::BuildMenuItems(false);
        QCOMPARE(main.TrayTip(), QStringLiteral("Quorvane Server Unavailable"));

        connection(true, true);
        modQVMain::BuildMenuItems(false);
        QCOMPARE(main.TrayTip(), QStringLiteral("Quorvane - Not Logged In"));
        QVERIFY(!main.mnuPopStatus->isEnabled());

        QVMain::ActiveUser().SetSignedIn(42, 7, 900);
        QVMain::ActiveContact().FirstName = QStringLiteral("Ann");
        QVMain::ActiveContact().LastName = QStringLiteral("Example");
        // This is a reference to the shared list, so the records added here are the ones
        // BuildMenuItems reads. They are taken out again further down.
        auto& statuses = modQVMain::colAvailableStatuses();
        // The string literals decay to const char*, which gives the three tuples one type and lets
        // the braces form a list.
        for (const auto& [sys, type, text] :
             {std::tuple{11, 1, "In"}, std::tuple{12, 2, "Out"}, std::tuple{13, 3, "Lunch"}}) {
            auto status = std::make_shared<QVStatus>();
            status->StatusSys = sys;
            status->StatusTypeSys = type;
            status->StatusText = QString::fromLatin1(text);
            statuses.Add(status, status->Key());
        }
        // The record is copied into the active status, so emptying the list later does not change
        // it.
        QVMain::ActiveStatus() = *statuses.Item(QStringLiteral("12"));
        modQVMain::BuildMenuItems(false);
        QCOMPARE(main.TrayTip(), QStringLiteral("Ann Example\rStatus set to Out"));
        QCOMPARE(main.Tray().CurrentImage(), SystemTray::Out);
        QVERIFY(main.mnuPopStatus->isEnabled());
        const auto items = main.mnuPopStatus->actions();
        QCOMPARE(items.size(), 3);
        // A star marks a ticked item, so one comparison covers the texts, their order and the fact
        // that only the active status is ticked.
        QStringList ticks;
        for (const QAction* item : items)
            ticks.append(item->text() + (item->isChecked() ? QStringLiteral("*") : QString()));
        QCOMPARE(ticks, (QStringList{"In", "Out*", "Lunch"}));

        // Rebuilt, not appended to; locked down, the items stay disabled.
        QVMain::Settings().HideMyStatus = true;
        modQVMain::BuildMenuItems(false);
        QCOMPARE(main.mnuPopStatus->actions().size(), 3);
        QVERIFY(!main.mnuPopStatus->isEnabled());
        QVERIFY(!main.mnuMyStatus->isEnabled());
        QVMain::Settings().HideMyStatus = false;
        // Positions count from 1 and the rest move up after a removal, so taking out the first one
        // repeatedly empties the list.
        while (statuses.Count() > 0)
            statuses.Remove(1);

        // With 70 letters the first name alone exceeds the limit, and the tip is cut to 64
        // characters.
        QVMain::ActiveContact().FirstName = QString(70, QLatin1Char('n'));
        modQVMain::BuildMenuItems(false);
        QCOMPARE(main.TrayTip().size(), 64);

        modQVMain::BuildMenuItems(true);
        QCOMPARE(main.TrayTip(), QStringLiteral("Quorvane Server Unavailable"));
        QVERIFY(!main.mnuPopStatus->isEnabled());
    }

    // A refusal shows a box only if a message was passed; with an empty message it is silent. The
    // master right needs two things at once, the right itself and the Intranet setting, and the
    // last three rows show that neither is enough alone.
    void checkSecurity_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QList<qint32>>("rights");
        QTest::addColumn<bool>("intranet");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("box");
        const QList<qint32> admin = {rights::Administrator, rights::OrganizationStatusAndCalendar};
        // The message completes a sentence: "edit history" is placed behind the fixed words and a
        // full stop is added, so callers pass only the action.
        const QString refusal =
            QStringLiteral("Sorry!  You do not have permission to edit history.");
        QTest::newRow("signed out")
            << false << QList<qint32>{} << false << rights::Administrator << "" << false << "";
        QTest::newRow("signed out, with message")
            << false << QList<qint32>{} << false << rights::Administrator << "edit history" << false
            << refusal;
        QTest::newRow("granted") << true << admin << false << rights::Administrator
                                 << "edit history" << true << "";
        QTest::newRow("second of two")
            << true << admin << false << rights::OrganizationStatusAndCalendar << "" << true << "";
        QTest::newRow("not held, silent")
            << true << admin << false << rights::StatusHistoryAndTimeCards << "" << false << "";
        QTest::newRow("not held, message")
            << true << admin << false << rights::StatusHistoryAndTimeCards << "edit history"
            << false << refusal;
        QTest::newRow("a number inside another")
            << true << admin << false << 1000000 << "" << false << "";
        QTest::newRow("master, not intranet")
            << true << QList<qint32>{rights::MasterAdministrator} << false
            << rights::MasterAdministrator << "" << false << "";
        QTest::newRow("master, intranet")
            << true << QList<qint32>{rights::MasterAdministrator} << true
            << rights::MasterAdministrator << "" << true << "";
        QTest::newRow("intranet alone grants nothing")
            << true << admin << true << rights::MasterAdministrator << "" << false << "";
    }
    void checkSecurity()
    {
        QFETCH(bool, signedIn);
        QFETCH(QList<qint32>, rights);
        QFETCH(bool, intranet);
        QFETCH(int, asked);
        QFETCH(QString, message);
        QFETCH(bool, granted);
        QFETCH(QString, box);
        QVUser& user = QVMain::ActiveUser();
        // Rows without a sign-in keep the signed-out user that init left.
        if (signedIn) {
            user.SetSignedIn(42, 7, 900);
            user.SetRights(rights);
        }
        QVMain::Settings().Intranet = intranet;
        QCOMPARE(user.CheckSecurity(asked, message), granted);
        // init does not reset Intranet, so it is cleared here for the rows and slots that follow.
        QVMain::Settings().Intranet = false;
        QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(boxes[0].prompt, box);
            QCOMPARE(boxes[0].title, QStringLiteral("Quorvane"));
            QCOMPARE(boxes[0].flags, int(dialogs::vbCritical));
        }
    }

    // The same signed-in user is refused and then granted with nothing but Intranet changed in
    // between, so the setting is read at each check and not fixed at the sign-in.
    void masterAdministratorNeedsIntranetOrVendor()
    {
        QVUser& user = QVMain::ActiveUser();
        user.SetSignedIn(42, 7, 900);
        user.SetRights({rights::MasterAdministrator});
        QVMain::Settings().Intranet = false;
        QVERIFY(!user.CheckSecurity(QVUser::MasterAdministrator, QString()));
        QVMain::Settings().Intranet = true;
        QVERIFY(user.CheckSecurity(QVUser::MasterAdministrator, QString()));
        QVMain::Settings().Intranet = false;
        user.SetSignedOut();
        QVERIFY(!user.CheckSecurity(QVUser::MasterAdministrator, QString()));
        QCOMPARE(user.UserSys(), 0);
        QVERIFY(!user.ValidUser());
    }

    // The own name's chat mark stays while the program exits, and goes otherwise.
    void chatDisconnectShowsOffline()
    {
        // The board needs a row for contact 7 in two places before its mark can be set: in
        // colStatusRows under the key "7", and in the grid with 7 as the item data of row 1. The
        // active contact is also 7, which makes this the user's own row.
        frmQVView& view = frmQVView::Form();
        QVMain::ActiveContact().ContactSys = 7;
        view.ActiveView = 1;
        auto own = std::make_shared<QVStatusRow>();
        own->Contact().ContactSys = 7;
        view.colStatusRows.Add(std::make_shared<frmQVView::BoardRow>(own), QStringLiteral("7"));
        SpreadGrid& grid = *view.gridStatus;
        grid.SetMaxRows(1);
        grid.SetRowItemData(1, 7);
        grid.SetText(1, QVSpreadColumns::ContactName, QStringLiteral("Doe, Jo"));
        // This turns "Doe, Jo" into "Doe, Jo *", the state that both calls below start from.
        view.UpdateChatStatus(7, true);
        view.StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"),
                                           QStringLiteral("Chat: Online"));
        // The exiting case has to be tested first, because the second call removes the mark and
        // there would be nothing left to keep.
        QVMain::DataAccess().ExitingProgram = true;
        modQVMain::ChatDisconnect();
        QCOMPARE(grid.Text(1, QVSpreadColumns::ContactName), QStringLiteral("Doe, Jo *"));
        QVMain::DataAccess().ExitingProgram = false;
        modQVMain::ChatDisconnect();
        QCOMPARE(grid.Text(1, QVSpreadColumns::ContactName), QStringLiteral("Doe, Jo"));
        QCOMPARE(view.StatusBarBottom->PanelText(QStringLiteral("chatstatus")),
                 QStringLiteral("Chat: Offline"));
        // The row for contact 7 goes with the board, so later slots get one without it.
        frmQVView::Unload();
    }

    void timersOfTheMainWindow()
    {
        frmQVMain& main = frmQVMain::Form();
        QCOMPARE(main.tmrReconnectNetwork->interval(), 10000);
        QCOMPARE(main.tmrAutoCalendarSync->interval(), 60000);
        QCOMPARE(main.tmrCheckNetwork->interval(), 1000);
        QCOMPARE(main.tmrMouseActivity->interval(), 1000);
        QCOMPARE(main.tmrUpdateStatus->interval(), 30000);
        QCOMPARE(main.tmrChatReconnect->interval(), 30000);
        QCOMPARE(frmQVView::Form().tmrRefresh->interval(), 1000);
        frmQVView::Unload();
    }

    // A day view's hover reaches the main window's tip: shown after the timer's delay with CR
    // LF made LF; the same item does not start the timer again; no item hides the tip.
    void dayViewTipShownAfterItsDelay()
    {
        frmQVMain& main = frmQVMain::Form();
        QVCalendarRequests& shell = QVCalendarRequests::Current();
        // The hover only notes the item and starts the timer: the item number is in the timer's
        // Tag at once, while the label is still without a text.
        shell.HoverToolTip(4, QStringLiteral("Review\r\nRoom A"));
        QVERIFY(main.tmrToolTip->isActive());
        QCOMPARE(main.tmrToolTip->property("Tag").toString(), QStringLiteral("4"));
        QCOMPARE(main.ctToolTip->toolTip(), QString());
        // After 300 ms the tip must still be missing, and it must then appear within another 1000
        // ms. The delay is checked as a range because timers are not exact.
        QTest::qWait(300);
        QCOMPARE(main.ctToolTip->toolTip(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(main.ctToolTip->toolTip(), QStringLiteral("Review\nRoom A"),
                                  1000);
        QCOMPARE(FormTag(main.ctToolTip), QStringLiteral("Review\nRoom A"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Review\nRoom A"));
        QVERIFY(!main.tmrToolTip->isActive());

        // Item 4 is already the current one, so the timer stays off; item 5 is another one and
        // starts it.
        shell.HoverToolTip(4, QStringLiteral("Review\nRoom A"));
        QVERIFY(!main.tmrToolTip->isActive());
        shell.HoverToolTip(5, QStringLiteral("Lunch\nHall"));
        QVERIFY(main.tmrToolTip->isActive());
        // The item -1 takes effect without a delay: the Tag and both texts are changed when the
        // call returns. The pop-up itself may take a moment to vanish, so the last check waits for
        // it.
        shell.HoverToolTip(-1, QString());
        QCOMPARE(main.tmrToolTip->property("Tag").toString(), QStringLiteral("-1"));
        QCOMPARE(FormTag(main.ctToolTip), QString());
        QCOMPARE(main.ctToolTip->toolTip(), QString());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void logDebugInfo()
    {
        const QString path =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                .filePath(QStringLiteral("DebugInfo.txt"));
        // The trace is appended to, so lines left from an earlier run would upset the count below.
        QFile::remove(path);
        frmQVMain::Form().LogDebugInfo(QStringLiteral("frmQVX:Load - Start"));
        // With true the line is written as given; without it the time is put in front, as the
        // pattern below expects.
        frmQVMain::Form().LogDebugInfo(QStringLiteral("plain line"), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Two lines, each ended by a line feed, split into three parts, the last of them empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d.* - frmQVX:Load - "
                                                   "Start$"))
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("plain line"));
        // The trace is the user's own.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        file.remove();
    }

    void closingTheMainWindowUnloadsTheOthers()
    {
        // A QPointer turns null when its object is deleted, which lets the checks below tell a
        // deleted window from one that is merely closed.
        QPointer<frmQVView> view = &frmQVView::Form();
        view->show();
        QPointer<frmQVMain> main = &frmQVMain::Form();
        main->tmrReconnectNetwork->start();
        QVERIFY(main->close());
        // Windows removed by deleteLater go only when their deferred delete events are delivered.
        // No event loop runs between the close and the checks, so the events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QVMain::DataAccess().ExitingProgram);
        QVERIFY(!view);
        QVERIFY(!main);
        QVERIFY(!frmQVMain::IsLoaded());
        QVERIFY(!QVMain::Functions().CheckForOpenForm(QStringLiteral("frmQVMain")));
    }
};

QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
