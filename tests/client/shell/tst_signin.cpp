/*
 * Runs sign-in and sign-out from end to end, directly through QVUser, through the sign-in window,
 * and from the board and the tray, while the gateway records the statements and SignInAnswers
 * supplies the rowsets. A sign-in checks the name, loads the contact and the lists, sets the
 * automatic status, reads the rights and opens the session; a sign-out sets a status and closes
 * the session. init rebuilds the stored settings, the answers and the signed-out state before each
 * slot. The windows are shared instances reached through Form(), so slots unload the ones whose
 * contents could influence the next.
 */
#include "ClientEvents.h"
#include "PanelStatusBar.h"
#include "PopupNotify.h"
#include "QVCheckBox.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVError.h"
#include "QVFunctionsOpenForms.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "SettingsFixture.h"
#include "SignInAnswers.h"
#include "frmQVAbout.h"
#include "frmQVChat.h"
#include "frmQVContactSelection.h"
#include "frmQVLeaveNote.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVReadNotes.h"
#include "frmQVSettings.h"
#include "frmQVStatusHistoryReview.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

// The sign-in and sign-out sequences against the recording gateway: the statements sent, in
// order, and what the client holds afterwards.
class tst_SignIn : public QObject
{
    Q_OBJECT

private:
    RecordingGateway server;
    SettingsFixture fx;
    SignInAnswers answers;

    // The key stored as the tab's data identifies the view, for example ViewChoiceMini, so the
    // slots do not depend on a tab's caption or position.
    static QString viewKey(const frmQVView& board)
    {
        return board.TabCategories->tabData(board.TabCategories->currentIndex()).toString();
    }

    // Reduces the recorded statements to the names under which the answers are registered, so a
    // slot can check the order without the arguments. The plain SELECT on Days appears as "Days".
    QStringList procedures() const
    {
        QStringList names;
        for (const QString& statement : server.Statements())
            names << SignInAnswers::Procedure(statement);
        return names;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ConnectClientEvents();
        QVERIFY(server.Start());
        QVMain::Settings().SetWebAddress(server.Address());
        modQVErrorManagement::SetReportSender([](QString&) {});
    }
    void init()
    {
        // The reset comes ahead of the values written to the store, which it would otherwise wipe
        // out.
        fx.Reset();
        // Loading the options window reads the server address from the store.
        fx.SetUser(QStringLiteral("WebAddress"), server.Address());
        // Each slot starts from the standard answers. A slot that needs a different one calls Set
        // and then Install again, since the server works with what was installed last.
        answers = SignInAnswers();
        answers.Demo();
        answers.Install(server);
        QVMain::ActiveUser().SetSignedOut();
        QVMain::Settings().AutoStatusIn = true;
        QVMain::Settings().PromptBeforeAutoStatus = false;
        QVMain::Settings().StartMinimized = true;
        QVMain::Settings().EnableChat = false;
        QVMain::DataAccess().ExitingProgram = false;
        // Cleared at the end, so that nothing sent during the preparation counts among the slot's
        // own statements.
        server.ClearRequests();
    }

    // Covers a full round: the sign-in, the state it leaves, the sign-out and the state after
    // that. The numbers checked come from the demo answers: user 42, contact 7, session 900 and
    // organisation 3.
    void signInSendsItsStepsInOrder()
    {
        QVUser& user = QVMain::ActiveUser();
        QVERIFY(user.Login(QStringLiteral("ann"), QStringLiteral(" pa'ss "), false) ==
                QVUser::LoginResult::SignedIn);

        const QStringList statements = server.Statements();
        // The password " pa'ss " arrives without its outer blanks and with the quote doubled, as
        // 'pa''ss'.
        QCOMPARE(statements.first(),
                 QStringLiteral("EXEC LoginCheck @UserName = 'ann', @Password = 'pa''ss', "
                                "@WindowsAuthentication = 0"));
        // Each step's statements come after the previous step's.
        const QStringList order = {"LoginCheck",
                                   "qv_GetContactStatus",
                                   "qv_GetContactGroups",
                                   "qv_GetAvailableStatuses",
                                   "qv_GetAvailableStatusTypes",
                                   "qv_GetOrganizationGroups",
                                   "qv_GetOrganizationLocations",
                                   "qv_GetAccounts",
                                   "Days",
                                   "qv_GetOrganizationOperationHours",
                                   "qv_GetResourceList",
                                   "qv_SetStatus",
                                   "qv_GetUserSecurityObjects",
                                   "SetSession"};
        const QStringList sent = procedures();
        // Each search starts where the previous name was found, so other statements may lie in
        // between but the names must follow one another as listed. A missing name gives -1, and
        // the check stops the slot before that could serve as the next starting point.
        qsizetype at = 0;
        for (const QString& name : order) {
            at = sent.indexOf(name, at);
            QVERIFY2(at >= 0, qPrintable(name + QStringLiteral(" missing or out of order in ") +
                                         sent.join(QLatin1Char(','))));
        }
        QCOMPARE(statements.filter(QStringLiteral("qv_GetContactGroups")),
                 QStringList{QStringLiteral("EXECUTE qv_GetContactGroups 7")});
        QCOMPARE(statements.filter(QStringLiteral("qv_GetUserSecurityObjects")),
                 QStringList{QStringLiteral("EXEC qv_GetUserSecurityObjects 42, 3")});
        QCOMPARE(statements.filter(QStringLiteral("FROM Days")),
                 QStringList{QStringLiteral("SELECT * FROM Days ORDER BY DaySys")});
        // The session is opened last, when everything else has been loaded. The host name in the
        // middle depends on the machine, so only the beginning and the end of the statement are
        // compared.
        const QString open = statements.last();
        QVERIFY2(open.startsWith(QStringLiteral("EXEC SetSession @SessionSys = 900, @Action = 1, "
                                                "@HostName = '")),
                 qPrintable(open));
        QVERIFY(open.endsWith(QStringLiteral("', @ClientVersion = '%1.%2.%3'")
                                  .arg(QVMain::AppVersionMajor())
                                  .arg(QVMain::AppVersionMinor())
                                  .arg(QVMain::AppVersionRevision())));
        // The automatic In carries the user's location in its comment.
        const QString in = statements.filter(QStringLiteral("qv_SetStatus")).value(0);
        QVERIFY2(in.contains(QStringLiteral("@StatusSys = 11")), qPrintable(in));
        QVERIFY2(in.contains(QStringLiteral("[Head Office]")), qPrintable(in));

        QVERIFY(user.ValidUser());
        QCOMPARE(user.UserSys(), 42);
        QCOMPARE(user.ContactSys(), 7);
        QCOMPARE(user.SessionSys(), 900);
        // Every group number is followed by a bar and a blank, the last one included.
        QCOMPARE(user.ContactGroups, QStringLiteral("5| 9| "));
        QCOMPARE(user.OrganizationLocationSys(), 21);
        QVERIFY(user.CheckSecurity(rights::OrganizationStatusAndCalendar));
        // The counterpart to the line above: it shows that the rights come from the server's
        // answer and are not granted wholesale to a signed-in user.
        QVERIFY(!user.CheckSecurity(rights::Administrator));
        QCOMPARE(QVMain::ActiveOrganization().OrganizationSys, 3);
        QCOMPARE(QVMain::ActiveOrganization().OrganizationName, QStringLiteral("Demo Org"));
        QCOMPARE(QVMain::ActiveContact().FullName(), QStringLiteral("Ann Example"));
        QCOMPARE(QVMain::Settings().ServerTimeZoneOffset, -60);
        QCOMPARE(QVMain::Settings().SupportToEmail, QStringLiteral("help@demo.example"));
        QCOMPARE(QVMain::Settings().MarqueeFontSize, qint16(12));
        QCOMPARE(modQVMain::colAvailableStatuses().Count(), 3);
        // No location filter stored: the options window keeps "<All>", as the board shows every
        // location (its OK would otherwise narrow the board to the user's own).
        QCOMPARE(frmQVSettings::Form().cboLocation->currentData().toInt(), -1);
        QVERIFY(frmQVMain::Form().TrayTip().startsWith(QStringLiteral("Ann Example\r")));
        QVERIFY(frmQVMain::Form().mnuChangeMultipleStatuses->isEnabled());
        QVERIFY(frmQVMain::Form().mnuMyCalendar->isEnabled());

        // Sign-out: the automatic Out with its comment, then the session closed; the user emptied.
        server.ClearRequests();
        user.Logout();
        const QStringList out = server.Statements();
        const QString outStatus = out.filter(QStringLiteral("qv_SetStatus")).value(0);
        QVERIFY2(outStatus.contains(QStringLiteral("@StatusSys = 12")), qPrintable(outStatus));
        QVERIFY2(outStatus.contains(QStringLiteral("Quorvane Shut Down [Head Office]")),
                 qPrintable(outStatus));
        // The session opened above with action 1 is closed with action 0, after the status was
        // set, so the status statement still falls within the session.
        QCOMPARE(out.last(), QStringLiteral("EXEC SetSession @SessionSys = 900, @Action = 0"));
        QVERIFY(!user.ValidUser());
        QCOMPARE(user.SessionSys(), 0);
        QVERIFY(user.ContactGroups.isEmpty());
        QVERIFY(!user.CheckSecurity(rights::OrganizationStatusAndCalendar));
        QCOMPARE(QVMain::ActiveContact().ContactSys, 0);
        QCOMPARE(QVMain::ActiveOrganization().OrganizationSys, 0);
        QVERIFY(!frmQVMain::Form().tmrMouseActivity->isActive());
        // No own calendar to open once signed out.
        QVERIFY(!frmQVMain::Form().mnuMyCalendar->isEnabled());
    }

    // Every window holding the signed-out user's data goes: those the rights check closes, a
    // chat window it keeps and a modal window it only hides.
    void signOutLeavesNoWindowOfThePreviousUser()
    {
        QVUser& user = QVMain::ActiveUser();
        QVERIFY(user.Login(QStringLiteral("ann"), QStringLiteral("pw"), false) ==
                QVUser::LoginResult::SignedIn);
        // These windows are opened while the user is signed in, so that the sign-out finds
        // something to close.
        frmQVReadNotes::Form().show();
        frmQVLeaveNote::Form().show();
        frmQVContactSelection::Form().show();
        frmQVStatusHistoryReview& history = frmQVStatusHistoryReview::Form();
        // The tag is what marks this window as modal for the sign-out; it is opened with show()
        // and so does not block the slot.
        SetFormTag(&history, QStringLiteral("MODAL"));
        history.show();
        // This window is created with new and not through a Form() call, so a guarded pointer is
        // used to see whether the sign-out deletes it.
        auto* chat = new frmQVChat;
        chat->show();
        QPointer<frmQVChat> chatGuard(chat);

        user.Logout();
        QStringList left;
        // Four windows may stay loaded after a sign-out: the main window, the options, the sign-in
        // window and the board. The names of others are collected, so a failure says which window
        // was left.
        for (QWidget* form : QVFunctionsOpenForms::LoadedForms()) {
            const QString name = form->objectName();
            if (name != QLatin1String("frmQVMain") && name != QLatin1String("frmQVSettings") &&
                name != QLatin1String("frmQVLogin") && name != QLatin1String("frmQVView"))
                left << name;
        }
        QCOMPARE(left, QStringList());
        // The deletion may wait for the event loop, hence the QTRY form.
        QTRY_VERIFY(!chatGuard);
    }

    // Started minimised, the board stays hidden with its view tab chosen and no grid loaded;
    // opened later it loads. A later start of the program brings it up as it is.
    void startMinimizedChoosesTheViewWithoutLoading()
    {
        fx.SetUser(QStringLiteral("StartMinimized"), QStringLiteral("1"));
        fx.SetUser(QStringLiteral("ViewChoice"), QStringLiteral("2"));
        // The options window reads the store when it is loaded, so it is dropped after the values
        // were written. The board goes too, so that the sign-in has to create it anew.
        frmQVSettings::Unload();
        frmQVView::Unload();
        QVERIFY(QVMain::ActiveUser().Login(QStringLiteral("ann"), QStringLiteral("pw"), false) ==
                QVUser::LoginResult::SignedIn);
        frmQVView& board = frmQVView::Form();
        QVERIFY(!board.isVisible());
        QCOMPARE(viewKey(board), QStringLiteral("ViewChoiceMini"));
        // The flag must be off again once the view has been chosen, as the opening below has to
        // load the grid.
        QVERIFY(!QVMain::instance().blnDoNotLoadGrid);
        // qv_GetUserStatuses serves as the sign that the grid was loaded: it must be missing here
        // and present after the board is opened.
        QVERIFY(server.Statements().filter(QStringLiteral("qv_GetUserStatuses")).isEmpty());

        frmQVMain& main = frmQVMain::Form();
        // The stored choice 2 selected ViewChoiceMini; the 1 passed here selects
        // ViewChoiceStandard. The two views differ so that the steps below can tell a kept view
        // from a return to the stored one.
        main.ShowApplicationView(1, false, false);
        QVERIFY(board.isVisible());
        QVERIFY(!server.Statements().filter(QStringLiteral("qv_GetUserStatuses")).isEmpty());
        QCOMPARE(viewKey(board), QStringLiteral("ViewChoiceStandard"));
        // Minimised, or gone to the tray: it comes back in the view it had, not the chosen one.
        board.showMinimized();
        main.SecondStart();
        QVERIFY(board.isVisible() && !board.isMinimized());
        QCOMPARE(viewKey(board), QStringLiteral("ViewChoiceStandard"));
        board.hide();
        main.SecondStart();
        QVERIFY(board.isVisible());
        QCOMPARE(viewKey(board), QStringLiteral("ViewChoiceStandard"));
        QCOMPARE(board.ActiveView, 1);
        // Brought up while a modal box holds the input (About, opened from the tray), the board
        // leaves the box above it with the keys, and takes them once the box is closed.
        board.hide();
        frmQVAbout about;
        about.setWindowModality(Qt::ApplicationModal);
        about.show();
        // The window system activates windows with a delay, so the active window is waited for and
        // not compared at once.
        QTRY_COMPARE(QApplication::activeWindow(), &about);
        main.SecondStart();
        QVERIFY(board.isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), &about);
        // The comparison above could pass before an activation of the board had arrived. The pause
        // gives a late one time to show, and the next line looks again.
        QTest::qWait(100);
        QCOMPARE(QApplication::activeWindow(), &about);
        about.close();
        QTRY_COMPARE(QApplication::activeWindow(), &board);

        QVMain::ActiveUser().Logout();
        frmQVView::Unload();
    }

    void refusedSignIn_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QVector<QVector<QVariant>>>("rows");
        // The server answers a wrong password, an unknown name, a disabled user and a user of a
        // disabled organisation alike.
        QTest::newRow("no row") << QStringList{"UserSys"} << QVector<QVector<QVariant>>{};
        // A session number comes along with the row, but the UserSys of 0 decides: without a user
        // number there is no sign-in.
        QTest::newRow("UserSys 0")
            << QStringList{"UserSys", "SessionSys"} << QVector<QVector<QVariant>>{{0, 5}};
        // A NULL is treated like 0 and refused.
        QTest::newRow("UserSys NULL")
            << QStringList{"UserSys"} << QVector<QVector<QVariant>>{{QVariant()}};
    }
    void refusedSignIn()
    {
        QFETCH(QStringList, columns);
        QFETCH(QVector<QVector<QVariant>>, rows);
        // Replaces only the answer to LoginCheck; the other demo answers stay, so a sign-in that
        // wrongly went on would find its data and show up in the list of statements.
        answers.Set(QStringLiteral("LoginCheck"), columns, rows);
        answers.Install(server);

        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral(" ann "));
        login.txtPassword->setText(QStringLiteral("wrong"));
        // Ticked so that the check on AutoLogin below has a meaning: the name and password are
        // stored only after a successful sign-in.
        login.chkRememberMe->setChecked(true);
        login.cmdOK_Click();

        // LoginCheck has to be the only statement, as none of the later steps may run for a
        // refused user.
        QCOMPARE(procedures(), QStringList{QStringLiteral("LoginCheck")});
        QVERIFY(!QVMain::ActiveUser().ValidUser());
        QCOMPARE(QVMain::ActiveUser().UserSys(), 0);
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].prompt, QStringLiteral("The User Name or Password you entered is "
                                                    "incorrect.  Please try again."));
        QCOMPARE(fx.boxes[0].flags, int(dialogs::vbCritical));
        // The window stays with the password selected; nothing was remembered.
        QCOMPARE(login.txtPassword->selectedText(), QStringLiteral("wrong"));
        QCOMPARE(fx.User(QStringLiteral("AutoLogin")), QString());
        frmQVLogin::Unload();
    }

    // A sign-in the server does not answer is no wrong password: the window says the server
    // cannot be reached, once, and keeps the name and password for another try.
    void unansweredSignInIsNoWrongPassword()
    {
        frmQVMain& main = frmQVMain::Form();
        QTimer* reconnect = main.tmrReconnectNetwork;
        reconnect->setInterval(20);
        // Handling a tick can put the interval back to its usual 10000, as
        // reconnectInProgressShowsTheNoticeAndReturns shows. This keeps it at 20 ms as long as the
        // timer runs, so the slot does not wait ten seconds between probes.
        const QMetaObject::Connection shortProbes =
            connect(reconnect, &QTimer::timeout, this, [reconnect] {
                if (reconnect->isActive())
                    reconnect->setInterval(20);
            });
        // This address has no server behind it. It goes into the store as well as into the live
        // settings, because loading the options window would otherwise bring back the gateway's
        // address.
        const QString gone = QStringLiteral("http://127.0.0.1:%1").arg(ClosedLoopbackPort());
        fx.SetUser(QStringLiteral("WebAddress"), gone);
        QVMain::Settings().SetWebAddress(gone);
        // An outage counts as a lost connection, with the reconnect timer started, only after an
        // earlier success, so one is pretended here.
        QVMain::DataAccess().OnceConnected = true;

        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("ann"));
        login.txtPassword->setText(QStringLiteral("pw"));
        login.cmdOK_Click();

        // Everything is put back ahead of the checks. A failing check leaves the slot at once and
        // would otherwise hand the dead address and the short interval to the slots that follow.
        disconnect(shortProbes);
        reconnect->stop();
        reconnect->setInterval(10000);
        QVMain::Settings().SetWebAddress(server.Address());
        QVMain::DataAccess().ConnectionEnabled = true;
        QVERIFY(!QVMain::ActiveUser().ValidUser());
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("Cannot connect to the Quorvane Server.  Please try again."));
        QCOMPARE(fx.boxes[0].flags, int(dialogs::vbCritical));
        QVERIFY(login.isVisible());
        QCOMPARE(login.txtUserName->text(), QStringLiteral("ann"));
        QCOMPARE(login.txtPassword->text(), QStringLiteral("pw"));
        frmQVLogin::Unload();
    }

    // The automatic synchronisation the sign-in starts fails outside the synchronisation's own
    // frame: reported under the main window's procedure, the run over and its notice closed;
    // the timer's next tick that reaches the frequency runs it again.
    void failedAutoSyncOfTheSignInRunsAgainAtTheNextTick()
    {
        fx.SetUser(QStringLiteral("AutoSyncCalendar"), QStringLiteral("1"));
        fx.SetUser(QStringLiteral("AutoSyncShowPopup"), QStringLiteral("1"));
        fx.SetUser(QStringLiteral("AutoSyncCalendarFrequency"), QStringLiteral("1"));
        frmQVMain& main = frmQVMain::Form();
        // With the notice closed beforehand, one seen during the run must come from the run
        // itself.
        main.NotificationsPopup->Close();
        QVSettings& settings = QVMain::Settings();
        int runs = 0;
        bool shownDuringRun = false;
        // Takes the place of the real synchronisation. It counts the runs, notes whether the
        // notice and the progress flag are both up while a run is under way, and throws on the
        // first run only, so the second can succeed.
        main.RunCalendarSync = [&](bool&) {
            ++runs;
            shownDuringRun = main.NotificationsPopup->OnScreen() && settings.AutoSyncInProgress;
            if (runs == 1)
                throw QVError(QVError::Internal, QStringLiteral("calendar window not loaded"));
        };

        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("ann"));
        login.txtPassword->setText(QStringLiteral("pw"));
        login.cmdOK_Click();
        QVERIFY(QVMain::ActiveUser().ValidUser());
        // The sign-in stays valid although the synchronisation it started failed.
        QCOMPARE(runs, 1);
        QVERIFY(shownDuringRun);
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].title, QStringLiteral("Anomaly Report ::frmQVMain:AutoSyncCalendar"));
        // The flag, the elapsed count and the notice must all be reset although the run ended in
        // an exception.
        QVERIFY(!settings.AutoSyncInProgress);
        QCOMPARE(main.lngCalSyncTimeElapsed, 0);
        QVERIFY(!main.NotificationsPopup->OnScreen());

        // Called directly, so the slot need not wait for the timer's 60000 ms. The elapsed count
        // goes from 0 to 1, which reaches the frequency of 1 set above, so the synchronisation
        // runs a second time and the count returns to 0. The number of boxes stays at 1, as this
        // run succeeds.
        main.tmrAutoCalendarSync_Timer();
        QCOMPARE(runs, 2);
        QVERIFY(shownDuringRun);
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(main.lngCalSyncTimeElapsed, 0);
        // After a success the notice is not closed at once but left to this timer, which is
        // stopped below so that it cannot fire during a later slot.
        QVERIFY(main.tmrClosePopup->isActive());

        main.tmrClosePopup->stop();
        main.NotificationsPopup->Close();
        // The function refers to local variables of this slot, so it must not stay installed after
        // the slot ends.
        main.RunCalendarSync = nullptr;
        QVMain::ActiveUser().Logout();
        settings.AutoSyncCalendar = false;
        frmQVLogin::Unload();
    }

    void rememberMeStoresTheNameAndEnciphersThePassword()
    {
        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("ann"));
        login.txtPassword->setText(QStringLiteral("Secret-1"));
        login.chkRememberMe->setChecked(true);
        login.cmdOK_Click();
        QVERIFY(QVMain::ActiveUser().ValidUser());
        QVERIFY(login.isHidden());
        QVERIFY(frmQVMain::Form().tmrMouseActivity->isActive());
        QCOMPARE(fx.User(QStringLiteral("UserName")), QStringLiteral("ann"));
        QCOMPARE(fx.User(QStringLiteral("AutoLogin")), QStringLiteral("1"));
        QVERIFY(fx.User(QStringLiteral("Password")).startsWith(QStringLiteral("<Encrypt_v2>")));
        QVERIFY(!fx.User(QStringLiteral("Password")).contains(QStringLiteral("Secret-1")));

        // The next start signs in with them, without the window.
        QVMain::ActiveUser().Logout();
        // The options and sign-in windows are dropped so that the next sign-in has to take the
        // name and password from the store and not from fields that are still filled in.
        fx.UnloadSettingsWindow();
        server.ClearRequests();
        frmQVLogin::Unload();
        // The statement below carries 'Secret-1' again, which shows that deciphering the stored
        // text gives back exactly what was typed.
        frmQVLogin::Form().Login(false);
        QVERIFY(QVMain::ActiveUser().ValidUser());
        QCOMPARE(server.Statements().first(),
                 QStringLiteral("EXEC LoginCheck @UserName = 'ann', @Password = 'Secret-1', "
                                "@WindowsAuthentication = 0"));
        QVERIFY(frmQVLogin::Form().isHidden());
        QVMain::ActiveUser().Logout();
        frmQVLogin::Unload();
    }

    // Signed in over a board still loaded from the user before (Sign In As while the board
    // waits in the tray), the status bar names the new user and status.
    void signInOverALoadedBoardNamesTheNewUser()
    {
        QVUser& user = QVMain::ActiveUser();
        QVERIFY(user.Login(QStringLiteral("ann"), QStringLiteral("pw"), false) ==
                QVUser::LoginResult::SignedIn);
        frmQVView& board = frmQVView::Form();
        user.Logout();
        // The board has to survive the sign-out here, or the second sign-in would build a new one
        // and the case would not be tested.
        QVERIFY(frmQVView::IfLoaded());
        // Neither text can come from the demo answers, so a match after the second sign-in proves
        // that the panels were written anew.
        board.StatusBarBottom->SetPanelText(QStringLiteral("fullname"),
                                            QStringLiteral("Pat Provider"));
        board.StatusBarBottom->SetPanelText(QStringLiteral("status"),
                                            QStringLiteral("Status: Gone"));

        QVERIFY(user.Login(QStringLiteral("ann"), QStringLiteral("pw"), false) ==
                QVUser::LoginResult::SignedIn);
        QCOMPARE(board.StatusBarBottom->PanelText(QStringLiteral("fullname")),
                 QStringLiteral("Ann Example"));
        QCOMPARE(board.StatusBarBottom->PanelText(QStringLiteral("status")),
                 QStringLiteral("Status: ") + QVMain::ActiveStatus().StatusText);
        // With an empty status the comparison above would pass on the label alone.
        QVERIFY(!QVMain::ActiveStatus().StatusText.isEmpty());
        user.Logout();
        frmQVView::Unload();
    }

    // Login(true) passes over the stored automatic sign-in: no request goes out, the name typed
    // before is removed and the window is shown for another user.
    void signInAsEmptiesTheWindowWhateverTheSettings()
    {
        fx.SetUser(QStringLiteral("AutoLogin"), QStringLiteral("1"));
        fx.SetUser(QStringLiteral("UserName"), QStringLiteral("ann"));
        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("someone"));
        login.Login(true);
        QVERIFY(server.Requests().isEmpty());
        QVERIFY(login.txtUserName->text().isEmpty());
        QVERIFY(login.isVisible());
        frmQVLogin::Unload();
    }

    // The board's Logoff signs out and shows the sign-in window empty, even with automatic or
    // Windows sign-in configured, and during a reconnect only the notice; the tray's Sign Out
    // shows no sign-in window. Either way the board goes, also in full-screen mode (which stays
    // set for the next board), and nobody is signed in again.
    void logoffShowsTheEmptySignInWindow_data()
    {
        QTest::addColumn<bool>("fromBoard");
        QTest::addColumn<bool>("reconnecting");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("windowsSignIn");
        QTest::newRow("board's Logoff") << true << false << false << false;
        QTest::newRow("board's Logoff with Windows sign-in") << true << false << false << true;
        QTest::newRow("board's Logoff during a reconnect") << true << true << false << false;
        QTest::newRow("board's Logoff in full-screen mode") << true << false << true << false;
        QTest::newRow("tray's Sign Out") << false << false << false << false;
        QTest::newRow("tray's Sign Out during a reconnect") << false << true << false << false;
        QTest::newRow("tray's Sign Out in full-screen mode") << false << false << true << false;
    }
    void logoffShowsTheEmptySignInWindow()
    {
        QFETCH(bool, fromBoard);
        QFETCH(bool, reconnecting);
        QFETCH(bool, fullScreen);
        QFETCH(bool, windowsSignIn);
        // The store holds all that an automatic sign-in needs, so the absence of LoginCheck at the
        // end means that none was tried and not that it lacked data.
        fx.SetUser(QStringLiteral("AutoLogin"), QStringLiteral("1"));
        fx.SetUser(QStringLiteral("UserName"), QStringLiteral("ann"));
        fx.SetUser(QStringLiteral("Password"), QStringLiteral("pw"));
        if (windowsSignIn)
            fx.SetUser(QStringLiteral("WindowsAuthentication"), QStringLiteral("1"));
        // Configured as the sign-in reads it.
        QCOMPARE(frmQVSettings::Form().chkWindowsAuthentication->Value(), windowsSignIn ? 1 : 0);
        QVERIFY(QVMain::ActiveUser().Login(QStringLiteral("ann"), QStringLiteral("pw"), false) ==
                QVUser::LoginResult::SignedIn);
        QPointer<frmQVView> board = &frmQVView::Form();
        QVMain::Settings().FullScreenMode = fullScreen;
        frmQVLogin& login = frmQVLogin::Form();
        // Text is left in the hidden window on purpose; it must be gone when the window is shown
        // after the sign-out.
        login.txtUserName->setText(QStringLiteral("someone"));
        login.txtPassword->setText(QStringLiteral("secret"));
        login.hide();
        frmQVMain& main = frmQVMain::Form();
        // The server away: the gateway has given up and the probe runs.
        if (reconnecting) {
            QVMain::DataAccess().ConnectionEnabled = false;
            main.tmrReconnectNetwork->start();
        }
        // The sign-in that prepares this case has sent its own LoginCheck, which must not count in
        // the check at the end.
        server.ClearRequests();

        // Button 9 of the board's upper toolbar is its Logoff; the tray's Sign Out has a handler
        // of its own in the main window.
        if (fromBoard)
            board->ToolbarTop_ButtonClick(9);
        else
            main.mnuSignOut_Click();
        QVERIFY(!QVMain::ActiveUser().ValidUser());
        // The guarded pointer turns null once the board is really deleted, which may take a pass
        // of the event loop.
        QTRY_VERIFY(!board);
        QCOMPARE(QVMain::Settings().FullScreenMode, fullScreen);
        QVMain::Settings().FullScreenMode = false;
        // Of the seven rows, three expect the sign-in window: the plain Logoff, the one with
        // Windows sign-in and the one in full-screen mode.
        const bool windowShown = fromBoard && !reconnecting;
        QCOMPARE(frmQVLogin::Form().isVisible(), windowShown);
        if (windowShown) {
            QVERIFY(frmQVLogin::Form().txtUserName->text().isEmpty());
            QVERIFY(frmQVLogin::Form().txtPassword->text().isEmpty());
        }
        // The notice is expected only for a Logoff from the board during a reconnect. Its text is
        // compared too, so a different notice on the screen does not count.
        QCOMPARE(main.NotificationsPopup->OnScreen() &&
                     main.NotificationsPopup->Current().toolTipText ==
                         QLatin1String("Reconnect in Progress"),
                 fromBoard && reconnecting);
        // An automatic sign-in might be queued in the event loop and not sent straight away, so
        // the loop gets some time before the statements are searched.
        QTest::qWait(50);
        QVERIFY(!procedures().contains(QStringLiteral("LoginCheck")));
        // init touches neither this timer nor the connection flag, so both are put back here for
        // the next row.
        main.tmrReconnectNetwork->stop();
        QVMain::DataAccess().ConnectionEnabled = true;
        main.NotificationsPopup->Close();
        frmQVLogin::Unload();
    }

    void windowsAuthenticationSendsTheLoginNameWithoutPassword()
    {
        // An answer without rows refuses the sign-in, which brings up the window and lets the slot
        // look at the name in it.
        answers.Set(QStringLiteral("LoginCheck"), {"UserSys"}, {});
        answers.Install(server);
        fx.SetUser(QStringLiteral("WindowsAuthentication"), QStringLiteral("1"));
        frmQVLogin::Form().Login(false);
        const QString statement = server.Statements().value(0);
        // The name depends on the account the test runs under, so the statement is compared only
        // before and after it. The password is sent empty and the last argument is 1 where the
        // other sign-ins send 0.
        QVERIFY2(statement.startsWith(QStringLiteral("EXEC LoginCheck @UserName = '")),
                 qPrintable(statement));
        QVERIFY(
            statement.endsWith(QStringLiteral("', @Password = '', @WindowsAuthentication = 1")));
        // Refused (as the server does): the window shows the name.
        QVERIFY(frmQVLogin::Form().isVisible());
        QVERIFY(!frmQVLogin::Form().txtUserName->text().isEmpty());
        frmQVLogin::Unload();
    }

    // While reconnecting, the sign-in shows the notice and returns without a request; the
    // probe then runs at once from the event loop, not 10 s later.
    void reconnectInProgressShowsTheNoticeAndReturns()
    {
        frmQVMain& main = frmQVMain::Form();
        QTimer* reconnect = main.tmrReconnectNetwork;
        // The running timer alone is what makes the client count as reconnecting; the gateway is
        // in fact reachable, so the probe can succeed.
        reconnect->start();
        frmQVLogin::Form().Login(false);
        QVERIFY(procedures().isEmpty());
        QVERIFY(main.NotificationsPopup->OnScreen());
        QCOMPARE(main.NotificationsPopup->Current().toolTipText,
                 QStringLiteral("Reconnect in Progress"));
        QVERIFY(frmQVLogin::Form().isHidden());
        // The limit of 3000 ms lies well below the timer's 10000, so an ordinary tick would come
        // too late to pass.
        QTRY_COMPARE_WITH_TIMEOUT(procedures(), QStringList{QStringLiteral("qv_CheckNetwork")},
                                  3000);
        QTRY_VERIFY(!reconnect->isActive());
        // However the probe was brought forward, the timer must be left with its usual interval
        // for the next outage.
        QCOMPARE(reconnect->interval(), 10000);
        main.NotificationsPopup->Close();
        frmQVLogin::Unload();
    }

    // The quote in the name is doubled in the statement. The message is worded with "If", so it
    // does not tell the person asking whether the name exists.
    void passwordReminderTellsTheSameWhateverTheName()
    {
        answers.Set(QStringLiteral("qv_PasswordReminder"), {"Result"}, {{1}});
        answers.Install(server);
        QVMain::ActiveUser().PasswordReminder(QStringLiteral("o'brien"));
        QCOMPARE(server.Statements(),
                 QStringList{QStringLiteral("EXEC qv_PasswordReminder @UserName = 'o''brien'")});
        QCOMPARE(fx.boxes.size(), 1);
        QCOMPARE(fx.boxes[0].prompt,
                 QStringLiteral("If the User Name is known, a password reminder has been sent."));
    }
};

QTEST_MAIN(tst_SignIn)
#include "tst_signin.moc"
