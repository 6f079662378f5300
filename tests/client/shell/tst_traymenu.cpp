/*
 * Drives the client's tray menu in-process, with the outside world replaced by recorders. A local
 * gateway takes the requests meant for the server, and message boxes and desktop requests go to
 * answerers that store them in lists. Tests put session, rights and settings into the shared
 * QVMain objects, let modQVMain bring the menu in line, then read the entries or trigger them and
 * look at windows and records. Those objects and the windows are process-wide and live on from
 * test to test, so tests undo session and settings changes at their end. The recorders must be
 * installed before the first command is triggered, which initTestCase() does.
 */
#include "ClientEvents.h"
#include "DesktopRequests.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "Recordset.h"
#include "frmQVCalendar.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVSettings.h"
#include "frmQVStatus.h"
#include "frmQVView.h"
#include "modQVErrorManagement.h"
#include "modQVMain.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace
{

// The handlers connected to an entry's triggered signal (receivers() is protected in QObject;
// a member pointer taken through a derived class reaches it).
struct ActionPeek : QAction {
    // No ActionPeek is ever created. The member pointer named through it has QObject's own type,
    // so it can be applied to a plain QAction without casting the object.
    static int Handlers(const QAction* action)
    {
        // receivers() counts connections, not distinct receivers: one object connected twice
        // counts as two. The signature has to be spelled as the signal declares it, or nothing is
        // found and the count is 0.
        return (action->*&ActionPeek::receivers)(SIGNAL(triggered(bool)));
    }
};

} // namespace

// Which tray entries are enabled and shown when signed out, signed in and with the server
// unavailable, and what the entries reach.
class tst_TrayMenu : public QObject
{
    Q_OBJECT

private:
    // Stands in for the server. Statements() lists what the client sent since the last
    // ClearRequests(), so a test clears it right before the command whose traffic it wants to see.
    RecordingGateway gateway;
    // Message boxes asked for since init() last ran; an empty list shows that a command went
    // through without a message.
    QList<dialogs::BoxRequest> boxes;
    // What would have been handed to the desktop, such as a help page to open, since init() last
    // ran.
    QList<desktop::DesktopRequest> desktopRequests;

    // "name" for an enabled entry, "-name" for a disabled one; hidden entries are left out.
    static QStringList entries()
    {
        QStringList list;
        // The order of the menu is kept, so comparing the result with an expected list checks
        // names, order, visibility and enabled state at once.
        for (QAction* action : frmQVMain::Form().mnuPopupSys->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // An entry that opens a sub-menu is named by that menu, since the object name was
            // given to the QMenu and not to the action standing for it.
            const QString name =
                action->menu() ? action->menu()->objectName() : action->objectName();
            list << (action->isEnabled() ? name : QLatin1Char('-') + name);
        }
        return list;
    }

    // Sets up a complete administrator session. The session data and the connection flag come
    // first, because the two modQVMain calls at the end bring the tray entries in line with them.
    // The values return in expected statements: organization 3 and user 42 appear in the contact
    // search.
    static void signIn()
    {
        QVUser& user = QVMain::ActiveUser();
        user.SetSignedIn(42, 7, 900);
        user.SetRights({rights::Administrator});
        QVMain::ActiveContact().ContactSys = 7;
        QVMain::ActiveOrganization().OrganizationSys = 3;
        QVMain::DataAccess().ConnectionEnabled = true;
        modQVMain::ManageApplicationSecurity(false);
        modQVMain::BuildMenuItems(false);
    }

private slots:
    // Runs once, before the first test. The answerers capture this, which holds because the test
    // object lives for the whole run.
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so that the run neither reads nor changes the
        // settings and files of the person running it.
        QStandardPaths::setTestModeEnabled(true);
        ConnectClientEvents();
        QVMain::DataAccess().OnceConnected = true;
        // Error reports end in this empty function, so a run sends none out.
        modQVErrorManagement::SetReportSender([](QString&) {});
        // Answers OK at once instead of showing a box. A real box would wait for a click and hold
        // up the run.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            boxes << box;
            return int(dialogs::vbOK);
        });
        desktop::SetAnswerer([this](const desktop::DesktopRequest& request) {
            desktopRequests << request;
            return QString();
        });
        // The gateway has to be running before its address is read for the settings below; from
        // then on the client's requests reach it.
        QVERIFY(gateway.Start());
        gateway.AnswerWith(rowset::Recordset({QStringLiteral("Result")}));
        QVMain::Settings().SetWebAddress(gateway.Address());
    }

    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // counts such as boxes.size() == 1 concern the current row only.
    void init()
    {
        boxes.clear();
        desktopRequests.clear();
        gateway.ClearRequests();
    }

    // The state column: 0 is signed out, 1 signed in, 2 server unavailable, 3 signed in with an
    // outage that has ended. A leading "-" in the expected names means shown but disabled; a
    // hidden entry is missing from the list.
    void menu_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<qint32>>("rights");
        QTest::addColumn<QStringList>("expected");
        const QStringList signedOut = {"-mnuMyStatus",
                                       "-mnuPopStatus",
                                       "-mnuChangeMultipleStatuses",
                                       "-mnuMyCalendar",
                                       "-mnuResourceCalendar",
                                       "-mnuResourceSchedulingWizard",
                                       "-mnuFindContact",
                                       "-mnuLeaveMessage",
                                       "-mnuReadNotes",
                                       "-mnuSendInstantMessage",
                                       "-mnuNotificationManagement",
                                       "-mnuMiniView",
                                       "-mnuStandardView",
                                       "-mnuPopRestore",
                                       "mnuSettings",
                                       "mnuHelp",
                                       "mnuAbout",
                                       "mnuSignIn",
                                       "mnuSignInAs",
                                       "-mnuSignOut",
                                       "mnuExit"};
        QTest::newRow("signed out") << 0 << QList<qint32>{} << signedOut;
        QTest::newRow("server unavailable")
            << 2 << QList<qint32>{rights::Administrator} << signedOut;
        QTest::newRow("signed in, no rights") << 1 << QList<qint32>{}
                                              << QStringList{"mnuMyStatus",
                                                             "mnuPopStatus",
                                                             "-mnuChangeMultipleStatuses",
                                                             "mnuMyCalendar",
                                                             "mnuResourceCalendar",
                                                             "mnuResourceSchedulingWizard",
                                                             "mnuFindContact",
                                                             "mnuLeaveMessage",
                                                             "mnuReadNotes",
                                                             "-mnuSendInstantMessage",
                                                             "mnuNotificationManagement",
                                                             "mnuMiniView",
                                                             "mnuStandardView",
                                                             "mnuPopRestore",
                                                             "mnuSettings",
                                                             "mnuHelp",
                                                             "mnuAbout",
                                                             "mnuSignIn",
                                                             "mnuSignInAs",
                                                             "mnuSignOut",
                                                             "mnuExit"};
        // Differs from the list without rights in two places: mnuChangeMultipleStatuses is
        // enabled, and mnuPopAdmin appears between mnuPopRestore and mnuSettings.
        // mnuSendInstantMessage stays disabled even here.
        const QStringList administrator{"mnuMyStatus",
                                        "mnuPopStatus",
                                        "mnuChangeMultipleStatuses",
                                        "mnuMyCalendar",
                                        "mnuResourceCalendar",
                                        "mnuResourceSchedulingWizard",
                                        "mnuFindContact",
                                        "mnuLeaveMessage",
                                        "mnuReadNotes",
                                        "-mnuSendInstantMessage",
                                        "mnuNotificationManagement",
                                        "mnuMiniView",
                                        "mnuStandardView",
                                        "mnuPopRestore",
                                        "mnuPopAdmin",
                                        "mnuSettings",
                                        "mnuHelp",
                                        "mnuAbout",
                                        "mnuSignIn",
                                        "mnuSignInAs",
                                        "mnuSignOut",
                                        "mnuExit"};
        const QList<qint32> administratorRights{rights::Administrator,
                                                rights::OrganizationStatusAndCalendar};
        QTest::newRow("signed in, administrator") << 1 << administratorRights << administrator;
        // The rights come from the sign-in and outlast an outage of the server.
        QTest::newRow("administrator, server back after an outage")
            << 3 << administratorRights << administrator;
    }
    void menu()
    {
        QFETCH(int, state);
        QFETCH(QList<qint32>, rights);
        QFETCH(QStringList, expected);
        QVUser& user = QVMain::ActiveUser();
        // A signed-in session first, so that the test sees what the next state leaves enabled.
        user.SetSignedIn(42, 7, 900);
        // The local variable rights does not get in the way of the namespace of the same name:
        // before "::" only namespaces and types are looked up.
        user.SetRights({rights::Administrator, rights::OrganizationStatusAndCalendar});
        QVMain::DataAccess().ConnectionEnabled = true;
        modQVMain::ManageApplicationSecurity(false);
        modQVMain::BuildMenuItems(false);

        user.SetSignedOut();
        // States 1 and 3 sign in again with the rights of the row; 0 and 2 go on without a user.
        // Signing out first keeps the full rights set above from reaching the row under test.
        if (state == 1 || state == 3) {
            user.SetSignedIn(42, 7, 900);
            user.SetRights(rights);
        }
        const bool unavailable = state == 2;
        modQVMain::ManageApplicationSecurity(state == 0);
        // The outage is played by building the menu once as unavailable; the build below then has
        // to bring the entries back without a new sign-in.
        if (state == 3)
            modQVMain::BuildMenuItems(true);
        modQVMain::BuildMenuItems(unavailable);
        QCOMPARE(entries(), expected);
        // The tray tip tells of the server exactly in state 2, so the check fails both when the
        // notice is missing and when it stays on after the server is back.
        QCOMPARE(frmQVMain::Form().TrayTip().startsWith(QStringLiteral("Quorvane Server")),
                 unavailable);
        user.SetSignedOut();
    }

    // The provider's entries (in the vendor organisation and outside it) have access keys of
    // their own: no other shown entry of the menu answers the same key.
    void providerEntriesHaveTheirOwnKeys_data()
    {
        QTest::addColumn<bool>("vendor");
        QTest::newRow("vendor organisation") << true;
        QTest::newRow("another organisation") << false;
    }
    void providerEntriesHaveTheirOwnKeys()
    {
        QFETCH(bool, vendor);
        QVUser& user = QVMain::ActiveUser();
        user.SetSignedIn(42, 7, 900);
        user.SetRights({rights::Administrator, rights::MasterAdministrator});
        QVMain::ActiveOrganization().OrganizationSys = 7;
        // The active organization is 7. With the vendor set to 7 the user is inside the vendor
        // organisation, with 8 outside it.
        QVInstallation::SetVendorOrganizationSys(vendor ? 7 : 8);
        // Outside the vendor organisation the right counts in an intranet installation.
        const bool intranet = std::exchange(QVMain::Settings().Intranet, !vendor);
        QVMain::DataAccess().ConnectionEnabled = true;
        modQVMain::ManageApplicationSecurity(false);
        modQVMain::BuildMenuItems(false);
        frmQVMain& main = frmQVMain::Form();
        QList<QAction*> provider{main.mnuPopTarquelAdmin};
        if (vendor)
            provider << main.mnuPopCustomerNoteManager;
        // Access key in lower case to the texts of the visible entries using it. A multi-hash
        // keeps two entries with the same key side by side, where a plain hash would overwrite the
        // first and hide the clash.
        QMultiHash<QChar, QString> keys;
        for (QAction* action : main.mnuPopupSys->actions()) {
            // indexOf() gives -1 for a text without an access key; such entries are left out.
            const int amp = action->text().indexOf(QLatin1Char('&'));
            if (action->isVisible() && !action->isSeparator() && amp >= 0)
                keys.insert(action->text().at(amp + 1).toLower(), action->text());
        }
        for (QAction* action : std::as_const(provider)) {
            QVERIFY2(action->isVisible(), qPrintable(action->objectName()));
            const int amp = action->text().indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0, qPrintable(action->text()));
            const QChar key = action->text().at(amp + 1).toLower();
            // The list must hold the provider entry's own text and nothing else. If another
            // visible entry used the same key, values() would return two texts and the comparison
            // would fail.
            QCOMPARE(keys.values(key), QStringList{action->text()});
        }
        QVInstallation::SetVendorOrganizationSys(0);
        QVMain::Settings().Intranet = intranet;
        user.SetSignedOut();
    }

    void lockDownHidesTrayEntries()
    {
        QVSettings& settings = QVMain::Settings();
        settings.HideSettings = settings.HideExit = settings.HideHelp = true;
        // Setting the flags alone does not touch the menu; this call carries them over to the
        // entries, here and again when they are taken back.
        modQVMain::ApplyViewOptions();
        const QStringList shown = entries();
        QVERIFY(!shown.contains(QStringLiteral("mnuSettings")));
        QVERIFY(!shown.contains(QStringLiteral("mnuExit")));
        QVERIFY(!shown.contains(QStringLiteral("mnuHelp")));
        settings.HideSettings = settings.HideExit = settings.HideHelp = false;
        modQVMain::ApplyViewOptions();
        QVERIFY(entries().contains(QStringLiteral("mnuExit")));
    }

    // Every entry of the menu runs a handler of its own (the status items of "Change Status"
    // are the sub-menu's): one more than an entry the menu holds without one.
    void everyEntryHasItsHandler()
    {
        QMenu* menu = frmQVMain::Form().mnuPopupSys;
        QAction* bare = menu->addAction(QStringLiteral("bare"));
        // The menu may connect to the actions it holds. Measuring that on an entry without a
        // handler avoids assuming a number: if it is 1, each real entry must have 2.
        const int menusOwn = ActionPeek::Handlers(bare);
        // Must be gone before the loop, which would otherwise meet the bare entry and fail on it
        // for lack of a handler.
        menu->removeAction(bare);
        delete bare;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || action->menu())
                continue;
            QVERIFY2(ActionPeek::Handlers(action) == menusOwn + 1,
                     qPrintable(action->objectName()));
        }
    }

    // Find Contact: the board's contact search with the text already in its name box, the
    // search panel shown; then the board comes up with the name box ready.
    void findContactRunsTheBoardsSearch()
    {
        signIn();
        frmQVView& board = frmQVView::Form();
        board.hide();
        board.txtName->setText(QStringLiteral("O'Brien"));
        frmQVMain::Form().mnuFindContact->trigger();
        QTRY_VERIFY(!gateway.Statements().filter(QStringLiteral("qv_SearchContacts")).isEmpty());
        // The quote in the name is doubled for the SQL text, so O'Brien is sent as 'O''Brien'. The
        // 3 and the 42 are the organization and user from signIn(), and the time zone offset is
        // filled in from the settings, as it depends on the machine.
        QCOMPARE(gateway.Statements().filter(QStringLiteral("qv_SearchContacts")).first(),
                 QStringLiteral("EXECUTE qv_SearchContacts 'O''Brien',3,'',42,%1, 0")
                     .arg(QVMain::Settings().ClientTimeZoneOffset));
        QVERIFY(board.blnShowSearch);
        QVERIFY(board.ToolbarButtons[2]->isChecked());
        QVERIFY(board.isVisible() && !board.isMinimized());
        QTRY_VERIFY(board.txtName->hasFocus());
        QVERIFY(boxes.isEmpty());

        // An empty name box sends nothing: the board comes up with the box to type in.
        board.hide();
        // Drops the search sent above, which the check for an empty name box would otherwise find.
        gateway.ClearRequests();
        board.txtName->clear();
        frmQVMain::Form().mnuFindContact->trigger();
        QVERIFY(gateway.Statements().filter(QStringLiteral("qv_SearchContacts")).isEmpty());
        QVERIFY(board.isVisible());
        frmQVView::Unload();
        QVMain::ActiveUser().SetSignedOut();
    }

    // With the board never opened, Find Contact opens it in the saved view, as the tray does:
    // the view's board is loaded, then the search runs in it.
    void findContactOpensAClosedBoardInTheSavedView()
    {
        signIn();
        // An earlier test may have left a board open, and this case needs it closed.
        frmQVView::Unload();
        QVMain::Settings().ViewChoice = 2;
        gateway.ClearRequests();
        frmQVMain::Form().mnuFindContact->trigger();
        // Asked before Form() is called, so the answer reflects what the command did and not this
        // test's own access to the board.
        QVERIFY(frmQVView::IsLoaded());
        frmQVView& board = frmQVView::Form();
        QVERIFY(board.isVisible());
        QCOMPARE(board.ActiveView, 2);
        QCOMPARE(board.windowTitle(), QStringLiteral("Quorvane Mini View"));
        QVERIFY(board.blnShowSearch);
        QTRY_VERIFY(board.txtName->hasFocus());
        QVERIFY(!gateway.Statements().filter(QStringLiteral("qv_GetUserStatuses")).isEmpty());
        QVERIFY(boxes.isEmpty());
        frmQVView::Unload();
        QVMain::Settings().ViewChoice = 1;
        QVMain::ActiveUser().SetSignedOut();
    }

    // Help opens the help without making a board; About is an entry of its own and follows
    // Help's lock-down.
    void helpOpensWithoutABoard()
    {
        frmQVView::Unload();
        frmQVMain& main = frmQVMain::Form();
        QVERIFY(!main.mnuHelp->menu());
        main.mnuHelp->trigger();
        QVERIFY(!frmQVView::IsLoaded());
        // Either outcome counts, as it depends on whether help is installed where the test runs:
        // one message box saying it is not, or one request to open the help page.
        const bool helpShown =
            (boxes.size() == 1 &&
             boxes.first().prompt ==
                 QStringLiteral("The Help has not been installed on this system.")) ||
            (desktopRequests.size() == 1 &&
             desktopRequests.first().url.path().endsWith(QStringLiteral("/help/Quorvane.html")));
        QVERIFY(helpShown);

        QString about;
        // Queued before the trigger because About is modal: trigger() returns only after the
        // window has closed. The timer fires in the modal window's event loop, notes its name and
        // closes it. If no modal window comes up, the name stays empty and the comparison fails.
        QTimer::singleShot(0, [&about] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                about = modal->objectName();
                modal->close();
            }
        });
        main.mnuAbout->trigger();
        QCOMPARE(about, QStringLiteral("frmQVAbout"));

        QVMain::Settings().HideHelp = true;
        modQVMain::ApplyViewOptions();
        QVERIFY(!main.mnuAbout->isVisible());
        QVMain::Settings().HideHelp = false;
        modQVMain::ApplyViewOptions();
        QVERIFY(main.mnuAbout->isVisible());
    }

    // While a modal window holds the input, a command of the tray menu (or a status item)
    // brings that window back, minimised or not, and does nothing else: a sign-out, the end of
    // the program or a window opened would unload windows under the modal window's wait. Once
    // the modal window has closed, the command runs.
    void commandsWaitForTheModalWindow_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char* entry :
             {"mnuSignOut", "mnuSignInAs", "mnuExit", "mnuMyCalendar", "mnuResourceCalendar",
              "mnuMyStatus", "mnuSettings", "mnuPopOptions"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }
    void commandsWaitForTheModalWindow()
    {
        QFETCH(QString, entry);
        auto out = std::make_shared<QVStatus>();
        out->StatusSys = 5;
        out->StatusText = QStringLiteral("Out");
        // The status is in the collection before signIn() builds the menu, so the build already
        // finds it.
        modQVMain::colAvailableStatuses().Add(out, out->Key());
        signIn();
        frmQVMain& main = frmQVMain::Form();
        // findChild() searches the whole tree below the menu, so entries of sub-menus are found as
        // well.
        QAction* command = main.mnuPopupSys->findChild<QAction*>(entry);
        QVERIFY(command && command->isEnabled());
        // Whatever signing in sent is dropped here, so the later check for no statements speaks of
        // the command alone.
        gateway.ClearRequests();
        QDialog modal;
        bool broughtBack = false;
        // Runs inside modal.exec(). Results are kept in a variable and checked afterwards, since a
        // failing QVERIFY would return from the lambda before reject() and leave exec() waiting
        // without end.
        QTimer::singleShot(0, &modal, [&] {
            modal.showMinimized();
            command->trigger();
            broughtBack = !modal.isMinimized() && QApplication::activeModalWidget() == &modal;
            modal.reject();
        });
        modal.exec();
        QVERIFY(broughtBack);
        // From here on each check rules out the effect of some command in the table: still signed
        // in, program not ending, no window opened, nothing sent to the server.
        QVERIFY(QVMain::ActiveUser().ValidUser());
        QVERIFY(!QVMain::DataAccess().ExitingProgram);
        QVERIFY(frmQVMain::IfLoaded() && !frmQVCalendar::IsLoaded() && !frmQVStatus::IsLoaded());
        // Accepts a null pointer, for a form that is not loaded, and a loaded but hidden form;
        // only a visible window counts as opened.
        const auto shown = [](QWidget* window) { return window && window->isVisible(); };
        QVERIFY(!shown(frmQVLogin::IfLoaded()) && !shown(frmQVSettings::IfLoaded()));
        QVERIFY(gateway.Statements().isEmpty());

        // Sign-out stands for the rest in showing that a command works again once the modal window
        // has closed.
        if (entry == QLatin1String("mnuSignOut")) {
            command->trigger();
            QVERIFY(!QVMain::ActiveUser().ValidUser());
        }
        QVMain::ActiveUser().SetSignedOut();
        // Taken out again so that the next row starts without this status and can add it under the
        // same key.
        modQVMain::colAvailableStatuses().Remove(out->Key());
    }
};

// Supplies main() with a QApplication, which must exist before the forms, menus and dialogs used
// above can be created.
QTEST_MAIN(tst_TrayMenu)
#include "tst_traymenu.moc"
