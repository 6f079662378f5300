#include "BoardFixture.h"
#include "CursorVisibility.h"
#include "PanelStatusBar.h"
#include "QVCheckBox.h"
#include "QVSpreadColumns.h"
#include "Screens.h"
#include "SettingsFixture.h"
#include "SpreadGrid.h"
#include "Twips.h"
#include "ctDropMenu.h"
#include "ctList.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "frmQVWarningSysTray.h"
#include "modQVMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using C = QVSpreadColumns;

// The board's view options: lock-down values written to the settings file from outside, full-
// screen mode switched and saved through the options window, the Mini view's column count as
// the options window holds it, and the close for the end of the user's session.
class tst_BoardViewOptions : public QObject
{
    Q_OBJECT

private:
    RecordingGateway m_server;
    SettingsFixture m_settings;

    // The settings file as the test left it, loaded again as the next start loads it.
    static void ReloadOptions()
    {
        SettingsFixture::UnloadSettingsWindow();
        frmQVSettings::Form();
    }
    // The board as the tray opens it: shown in the Standard view, the view options applied.
    static frmQVView& OpenBoard()
    {
        frmQVMain::Form().ShowApplicationView(1, false, false);
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        if (!QTest::qWaitForWindowExposed(&board))
            qWarning("the board was not shown");
        QCoreApplication::processEvents();
        return board;
    }
    // What of the board is hidden: tool bar buttons by caption, the top bar's controls and the
    // tool bar by name, and the legend's click areas when they are disabled.
    static QStringList Hidden(frmQVView& board)
    {
        QStringList hidden;
        for (int i = 0; i < board.ToolbarActions.size(); ++i)
            if (i != 9 && !board.ToolbarActions[i]->isVisible())
                hidden << board.ToolbarButtons[i]->property("Caption").toString();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 board.cmdExpand, board.cmdRetract, board.cmdPrintGrid, board.cmdSupport,
                 board.cmdMoreOptions, board.frmLegend, board.ToolbarTop})
            if (control->isHidden())
                hidden << control->objectName();
        if (!board.lblStatusTransIn->isEnabled() && !board.lblStatusTransOut->isEnabled() &&
            !board.lblStatusTransUnavailable->isEnabled())
            hidden << QStringLiteral("legend clicks");
        return hidden;
    }
    // The top bar follows the ninth button's visible predecessors, Exit stands at the right, and
    // top bar and placeholder together are at least 4600 twips wide.
    static bool TopBarFollowsTheButtons(frmQVView& board, QString* why)
    {
        why->clear();
        int left = 0;
        for (int i = 0; i < 9; ++i)
            if (board.ToolbarButtons[i]->isVisible())
                left = std::max(left, board.ToolbarButtons[i]->geometry().right());
        const QRect bar = board.fmeTopBar->geometry();
        const QRect space = board.ToolbarButtons[9]->geometry();
        if (bar.left() <= left || bar.left() - left > 12)
            *why = QStringLiteral("the top bar at %1, the buttons end at %2")
                       .arg(bar.left())
                       .arg(left);
        else if (space.left() <= bar.right())
            *why = QStringLiteral("the placeholder overlaps the top bar");
        else if (PixelsToTwips(space.right() - bar.left()) < 4600 - 30)
            *why = QStringLiteral("top bar and placeholder only %1 twips")
                       .arg(PixelsToTwips(space.right() - bar.left()));
        else if (QToolButton* exit = board.ToolbarButtons[10];
                 exit->isVisible() && board.ToolbarTop->width() - exit->geometry().right() > 12)
            *why = QStringLiteral("Exit is not at the right");
        return why->isEmpty();
    }
    // Full-screen mode as the board shows it: no title bar, tool bar or status bar, and the main
    // frame covering the window, which fills its screen's free area; or all of them back.
    static bool ShowsFullScreen(frmQVView& board, bool on, QString* why)
    {
        why->clear();
        if (board.windowFlags().testFlag(Qt::FramelessWindowHint) != on)
            *why = QStringLiteral("title bar");
        else if (board.ToolbarTop->isHidden() != on)
            *why = QStringLiteral("tool bar");
        else if (board.StatusBarBottom->isHidden() != on)
            *why = QStringLiteral("status bar");
        else if (on && (board.centralWidget()->geometry() != board.rect() ||
                        board.fmeMain->geometry() != board.centralWidget()->rect()))
            *why = QStringLiteral("main frame");
        else if (on && board.frameGeometry() != board.screen()->availableGeometry())
            *why = QStringLiteral("window %1,%2 %3x%4 state %5")
                       .arg(board.frameGeometry().x())
                       .arg(board.frameGeometry().y())
                       .arg(board.frameGeometry().width())
                       .arg(board.frameGeometry().height())
                       .arg(int(board.windowState()));
        return why->isEmpty();
    }

private slots:
    void initTestCase()
    {
        boardfixture::SignIn();
        QVERIFY(m_server.Start());
    }

    void init()
    {
        boardfixture::Reset(m_server);
        m_settings.Reset();
        // The options window loads the server's address with the rest of the settings file.
        m_settings.SetUser(QStringLiteral("WebAddress"), m_server.Address());
        QVSettings& settings = QVMain::Settings();
        settings.FutureStatusDisabled = false;
        settings.HideStatusHistory = false;
        QVMain::ActiveUser().SetRights({});
        frmQVMain::Form().mnuPopStatus->setEnabled(true);
        frmQVMain::Form().mnuMyStatus->setEnabled(true);
    }

    void cleanup()
    {
        frmQVView::Unload();
        frmQVWarningSysTray::Unload();
        SettingsFixture::UnloadSettingsWindow();
    }

    // Each lock-down value, written to the settings file from outside, hides its part of the
    // board when the board is shown. Cleared later, the options window's OK on the open board
    // shows nothing again but the time cards button and the tool bar.
    void lockDownHidesAndNeverShowsAgain_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("shownAgain");
        const QStringList none;
        const QStringList again = {QStringLiteral("Timecards"), QStringLiteral("ToolbarTop")};
        QTest::newRow("my status") << QStringList{"HideMyStatus"} << "" << false
                                   << QStringList{"My Status", "legend clicks"} << none;
        QTest::newRow("refresh") << QStringList{"HideRefresh"} << "" << false
                                 << QStringList{"Refresh"} << none;
        QTest::newRow("search") << QStringList{"HideSearch"} << "" << false << QStringList{"Search"}
                                << none;
        QTest::newRow("notes") << QStringList{"HideMyNotes"} << "" << false
                               << QStringList{"My Notes"} << none;
        QTest::newRow("calendar") << QStringList{"HideCalendar"} << "" << false
                                  << QStringList{"Calendar"} << none;
        QTest::newRow("future statuses off")
            << none << "FutureStatusDisabled" << false << QStringList{"Calendar"} << none;
        QTest::newRow("time cards")
            << QStringList{"HideMyTime"} << "" << false << QStringList{"Timecards"} << again;
        QTest::newRow("status history hidden, staff")
            << none << "HideStatusHistory" << false << QStringList{"Timecards"} << again;
        QTest::newRow("status history hidden, administrator")
            << none << "HideStatusHistory" << true << none << none;
        QTest::newRow("settings") << QStringList{"HideSettings"} << "" << false
                                  << QStringList{"Settings"} << none;
        QTest::newRow("help") << QStringList{"HideHelp"} << "" << false << QStringList{"Help"}
                              << none;
        QTest::newRow("logoff") << QStringList{"HideLogoff"} << "" << false << QStringList{"Logoff"}
                                << none;
        QTest::newRow("exit") << QStringList{"HideExit"} << "" << false << QStringList{"Exit"}
                              << none;
        QTest::newRow("plus and minus") << QStringList{"HidePlusMinus"} << "" << false
                                        << QStringList{"cmdExpand", "cmdRetract"} << none;
        QTest::newRow("print") << QStringList{"HidePrint"} << "" << false
                               << QStringList{"cmdPrintGrid"} << none;
        QTest::newRow("support") << QStringList{"HideSupport"} << "" << false
                                 << QStringList{"cmdSupport"} << none;
        QTest::newRow("help desk")
            << QStringList{"HideHelpDesk"} << "" << false << QStringList{"cmdSupport"} << none;
        QTest::newRow("more") << QStringList{"HideMore"} << "" << false
                              << QStringList{"cmdMoreOptions"} << none;
        QTest::newRow("legend") << QStringList{"HideLegend"} << "" << false
                                << QStringList{"frmLegend"} << none;
        QTest::newRow("tool bar") << QStringList{"HideToolbar"} << "" << false
                                  << QStringList{"ToolbarTop"} << again;
        const QStringList allButTheToolbar = {"HideMyStatus", "HideRefresh",  "HideMyNotes",
                                              "HideMyTime",   "HideSettings", "HideLogoff",
                                              "HidePrint",    "HideMore",     "HideLegend"};
        QTest::newRow("locked down")
            << allButTheToolbar << "" << false
            << QStringList{"My Status", "Refresh",      "My Notes",     "Timecards",
                           "Settings",  "Logoff",       "cmdPrintGrid", "cmdMoreOptions",
                           "frmLegend", "legend clicks"}
            << again;
    }
    void lockDownHidesAndNeverShowsAgain()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, organisation);
        QFETCH(bool, administrator);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, shownAgain);
        for (const QString& value : values)
            m_settings.SetUser(value, QStringLiteral("1"));
        QVSettings& settings = QVMain::Settings();
        settings.FutureStatusDisabled = organisation == QLatin1String("FutureStatusDisabled");
        settings.HideStatusHistory = organisation == QLatin1String("HideStatusHistory");
        QVMain::ActiveUser().SetRights(administrator ? QList<qint32>{QVUser::Administrator}
                                                     : QList<qint32>{});
        ReloadOptions();
        frmQVView& board = OpenBoard();
        QStringList expected = hidden;
        expected.sort();
        QStringList shown = Hidden(board);
        shown.sort();
        QCOMPARE(shown, expected);
        if (hidden.contains(QStringLiteral("frmLegend")))
            QCOMPARE(board.frmLegend->width(), 0);
        QCOMPARE(frmQVMain::Form().mnuPopStatus->isEnabled(),
                 !values.contains(QStringLiteral("HideMyStatus")));
        QCOMPARE(frmQVMain::Form().mnuMyStatus->isEnabled(),
                 !values.contains(QStringLiteral("HideMyStatus")));
        QString why;
        if (!board.ToolbarTop->isHidden())
            QTRY_VERIFY2(TopBarFollowsTheButtons(board, &why), qPrintable(why));
        if (QTest::currentDataTag() == QLatin1String("locked down"))
            QVERIFY(SaveScreen(board, QStringLiteral("frmQVView-locked-down")));

        // Cleared from outside, with the organisation's switches and the right; the options
        // window's OK reaches the open board.
        m_settings.Reset();
        m_settings.SetUser(QStringLiteral("WebAddress"), m_server.Address());
        settings.FutureStatusDisabled = false;
        settings.HideStatusHistory = false;
        QVMain::ActiveUser().SetRights({});
        ReloadOptions();
        frmQVSettings::Form().cmdOK_Click();
        QCoreApplication::processEvents();
        for (const QString& back : shownAgain)
            expected.removeAll(back);
        shown = Hidden(board);
        shown.sort();
        QCOMPARE(shown, expected);
        if (!board.ToolbarTop->isHidden())
            QTRY_VERIFY2(TopBarFollowsTheButtons(board, &why), qPrintable(why));
    }

    // Full-screen mode switched by Alt+Enter, the More Options entry, the options window's check
    // box and (off only) a close, each saved in the settings file and read back by the next
    // start. The close keeps the board open.
    void fullScreenSwitchedSavedAndReadBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("on");
        QTest::newRow("Alt+Enter, on") << "Alt+Enter" << true;
        QTest::newRow("Alt+Enter, off") << "Alt+Enter" << false;
        QTest::newRow("More Options, on") << "More Options" << true;
        QTest::newRow("More Options, off") << "More Options" << false;
        QTest::newRow("options window, on") << "options window" << true;
        QTest::newRow("options window, off") << "options window" << false;
        QTest::newRow("close, off") << "close" << false;
    }
    void fullScreenSwitchedSavedAndReadBack()
    {
        QFETCH(QString, way);
        QFETCH(bool, on);
        if (!on)
            m_settings.SetUser(QStringLiteral("FullScreenMode"), QStringLiteral("1"));
        ReloadOptions();
        frmQVView& board = OpenBoard();
        QString why;
        QTRY_VERIFY2(ShowsFullScreen(board, !on, &why), qPrintable(why));

        if (way == QLatin1String("Alt+Enter")) {
            QTest::keyClick(&board, Qt::Key_Return, Qt::AltModifier);
        } else if (way == QLatin1String("More Options")) {
            board.cmdMoreOptions_Click();
            const QString caption = QStringLiteral("Full Screen Mode          (Alt + Enter)");
            int entry = 0;
            for (int i = 1; i <= board.ctMoreOptions->Count() && entry == 0; ++i)
                if (board.ctMoreOptions->Text(i) == caption)
                    entry = i;
            QVERIFY(entry > 0);
            board.ctMoreOptions->Menu()->close();
            board.ctMoreOptions_ItemClick(entry);
        } else if (way == QLatin1String("options window")) {
            frmQVSettings& options = frmQVSettings::Form();
            options.chkFullScreenMode->SetValue(on ? 1 : 0);
            options.cmdOK_Click();
        } else {
            QVERIFY(!board.close());
        }
        QCOMPARE(QVMain::Settings().FullScreenMode, on);
        QCOMPARE(m_settings.User(QStringLiteral("FullScreenMode")),
                 on ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(frmQVView::IsLoaded() && board.isVisible());
        QTRY_VERIFY2(ShowsFullScreen(board, on, &why), qPrintable(why));

        // The next start reads the mode back and shows it.
        frmQVView::Unload();
        QVMain::Settings().FullScreenMode = !on;
        ReloadOptions();
        QCOMPARE(QVMain::Settings().FullScreenMode, on);
        frmQVView& next = OpenBoard();
        QTRY_VERIFY2(ShowsFullScreen(next, on, &why), qPrintable(why));
    }

    // Full-screen mode (Alt+Enter, and again to leave) fills the free area of the board's
    // screen and no more, the grid covering the window; leaving it gives the window back its
    // size, place and state.
    void fullScreenFillsTheScreenAndComesBack_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("marquee");
        QTest::addColumn<bool>("maximized");
        QTest::addRow("standard") << "ViewChoiceStandard" << false << false;
        QTest::addRow("mini, marquee") << "ViewChoiceMini" << true << false;
        QTest::addRow("mini, maximised") << "ViewChoiceMini" << false << true;
        QTest::addRow("guest log, marquee") << "ViewChoiceGuestLog" << true << false;
    }
    void fullScreenFillsTheScreenAndComesBack()
    {
        QFETCH(QString, view);
        QFETCH(bool, marquee);
        QFETCH(bool, maximized);
        m_server.AnswerWith(boardrows::Staff(24));
        QVSettings& settings = QVMain::Settings();
        settings.MarqueeText = marquee ? QStringLiteral("Welcome") : QString();
        settings.MarqueeFontSize = 12;
        settings.MarqueeScrolling = false;
        settings.MarqueeFullScreenOnly = 1;
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        const QRect area = board.screen()->availableGeometry();
        const QRect before(area.topLeft() + QPoint(60, 40), board.minimumSize() + QSize(40, 30));
        QVERIFY(area.contains(before));
        board.setGeometry(before);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(view));
        if (maximized) {
            board.showMaximized();
            QTRY_VERIFY(board.isMaximized());
        }
        const QRect normal = board.normalGeometry();

        QTest::keyClick(&board, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(settings.FullScreenMode);
        QTRY_COMPARE(board.frameGeometry(), area);
        QTest::qWait(50);
        QCOMPARE(board.frameGeometry(), area);
        QCOMPARE(board.windowTitle(), QString());
        QString why;
        QVERIFY2(ShowsFullScreen(board, true, &why), qPrintable(why));
        const QRect content = board.centralWidget()->rect();
        QWidget* shown = view == QLatin1String("ViewChoiceGuestLog")
                             ? static_cast<QWidget*>(board.ctGuestLog)
                             : static_cast<QWidget*>(board.gridStatus);
        QCOMPARE(shown->x(), 0);
        QCOMPARE(shown->width(), content.width());
        QVERIFY(content.contains(shown->geometry()));
        QCOMPARE(board.fmeMarquee->isVisible(), marquee);
        if (marquee)
            QVERIFY(board.fmeMain->rect().contains(board.fmeMarquee->geometry()));
        QVERIFY(SaveScreen(board, QStringLiteral("frmQVView-full-screen-%1")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()))
                                      .replace(QStringLiteral(", "), QStringLiteral("-"))
                                      .replace(u' ', u'-')));

        QTest::keyClick(&board, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(!settings.FullScreenMode);
        QVERIFY2(ShowsFullScreen(board, false, &why), qPrintable(why));
        QVERIFY(!board.windowTitle().isEmpty());
        QTRY_COMPARE(board.isMaximized(), maximized);
        QTRY_COMPARE(board.normalGeometry(), normal);
        if (!maximized)
            QTRY_COMPARE(board.geometry(), before);
        // And stays so: nothing the full screen covered holds the window at its size.
        QTest::qWait(100);
        QCOMPARE(board.minimumSize(), board.SmallestSize());
        if (!maximized)
            QCOMPARE(board.geometry(), before);
        QVERIFY(area.contains(board.frameGeometry()));
        QVERIFY(board.centralWidget()->rect().contains(board.fmeMain->geometry()));
        settings.MarqueeText.clear();
    }

    // A pointer hidden over the grid in full-screen mode is shown again when the mode ends.
    void pointerShownAgainAfterFullScreen()
    {
        m_server.AnswerWith(boardrows::Staff(4));
        frmQVView& board = OpenBoard();
        QTest::keyClick(&board, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(QVMain::Settings().FullScreenMode);
        board.IdleCursorPosition = QCursor::pos();
        board.gridStatus_MouseMove(QPoint(5, 5));
        QVERIFY(sys::CursorHidden());
        QTest::keyClick(&board, Qt::Key_Return, Qt::AltModifier);
        QVERIFY(!QVMain::Settings().FullScreenMode);
        QVERIFY(!sys::CursorHidden());
    }

    // Taking the title bar away keeps the caption in the tag, and giving it back shows the tag:
    // a caption set after the load comes back as it was.
    void titleBarKeepsTheCaptionInTheTag()
    {
        m_server.AnswerWith(boardrows::Staff(4));
        frmQVView& board = OpenBoard();
        board.setWindowTitle(QStringLiteral("Quorvane Standard View - Reception"));
        board.ShowTitleBar(false);
        QVERIFY(board.blnTitleBarHidden);
        QCOMPARE(board.windowTitle(), QString());
        QCOMPARE(FormTag(&board), QStringLiteral("Quorvane Standard View - Reception"));
        // Taken away again, the empty caption leaves the tag alone.
        board.ShowTitleBar(false);
        QCOMPARE(FormTag(&board), QStringLiteral("Quorvane Standard View - Reception"));
        board.ShowTitleBar(true);
        QVERIFY(!board.blnTitleBarHidden);
        QCOMPARE(board.windowTitle(), QStringLiteral("Quorvane Standard View - Reception"));
    }

    // The guest log's Close opens the board as the tray does, in the default view: the saved
    // place, size and group come back, the window's state stays.
    void guestLogCloseOpensTheSavedView()
    {
        m_server.AnswerWith(boardrows::Staff(4));
        QVSettings& settings = QVMain::Settings();
        frmQVView& board = OpenBoard();
        const QRect saved(QPoint(120, 90), board.minimumSize() + QSize(40, 30));
        settings.UseWindowSettings = true;
        settings.WindowQVViewLeft = PixelsToTwips(saved.x());
        settings.WindowQVViewTop = PixelsToTwips(saved.y());
        settings.WindowQVViewWidth = PixelsToTwips(saved.width());
        settings.WindowQVViewHeight = PixelsToTwips(saved.height());
        settings.SelectedGroupKey = QStringLiteral("MyFriends");
        settings.ViewChoice = 2;
        const auto restore = qScopeGuard([&] {
            settings.UseWindowSettings = false;
            settings.SelectedGroupKey.clear();
            settings.ViewChoice = 1;
        });
        board.setGeometry(saved.translated(40, 30).adjusted(0, 0, 60, 40));
        board.ActiveScreen = 0;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceGuestLog")));
        QTRY_VERIFY(board.ctGuestLog->isVisible());
        m_server.ClearRequests();

        board.cmdGuestClose->setFocus();
        QTest::keyClick(board.cmdGuestClose, Qt::Key_Space);
        QVERIFY(!board.ctGuestLog->isVisible());
        QVERIFY(board.gridStatus->isVisible() && board.TabGroups->isVisible());
        QVERIFY(!board.blnShowSearch);
        QCOMPARE(board.ActiveView, 2);
        QCOMPARE(board.ActiveScreen, 1);
        QCOMPARE(board.strTabSelected, QStringLiteral("MyFriends"));
        QTRY_COMPARE(board.geometry(), saved);
        QCOMPARE(board.windowTitle(), QStringLiteral("Quorvane Mini View"));
        QVERIFY(!m_server.Statements().filter(QStringLiteral("qv_GetMyFriendsList")).isEmpty());
    }

    // The close for the end of the user's session (what the session manager's request to commit
    // the program's data runs) disconnects the chat first, then closes as the user's close does:
    // in full-screen mode it only leaves the mode (saved) and keeps the board; otherwise the
    // board unloads, shown or in the tray, with the tray notice while a user is signed in.
    void sessionEndDisconnectsTheChatFirst_data()
    {
        using Request = frmQVView::ShellRequest;
        QTest::addColumn<bool>("sessionEnd");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<QList<int>>("requests");
        QTest::addColumn<bool>("kept");
        QTest::newRow("user's close in full-screen mode")
            << false << true << true << false << QList<int>{int(Request::FullScreenMode)} << true;
        QTest::newRow("session end in full-screen mode")
            << true << true << true << false
            << QList<int>{int(Request::ChatDisconnect), int(Request::FullScreenMode)} << true;
        QTest::newRow("session end")
            << true << false << true << false
            << QList<int>{int(Request::ChatDisconnect), int(Request::TrayNotice)} << false;
        QTest::newRow("session end, board in the tray")
            << true << false << true << true
            << QList<int>{int(Request::ChatDisconnect), int(Request::TrayNotice)} << false;
        QTest::newRow("session end, signed out")
            << true << false << false << false << QList<int>{int(Request::ChatDisconnect)} << false;
    }
    void sessionEndDisconnectsTheChatFirst()
    {
        QFETCH(bool, sessionEnd);
        QFETCH(bool, fullScreen);
        QFETCH(bool, signedIn);
        QFETCH(bool, inTray);
        QFETCH(QList<int>, requests);
        QFETCH(bool, kept);
        if (fullScreen)
            m_settings.SetUser(QStringLiteral("FullScreenMode"), QStringLiteral("1"));
        ReloadOptions();
        QPointer<frmQVView> board = &OpenBoard();
        if (inTray)
            board->hide();
        const QString online = QStringLiteral("Chat: Online");
        board->StatusBarBottom->SetPanelText(QStringLiteral("chatstatus"), online);
        QList<int> asked;
        // Heard only here: a board kept open is unloaded by cleanup(), after this list is gone.
        QObject listener;
        connect(board, &frmQVView::ShellRequested, &listener,
                [&asked](frmQVView::ShellRequest request, qint32) { asked << int(request); });
        const auto signInAgain = qScopeGuard([] { QVMain::ActiveUser().SetSignedIn(45, 12, 991); });
        if (!signedIn)
            QVMain::ActiveUser().SetSignedOut();

        if (sessionEnd)
            board->CloseForSessionEnd();
        else
            QVERIFY(!board->close());
        QCOMPARE(asked, requests);
        if (kept) {
            QVERIFY(board && board->isVisible());
            QCOMPARE(board->StatusBarBottom->PanelText(QStringLiteral("chatstatus")) != online,
                     sessionEnd);
        } else {
            QTRY_VERIFY(!board);
        }
        QVERIFY(!QVMain::Settings().FullScreenMode);
        QCOMPARE(m_settings.User(QStringLiteral("FullScreenMode")),
                 fullScreen ? QStringLiteral("0") : QString());
    }

    // The Mini view's columns share the grid's width by the count in the options window's box,
    // saved or not; without the window loaded, by the saved count; a box it cannot read leaves
    // the widths of the names.
    void miniColumnsByTheOptionsBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("columns");
        QTest::newRow("box 4, saved 5") << "4" << 5 << 4;
        QTest::newRow("no window, saved 3") << QString() << 3 << 3;
        QTest::newRow("box not a number") << "x" << 5 << 0;
    }
    void miniColumnsByTheOptionsBox()
    {
        QFETCH(QString, box);
        QFETCH(int, saved);
        QFETCH(int, columns);
        QVMain::Settings().SetMaxColumns(saved);
        if (!box.isNull())
            frmQVSettings::Form().txtMaxColumns->setText(box);
        m_server.AnswerWith(boardrows::Staff(10));
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.ActiveView = 2;
        board.LoadGrid(45, 0, 3, 0, QString());
        SpreadGrid& grid = *board.gridStatus;
        QCOMPARE(grid.MaxCols(), saved + 3);
        const int each = int(std::nearbyint(PixelsToTwips(grid.width()) / double(columns) - 15));
        for (int col = 3; col <= saved + 2; ++col) {
            if (columns > 0)
                QCOMPARE(grid.ColWidth(col), PixelsToTwips(TwipsToPixels(each)));
            else
                QCOMPARE(grid.ColWidth(col),
                         PixelsToTwips(TwipsToPixels(grid.MaxTextColWidth(col) + 25)));
        }
    }

    // The Comment column takes the rest of the Standard view's width: hidden columns (the
    // counter, the My column) leave no blank band at the grid's right.
    void commentTakesTheRestOfTheWidth_data()
    {
        QTest::addColumn<bool>("counter");
        QTest::addColumn<bool>("myColumn");
        QTest::newRow("all columns") << true << true;
        QTest::newRow("no counter") << false << true;
        QTest::newRow("no counter, no My column") << false << false;
    }
    void commentTakesTheRestOfTheWidth()
    {
        QFETCH(bool, counter);
        QFETCH(bool, myColumn);
        QVSettings& settings = QVMain::Settings();
        settings.ShowCounterCol = counter;
        settings.HideMyFriendsColumn = !myColumn;
        frmQVView& board = frmQVView::Form();
        board.tmrRefresh->stop();
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.ActiveView = 1;
        QVERIFY(board.SelectViewTab(QStringLiteral("ViewChoiceStandard")));
        SpreadGrid& grid = *board.gridStatus;
        QCOMPARE(grid.ColHidden(C::CounterText), !counter);
        int used = 0;
        for (int col = 0; col <= grid.MaxCols(); ++col)
            if (!grid.ColHidden(col))
                used += grid.ColWidth(col);
        const int band = PixelsToTwips(grid.viewport()->width()) - used;
        QVERIFY2(band >= 0 && band <= 200, qPrintable(QString::number(band)));
    }
};

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QV_BOARD_SCREEN_CONFIG);
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    tst_BoardViewOptions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_boardviewoptions.moc"
