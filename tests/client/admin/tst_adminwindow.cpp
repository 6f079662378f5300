// The administration window and its Users tab against a recording gateway double: the opening
// modes, the tab and close locks, the list and its statements, the memberships, add, edit,
// disable and enable.

#include "AdminFixture.h"
#include "DesktopRequests.h"
#include "QVCheckBox.h"
#include "QVCheckList.h"
#include "QVImportRequests.h"
#include "QVIndexTab.h"
#include "QVReportList.h"
#include "Screens.h"
#include "Twips.h"
#include "WhenShown.h"
#include "WindowFlags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// Drives the real administration window through its controls and judges it by what leaves it: the
// statements that fx.Sent returns for a given beginning, and the message boxes gathered in
// fx.boxes. Both records grow from the moment the window opens, and opening already sends the list
// and membership statements, so a test that cares about a later step clears them first. Rights,
// settings and prepared answers have to be in place before the window is shown, because the load
// runs inside show(). Init and cleanup run around each test and each data row, so no window is
// carried from one to the next.
class tst_AdminWindow : public QObject
{
    Q_OBJECT

    AdminFixture fx;

    // The load runs within show(), so the list is filled and its first row selected when this
    // returns. Whatever the load should see, such as rights, settings and answers, must be set
    // before the call.
    static frmQVAdmin& Open()
    {
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        return admin;
    }

    // One flag for each tab in tab order, so a single comparison checks the whole lock pattern:
    // {false, false, false, false, true, false} means that the fifth tab alone can be reached.
    static QList<bool> TabsEnabled(const frmQVAdmin& admin)
    {
        QList<bool> enabled;
        for (int tab = 0; tab < admin.ROZAdmin->TabCount(); ++tab)
            enabled << admin.ROZAdmin->TabEnabled(tab);
        return enabled;
    }

    // Texts in the order the boxes appeared, without titles. Comparing the whole list also proves
    // that no further box came up; a title is checked through fx.boxes itself.
    QStringList Prompts() const
    {
        QStringList prompts;
        for (const dialogs::BoxRequest& box : fx.boxes)
            prompts << box.prompt;
        return prompts;
    }

    // Compares the first column, which holds the last name, and gives the first match or -1 when
    // no row has it.
    static int RowOf(const frmQVAdmin& admin, const QString& lastName)
    {
        for (int row = 0; row < admin.lsvUsers->RowCount(); ++row)
            if (admin.lsvUsers->Text(row) == lastName)
                return row;
        return -1;
    }

    // Calls the click handler itself after moving the highlight, so the panel and the three tick
    // lists are filled as after a user's click. The name must be in the list: RowOf's -1 would be
    // passed straight on.
    static void Select(frmQVAdmin& admin, const QString& lastName)
    {
        const int row = RowOf(admin, lastName);
        admin.lsvUsers->SetSelectedRow(row);
        admin.lsvUsers_ItemClick(row);
    }

    // The result goes by position, not by name, so what it means depends on the order in which the
    // server's answer filled the list.
    static QList<bool> Ticks(const QVCheckList* list)
    {
        QList<bool> ticks;
        for (int i = 0; i < list->count(); ++i)
            ticks << list->Selected(i);
        return ticks;
    }

private slots:
    // A failure here makes Qt Test skip the tests, as none of them can do without the gateway
    // double.
    void initTestCase() { QVERIFY(fx.Start()); }
    // Runs before the test body, so a test that needs other rights calls fx.Reset a second time,
    // before it opens the window.
    void init() { fx.Reset(); }
    // Qt Test calls this after a failed test too, so a window left open by an early return does
    // not reach the next one.
    void cleanup() { AdminFixture::Unload(); }

    void opensOnTheUserListForAnAdministrator()
    {
        frmQVAdmin& admin = Open();
        QCOMPARE(admin.windowTitle(), QString("Quorvane Administration"));
        QCOMPARE(admin.size(), QSize(TwipsToPixels(11055), TwipsToPixels(7650)));
        QCOMPARE(admin.ROZAdmin->Caption(),
                 QString("   Users   | Manage Groups / Locations | Status Management | Company "
                         "Settings | My Customers | Resources "));
        QCOMPARE(TabsEnabled(admin), QList<bool>(6, true));
        // A plain listing sends -1 as the contact and no name. A search sends NULL and the name
        // instead, and the single user mode sends that user's contact number.
        QCOMPARE(fx.Sent("EXEC qv_GetUserList"),
                 QStringList{"EXEC qv_GetUserList @OrgSys = 3, @ContactSys = -1, @SearchName = "
                             "NULL, @CurrentValue = 1, @blnGuest = 0"});
        QVReportList* list = admin.lsvUsers;
        QCOMPARE(list->RowCount(), 3);
        QCOMPARE(list->columnCount(), 27);
        QCOMPARE(list->ColumnWidthTwips(0), 1200);
        QCOMPARE(list->ColumnWidthTwips(list->ColumnIndex("keyext")), 540);
        for (const char* hidden : {"keypassword", "keyenabled", "keycontactsys", "keyshowhomeinfo",
                                   "keymobilecarriersys"})
            QVERIFY2(list->header()->isSectionHidden(list->ColumnIndex(hidden)), hidden);
        // Row 1 is Cole, the one disabled user: the 0 in the row goes with the ghosted look
        // checked next.
        QCOMPARE(list->SubItem(1, 4), QString("0"));
        QCOMPARE((QList<bool>{list->Ghosted(0), list->Ghosted(1), list->Ghosted(2)}),
                 (QList<bool>{false, true, false}));
        QCOMPARE(admin.lblUserCount->text(), QString("3 Users"));
        QCOMPARE(admin.lstGroups->count(), 2);

        // The first row, the administrator's own: ticks from the server, no self-disable.
        QCOMPARE(list->SelectedRow(), 0);
        QCOMPARE(fx.Sent("EXEC qv_GetContactGroups"), QStringList{"EXEC qv_GetContactGroups 12"});
        QCOMPARE(fx.Sent("EXEC qv_GetUserSecurityGroups"),
                 QStringList{"EXEC qv_GetUserSecurityGroups 45,12,3"});
        // Ticks are matched by position: {false, true} is the second location, Denver, while the
        // security groups have the administrators in first place.
        QCOMPARE(Ticks(admin.lstLocations), (QList<bool>{false, true}));
        QCOMPARE(Ticks(admin.lstGroups), (QList<bool>{false, true}));
        QCOMPARE(Ticks(admin.lstSecurityGroups), (QList<bool>{true, false, false}));
        QVERIFY(!admin.cmdDisableUser->isEnabled());
        QVERIFY(!admin.chkUserEnabled->isEnabled());
        QCOMPARE(admin.txtUserName->text(), QString("abecker"));
        QVERIFY(admin.txtPassword->text().isEmpty());
        QCOMPARE(admin.cboMobileCarrier->currentText(), QString("Sprint"));
        QVERIFY(admin.txtStaticComment->isEnabled());
        // Both buttons need settings made before opening. The two tests after this one switch
        // Intranet on to see them, the console button with a second right as well.
        QVERIFY(!admin.cmdTarquelAdmin->isVisible());
        QVERIFY(!admin.cmdExcelImport->isVisible());
        // Program ticks reach no membership procedure.
        QVERIFY(fx.Sent("EXEC qv_ContactGroups").isEmpty());
        // Sent goes by the beginning of a statement, so the name without Add or Remove covers both
        // procedures.
        QVERIFY(fx.Sent("EXEC qv_UserSecurityGroups").isEmpty());
        QVERIFY(fx.Sent("UPDATE").isEmpty());
        QVERIFY(SaveScreen(admin, "admin-users"));

        // Another user's row lifts the lock on the button and the check box, and because Cole is
        // disabled the same button now offers the opposite action.
        Select(admin, "Cole");
        QVERIFY(admin.cmdDisableUser->isEnabled());
        QCOMPARE(admin.cmdDisableUser->text(), QString("&Enable"));
        QVERIFY(admin.chkUserEnabled->isEnabled());
        QCOMPARE(admin.chkUserEnabled->Value(), 0);
    }

    // The right counts twice: once on opening, to show the button, and again at the click.
    // Checking visibility alone would miss a right lost in between.
    void consoleButtonAsksItsRightAgain()
    {
        fx.Reset({rights::Administrator, rights::MasterAdministrator});
        QVMain::Settings().Intranet = true; // a master administrator of one's own server
        int opened = 0;
        const std::function<void()> before = frmQVAdmin::ConsoleOpener();
        // ConsoleOpener hands out a reference to the function that the button calls, so assigning
        // to it replaces the console with a counter.
        frmQVAdmin::ConsoleOpener() = [&opened] { ++opened; };
        frmQVAdmin& admin = Open();
        QVERIFY(admin.cmdTarquelAdmin->isVisible());
        admin.cmdTarquelAdmin->click();
        QCOMPARE(opened, 1);
        // The right taken away while the window is open: the button opens nothing.
        QVMain::ActiveUser().SetRights({rights::Administrator});
        // The count staying at 1 shows that the click goes by the rights of the moment and not by
        // those the window was opened with.
        admin.cmdTarquelAdmin->click();
        QCOMPARE(opened, 1);
        frmQVAdmin::ConsoleOpener() = before;
    }

    // The wizard closed, the list is shown afresh (which selects its first row and gives the
    // list the focus) and the keys are back on the button that opened it.
    void theImportWizardGivesTheKeysBackToItsButton()
    {
        // Must precede Open, as the import button is hidden without it.
        QVMain::Settings().Intranet = true;
        // Counts the calls and returns at once, which the window takes for a wizard opened and
        // closed again.
        struct Wizard : QVImportRequests {
            void ShowUserImport(QWidget*, qint32) override { ++shown; }
            int shown = 0;
        } wizard;
        QVImportRequests::Install(&wizard);
        // Install was given a pointer to a local object. The guard withdraws it on every way out,
        // including the early return of a failed check.
        const auto uninstall = qScopeGuard([] { QVImportRequests::Install(nullptr); });
        frmQVAdmin& admin = Open();
        // Qt reports a focus widget only for the active window, so without this wait the last
        // comparison could not hold.
        admin.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&admin));
        QVERIFY(admin.cmdExcelImport->isVisible());
        admin.cmdExcelImport->setFocus(Qt::TabFocusReason);
        // Opening has already listed the users, so the reload after the wizard is measured against
        // this count.
        const int lists = fx.Sent("EXEC qv_GetUserList").size();
        // The space key and not click(), so that the button is worked from the keyboard and the
        // focus has somewhere to return to.
        QTest::keyClick(admin.cmdExcelImport, Qt::Key_Space);
        QCOMPARE(wizard.shown, 1);
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), lists + 1);
        QCOMPARE(QApplication::focusWidget(), admin.cmdExcelImport);
    }

    // Lacking the right locks the tab strip but does not empty the window: the Users panel still
    // shows its three rows and Close works, so the user is not shut in.
    void aNonAdministratorGetsNoTabs()
    {
        fx.Reset({});
        frmQVAdmin& admin = Open();
        QCOMPARE(TabsEnabled(admin), QList<bool>(6, false));
        QVERIFY(admin.fmeUsersTab->isVisible());
        QCOMPARE(admin.lsvUsers->RowCount(), 3);
        QVERIFY(admin.cmdClose->isEnabled());
        QVERIFY(!admin.txtStaticComment->isEnabled());
        QVERIFY(SaveScreen(admin, "admin-users-nonadministrator"));
    }

    // The mode is chosen by two fields set on the window before it is shown. The load then asks
    // for that one contact and goes straight to the edit panel, with the tabs locked.
    void editOneUserOpensItsPanel()
    {
        fx.Reset({});
        // The values are last name, first name, user name, user number and contact number, so Cole
        // is user 46 and contact 13.
        fx.Answer("EXEC qv_GetUserList ", UserList({{"Cole", "Ben", "bcole", 46, 13}}));
        // Not Open(), because the fields have to be set between fetching the window and showing
        // it; the load reads them.
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.blnEditSpecificUser = true;
        admin.lngContactSys = 13;
        admin.show();
        QCOMPARE(fx.Sent("EXEC qv_GetUserList"),
                 QStringList{"EXEC qv_GetUserList @OrgSys = 3, @ContactSys = 13, @SearchName = "
                             "NULL, @CurrentValue = 1, @blnGuest = 0"});
        QVERIFY(admin.fmeUserEdit->isVisible());
        QVERIFY(!admin.fmeUsersTab->isVisible());
        QCOMPARE(admin.cmdEditUser->text(), QString("&Update"));
        QCOMPARE(admin.txtUserName->text(), QString("bcole"));
        QCOMPARE(TabsEnabled(admin), QList<bool>(6, false));
        // Close stays usable although the edit panel is open. In this mode there is no list to go
        // back to, unlike an edit begun from the list, which locks it.
        QVERIFY(admin.cmdClose->isEnabled());
        QVERIFY(desktop::CloseButtonEnabled(&admin));
        QVERIFY(SaveScreen(admin, "admin-edit-one-user"));

        // Saved by a user without the administrator right: the window closes.
        admin.txtTitle->setText("Lead");
        // The button already reads Update, so one click saves, where an edit begun from the list
        // takes two.
        admin.cmdEditUser->click();
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 1);
        QVERIFY(Prompts().contains("User Information updated successfully!"));
        QVERIFY(!admin.isVisible());
    }

    // Contact 0 counts as no user chosen: one message, no statement for the list, and the window
    // goes.
    void editOneUserWithoutAContactIsRefused()
    {
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.blnEditSpecificUser = true;
        admin.lngContactSys = 0;
        admin.show();
        QCOMPARE(Prompts(), QStringList{"Sorry, no user was chosen to edit."});
        QVERIFY(fx.Sent("EXEC qv_GetUserList").isEmpty());
        // QTRY_VERIFY runs the event loop while it waits, so the test holds even if the window
        // goes only after show() has returned.
        QTRY_VERIFY(!admin.isVisible());
    }

    // This way in leaves only the My Customers tab open to somebody without the right, and the
    // window remembers how it was opened in blnOpenedForCustomers.
    void myCustomersConfinesANonAdministrator()
    {
        fx.Reset({});
        frmQVAdmin::Form().LoadCustomerManagementTab();
        // Fetched again through IfLoaded, which does not hide a missing window the way Form could
        // by making one.
        frmQVAdmin& admin = *frmQVAdmin::IfLoaded();
        QVERIFY(admin.isVisible());
        QCOMPARE(admin.ROZAdmin->CurrTab(), int(frmQVAdmin::CustomersTab));
        QCOMPARE(TabsEnabled(admin), (QList<bool>{false, false, false, false, true, false}));
        QVERIFY(admin.blnOpenedForCustomers);
        // The load ran first, Users tab included.
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), 1);
        QVERIFY(SaveScreen(admin, "admin-my-customers"));
    }

    // LoadResourceManagementTab returns only once the window is closed, so the checks must be
    // handed over beforehand and run while the call is still waiting.
    void resourcesHoldsItsCallerUntilClosed()
    {
        bool checked = false;
        WhenShown<frmQVAdmin>([&](frmQVAdmin& admin) {
            QCOMPARE(admin.ROZAdmin->CurrTab(), int(frmQVAdmin::ResourcesTab));
            QCOMPARE(TabsEnabled(admin), (QList<bool>{false, false, false, false, false, true}));
            QCOMPARE(FormTag(&admin), QString("MODAL"));
            QVERIFY(admin.isModal());
            QVERIFY(SaveScreen(admin, "admin-resources"));
            // Set after the checks, because a failed one returns from the lambda early. The final
            // QVERIFY then fails both for that and for a window that never appeared.
            checked = true;
            admin.cmdClose->click();
        });
        frmQVAdmin::Form().LoadResourceManagementTab();
        QVERIFY(checked);
    }

    // The mode fields belong to one life of the window. If they outlasted an unload, the next
    // plain opening would come up confined to customers or to one contact.
    void reopeningStartsAfresh()
    {
        frmQVAdmin::Form().LoadCustomerManagementTab();
        QVERIFY(frmQVAdmin::IfLoaded()->close());
        AdminFixture::Unload();
        // Drops the statements of the first opening, so the single list request counted below
        // belongs to the second.
        fx.gateway.ClearRequests();
        // Closed after a My Customers opening, opened from the tray: the users are listed.
        frmQVAdmin& admin = Open();
        QVERIFY(!admin.blnOpenedForCustomers);
        QVERIFY(!admin.blnEditSpecificUser);
        QCOMPARE(admin.lngContactSys, 0);
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), 1);
        QCOMPARE(admin.lsvUsers->RowCount(), 3);
    }

    // A window closed in the middle of its own load must live until the load is done, since the
    // code waiting for the answer still uses it. It hides at once and is unloaded afterwards.
    void closedWhileItsListIsAwaitedGoesOnceTheAnswerIsIn()
    {
        // The close at 100 ms falls well inside this 300 ms wait for an answer.
        fx.answerDelayMs = 300;
        // Started before Open, which does not return until the answer has come. The timer can fire
        // because events are handled during that wait.
        QTimer::singleShot(100, [] {
            if (frmQVAdmin* admin = frmQVAdmin::IfLoaded())
                admin->close();
        });
        frmQVAdmin& admin = Open();
        // The list's answer came after the close; the window took it and goes afterwards.
        QVERIFY(!admin.isVisible());
        QCOMPARE(admin.lsvUsers->RowCount(), 3);
        // Unloading follows from the event loop, so it is waited for and not expected at once.
        QTRY_VERIFY(!frmQVAdmin::IsLoaded());
    }

    // Refusal takes all three conditions together: the administrator right, a connection and an
    // open edit. The first row has them all, and each other row drops one of them and expects the
    // window to close.
    void closeIsRefusedWhileAnEditIsOpen_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("editOpen");
        QTest::addColumn<bool>("refused");
        QTest::newRow("administrator adding, online") << true << true << true << true;
        QTest::newRow("administrator adding, offline") << true << false << true << false;
        QTest::newRow("non-administrator adding") << false << true << true << false;
        QTest::newRow("administrator on the list") << true << true << false << false;
    }
    void closeIsRefusedWhileAnEditIsOpen()
    {
        QFETCH(bool, administrator);
        QFETCH(bool, online);
        QFETCH(bool, editOpen);
        QFETCH(bool, refused);
        if (!administrator)
            fx.Reset({});
        frmQVAdmin& admin = Open();
        if (editOpen) {
            admin.cmdNewUser->click();
            // Both ways for the user to close are locked in every row with an open edit, even
            // where close() succeeds below, because close() does not pass through the buttons.
            QVERIFY(!admin.cmdClose->isEnabled());
            QVERIFY(!desktop::CloseButtonEnabled(&admin));
        }
        // Changed only now, so that the window loads and opens its panel alike in every row and
        // the close alone meets the lost connection.
        QVMain::DataAccess().ConnectionEnabled = online;
        fx.boxes.clear();
        // QWidget::close returns false when the window turns the close event down, so the result
        // is the reverse of refused.
        QCOMPARE(admin.close(), !refused);
        QCOMPARE(admin.isVisible(), refused);
        QCOMPARE(Prompts(), refused ? QStringList{"Sorry, you must save or cancel before you can "
                                                  "close the Administrator."}
                                    : QStringList{});
        // Reading the first box is sound here because the comparison before it has proved that
        // there is exactly one.
        if (refused)
            QCOMPARE(fx.boxes[0].title, QString("Save or Cancel Before Closing the Administrator"));
    }

    void closeIsRefusedOffTheUsersTabWhileCloseIsLocked()
    {
        frmQVAdmin& admin = Open();
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::CompanyTab);
        admin.TabStatus(false, true);
        // No edit panel is open and another tab is in front, so the refusal can come only from the
        // lock set by TabStatus.
        QVERIFY(!admin.close());
        admin.TabStatus(true, true);
        QVERIFY(admin.close());
    }

    // TabStatus works on several things together: the tabs, the window's own close button and the
    // button that Escape presses. Each is checked locked and then unlocked.
    void tabStatusLocksTabsCloseAndEscape()
    {
        // Gives the unlocking something to respect: the fifth tab is off from the start and must
        // stay off when TabStatus frees the others.
        QVMain::Settings().DisableMyCustomers = true;
        frmQVAdmin& admin = Open();
        QCOMPARE(TabsEnabled(admin), (QList<bool>{true, true, true, true, false, true}));
        QCOMPARE(admin.CancelButton(), admin.cmdClose);
        admin.TabStatus(false, true);
        QCOMPARE(TabsEnabled(admin), QList<bool>(6, false));
        // While locked there is no cancel button, so Escape has nothing to press and the window
        // stays.
        QVERIFY(!admin.CancelButton());
        QVERIFY(admin.txtStaticComment->isEnabled());
        QTest::keyClick(&admin, Qt::Key_Escape);
        QVERIFY(admin.isVisible());
        admin.TabStatus(true, true);
        // Unlocking applies the setting again and does not simply enable all six tabs.
        QVERIFY(!admin.ROZAdmin->TabEnabled(frmQVAdmin::CustomersTab));
        QVERIFY(desktop::CloseButtonEnabled(&admin));
        QTest::keyClick(&admin, Qt::Key_Escape);
        QVERIFY(!admin.isVisible());
    }

    // Either the administrator right or the receptionist setting opens the comment box. With no
    // rights given, the setting alone decides here.
    void staticCommentFollowsTheRightOrTheSetting()
    {
        fx.Reset({});
        QVMain::Settings().AllowReceptionistCommentEdit = true;
        frmQVAdmin& admin = Open();
        QVERIFY(admin.txtStaticComment->isEnabled());
        QVMain::Settings().AllowReceptionistCommentEdit = false;
        // The setting is read again at each TabStatus call, so a change takes effect without
        // reopening the window.
        admin.TabStatus(true, false);
        QVERIFY(!admin.txtStaticComment->isEnabled());
    }

    // One listing comes from opening and one from the return to Users; leaving for the other tab
    // adds none.
    void everySwitchToUsersReloadsTheList()
    {
        frmQVAdmin& admin = Open();
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::GroupsLocationsTab);
        admin.ROZAdmin->SetCurrTab(frmQVAdmin::UsersTab);
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), 2);
    }

    // The search and the filters treat the text differently. A search strips the outer blanks and
    // also % and *, while the check boxes reload with the trimmed text and leave those characters
    // in.
    void searchAndFilters()
    {
        frmQVAdmin& admin = Open();
        fx.gateway.ClearRequests();
        // Nothing is left of a lone * once it is stripped, so no statement goes out and the rows
        // stay as they were.
        admin.txtSearch->setText("*");
        admin.cmdSearch->click();
        QVERIFY(fx.Sent("EXEC qv_GetUserList").isEmpty());
        QCOMPARE(admin.lsvUsers->RowCount(), 3);

        // Becomes 'abc' for the search started by Return, but 'ab%c*' in the two reloads that the
        // check boxes cause.
        admin.txtSearch->setText("  ab%c*  ");
        QTest::keyClick(admin.txtSearch, Qt::Key_Return);
        admin.chkShowDisabledUsers->click();
        admin.chkShowGuests->click();
        admin.cmdShowAll->click();
        // The filters add up: showing disabled users turns @CurrentValue from 1 to 0, showing
        // guests turns @blnGuest from 0 to 1, and Show All drops the name but keeps both filters.
        QCOMPARE(fx.Sent("EXEC qv_GetUserList"),
                 (QStringList{"EXEC qv_GetUserList @OrgSys = 3, @ContactSys = NULL, @SearchName "
                              "= 'abc', @CurrentValue = 1, @blnGuest = 0",
                              "EXEC qv_GetUserList @OrgSys = 3, @ContactSys = NULL, @SearchName "
                              "= 'ab%c*', @CurrentValue = 0, @blnGuest = 0",
                              "EXEC qv_GetUserList @OrgSys = 3, @ContactSys = NULL, @SearchName "
                              "= 'ab%c*', @CurrentValue = 0, @blnGuest = 1",
                              "EXEC qv_GetUserList @OrgSys = 3, @ContactSys = -1, @SearchName = "
                              "NULL, @CurrentValue = 0, @blnGuest = 1"}));
        QVERIFY(admin.txtSearch->text().isEmpty());

        fx.Answer("EXEC qv_GetUserList ", UserList({{"Cole", "Ben", "bcole", 46, 13}}));
        admin.cmdShowAll->click();
        // The caption is the row count followed by a fixed word, so one user still reads "1
        // Users".
        QCOMPARE(admin.lblUserCount->text(), QString("1 Users"));
        fx.Answer("EXEC qv_GetUserList ", UserList({}));
        admin.cmdShowAll->click();
        QCOMPARE(admin.lblUserCount->text(), QString("0 Users"));
    }

    // The list does ask whether a row may be renamed, and the window says no. Counting the
    // question proves that F2 reached the list and was not merely ignored.
    void rowsCannotBeRenamedInPlace()
    {
        frmQVAdmin& admin = Open();
        int asked = 0;
        connect(admin.lsvUsers, &QVReportList::BeforeLabelEdit, this, [&] { ++asked; });
        QTest::keyClick(admin.lsvUsers, Qt::Key_F2);
        QCOMPARE(asked, 1);
        // An editor in the row would be a line edit below the list, so finding none means that
        // none was opened.
        QVERIFY(!admin.lsvUsers->findChild<QLineEdit*>());
        QCOMPARE(admin.lsvUsers->Text(0), QString("Becker"));
    }

    // A tick changed outside a program refill counts as the user's own and is sent at once. Each
    // of the three lists is tried, then the one change that is refused.
    void ticksChangeMembershipsOnTheServer()
    {
        frmQVAdmin& admin = Open();
        fx.gateway.ClearRequests();
        admin.lstGroups->SetSelected(0, true); // Sales, as a click ticks it
        // The values are contact 12, group 21, user 45 and organization 3.
        QCOMPARE(fx.Sent("EXEC qv_ContactGroups"),
                 QStringList{"EXEC qv_ContactGroupsAdd 12,21,45,3"});
        // The refresh re-reads the server's ticks, and those program ticks send nothing more.
        QCOMPARE(Ticks(admin.lstGroups), (QList<bool>{false, true}));
        // One change brings one refresh. Sales is unticked again because the double's answer stays
        // the same whatever was added.
        QCOMPARE(fx.Sent("EXEC qv_GetContactGroups").size(), 1);

        fx.gateway.ClearRequests();
        // A contact holds a single location number, so clearing the tick writes NULL and ticking
        // another place writes its number, with one UPDATE for each.
        admin.lstLocations->SetSelected(1, false); // Denver cleared
        admin.lstLocations->SetSelected(0, true);  // Chicago ticked
        QCOMPARE(fx.Sent("UPDATE"),
                 (QStringList{"UPDATE Contacts SET OrganizationLocationSys = NULL WHERE "
                              "OrganizationSys = 3 AND ContactSys = 12",
                              "UPDATE Contacts SET OrganizationLocationSys = 31 WHERE "
                              "OrganizationSys = 3 AND ContactSys = 12"}));

        // Nobody takes himself out of the administrators.
        fx.gateway.ClearRequests();
        admin.lstSecurityGroups->SetSelected(0, false);
        QCOMPARE(Prompts(), QStringList{"Sorry, you cannot remove yourself from the "
                                        "Administrator Security Group."});
        QCOMPARE(fx.boxes[0].title, QString("Illegal Operation"));
        QVERIFY(fx.Sent("EXEC qv_UserSecurityGroups").isEmpty());
        // The refused change is also undone on the screen, so the list goes on showing what the
        // server holds.
        QVERIFY(admin.lstSecurityGroups->Selected(0));

        // The same tick is allowed on somebody else's row: the refusal hangs on the user being
        // oneself, not on the group.
        Select(admin, "Cole");
        fx.gateway.ClearRequests();
        admin.lstSecurityGroups->SetSelected(0, false);
        admin.lstSecurityGroups->SetSelected(2, true);
        // User 46 and contact 13 are Cole's, and 45 is the administrator making the change.
        QCOMPARE(fx.Sent("EXEC qv_UserSecurityGroups"),
                 (QStringList{"EXEC qv_UserSecurityGroupsRemove 46,10000000,13,45,3",
                              "EXEC qv_UserSecurityGroupsAdd 46,10000016,13,45,3"}));
        // Were this flag left set, later clicks would be taken for program ticks and never be
        // sent.
        QVERIFY(!admin.blnSkipItemCheck);
    }

    // Every reload highlights a row again: the panel ticks that user's memberships (the reloads
    // after an add and after a disable refill the groups once more), and no refill sends a
    // membership change.
    void aReloadTicksTheHighlightedUsersMemberships()
    {
        fx.Answer("EXEC qv_GetOrganizationGroups ",
                  Rows({"Name", "GroupSys"}, {{"Management", 20}, {"Sales", 21}, {"Support", 22}}));
        // Becker is contact 12 and has an answer of his own. The shorter beginning that follows
        // serves contacts 13 and 14, so Cole and Dunn are both in Support only.
        fx.Answer("EXEC qv_GetContactGroups 12", Rows({"GroupName"}, {{"Management"}, {"Sales"}}));
        fx.Answer("EXEC qv_GetContactGroups 1", Rows({"GroupName"}, {{"Support"}}));
        frmQVAdmin& admin = Open();
        // Says yes to the question that the disable step asks.
        fx.answer = [](const dialogs::BoxRequest&) { return int(dialogs::vbYes); };
        // Each entry is one way to cause a reload. The name serves as the failure message, since
        // the loop would not otherwise show which one went wrong.
        const struct {
            const char* name;
            std::function<void()> reload;
        } reloads[] = {
            {"show all", [&] { admin.cmdShowAll_Click(); }},
            {"show disabled users", [&] { admin.chkShowDisabledUsers->click(); }},
            {"tab switch",
             [&] {
                 admin.ROZAdmin->SetCurrTab(frmQVAdmin::GroupsLocationsTab);
                 admin.ROZAdmin->SetCurrTab(frmQVAdmin::UsersTab);
             }},
            {"disable",
             [&] {
                 Select(admin, "Dunn");
                 admin.cmdDisableUser->click();
             }},
            {"add",
             [&] {
                 // The first click only opens the empty panel and turns the button to Add; the
                 // click at the end of this step sends the user.
                 admin.cmdNewUser->click();
                 admin.txtUserName->setText("jdoe");
                 admin.txtPassword->setText("pw1");
                 admin.txtConfirmPassword->setText("pw1");
                 admin.txtFirstName->setText("Jane");
                 admin.txtLastName->setText("Doe");
                 admin.txtEmailAddress->setText("jane@example.com");
                 admin.cmdNewUser->click();
             }},
        };
        for (const auto& r : reloads) {
            // Each round starts with Cole's tick in place, so ticks left over from before the
            // reload would show if Becker's row is highlighted next.
            Select(admin, "Cole");
            QCOMPARE(Ticks(admin.lstGroups), (QList<bool>{false, false, true}));
            fx.gateway.ClearRequests();
            r.reload();
            QVERIFY2(!fx.Sent("EXEC qv_GetUserList").isEmpty(), r.name);
            // Which row is highlighted is left open. The expected name and ticks are worked out
            // from whichever row it is.
            const int row = admin.lsvUsers->SelectedRow();
            QVERIFY2(row >= 0, r.name);
            // Column 2 holds the user name, so this proves that the panel belongs to the
            // highlighted row and not to the one before.
            QCOMPARE(admin.txtUserName->text(), admin.lsvUsers->SubItem(row, 2));
            QVERIFY2(Ticks(admin.lstGroups) == (row == RowOf(admin, "Becker")
                                                    ? QList<bool>{true, true, false}
                                                    : QList<bool>{false, false, true}),
                     r.name);
            QVERIFY2(fx.Sent("EXEC qv_ContactGroups").isEmpty(), r.name);
            QVERIFY2(fx.Sent("EXEC qv_UserSecurityGroups").isEmpty(), r.name);
            QVERIFY2(fx.Sent("UPDATE").isEmpty(), r.name);
            QVERIFY(!admin.blnSkipItemCheck);
        }
        // The user's own tick afterwards is one change, sent once.
        Select(admin, "Becker");
        fx.gateway.ClearRequests();
        // Support, group 22, is the one group that Becker lacks, so the tick is a real change.
        admin.lstGroups->SetSelected(2, true);
        QCOMPARE(fx.Sent("EXEC qv_ContactGroups"),
                 QStringList{"EXEC qv_ContactGroupsAdd 12,22,45,3"});
    }

    void addsAUser_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("not stored") << false;
    }
    // One button does both halves: New opens an empty panel, and the same button, now Add, checks
    // and sends it. The two rows differ only in whether the server reports a stored user.
    void addsAUser()
    {
        QFETCH(bool, stored);
        // An answer without a row means that no user number came back, which the window takes as
        // not stored.
        if (!stored)
            fx.Answer("EXEC qv_InsertUpdateUser ", Rows({"UserSys"}, {}));
        frmQVAdmin& admin = Open();
        admin.cmdNewUser->click();
        QCOMPARE(admin.cmdNewUser->text(), QString("&Add"));
        QVERIFY(admin.cmdNewUser->isVisible());
        QVERIFY(!admin.cmdEditUser->isEnabled());
        QVERIFY(admin.txtUserName->text().isEmpty());
        // A new user starts out enabled, whatever the row selected before was.
        QCOMPARE(admin.chkUserEnabled->Value(), 1);
        QCOMPARE(admin.cboMobileCarrier->currentText(), QString("Sprint"));
        QCOMPARE(TabsEnabled(admin), QList<bool>(6, false));
        QVERIFY(SaveScreen(admin, "admin-add-user"));

        admin.txtUserName->setText("jdoe");
        admin.txtPassword->setText("pw1");
        admin.txtConfirmPassword->setText("pw1");
        admin.txtFirstName->setText("Jane");
        admin.txtLastName->setText("Doe");
        admin.txtEmailAddress->setText("jane@example.com");
        admin.chkShowHomeInfo->SetValue(1);
        fx.gateway.ClearRequests();
        fx.boxes.clear();
        admin.cmdNewUser->click();
        // The user has no number yet, so NULL stands where an update sends one such as 45, and the
        // ID is empty. The typed password goes along for the comparison.
        QCOMPARE(fx.Sent("EXEC qv_CheckUserExists"),
                 QStringList{"EXEC qv_CheckUserExists 3,'jdoe',NULL,'',TRUE,'pw1'"});
        // NULL in first place makes this an insert. The unused boxes are sent as empty strings,
        // which keeps each value in its position.
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser"),
                 QStringList{"EXEC qv_InsertUpdateUser NULL,'jdoe','pw1',NULL,3,'Jane','Doe','',"
                             "'','','','','jane@example.com','','','','','','','','','','','','',"
                             "'','1',45,0, '1',0, 0"});
        // Success closes the panel, unlocks the tabs and reloads the list. Failure leaves the
        // panel with its entries, so the user can try again without typing them anew.
        if (stored) {
            QCOMPARE(Prompts(), QStringList{"User added successfully!"});
            QCOMPARE(admin.cmdNewUser->text(), QString("&New"));
            QVERIFY(admin.fmeUsersTab->isVisible());
            QCOMPARE(TabsEnabled(admin), QList<bool>(6, true));
            QVERIFY(!fx.Sent("EXEC qv_GetUserList").isEmpty());
        } else {
            QCOMPARE(Prompts(), QStringList{"The user could not be added.\rPlease try again."});
            QCOMPARE(admin.cmdNewUser->text(), QString("&Add"));
            QVERIFY(admin.fmeUserEdit->isVisible());
            QCOMPARE(admin.txtUserName->text(), QString("jdoe"));
        }
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<int>("idTaken");
        QTest::addColumn<int>("nameTaken");
        QTest::addColumn<QString>("prompt");
        // Passwords are compared with case, so "PW1" does not match "pw1". Both taken flags are 0,
        // which leaves the mismatch as the only ground for refusal.
        QTest::newRow("passwords differ by case") << "PW1" << 0 << 0 << "Passwords must match!";
        QTest::newRow("user ID taken")
            << "pw1" << 1 << 0
            << "That UserID already exists.\r\n\r\nPlease enter a unique UserID or leave blank.";
        QTest::newRow("user name taken")
            << "pw1" << 0 << 1
            << "That User Name and Password combination already exists .\r\rPlease enter a "
               "unique User Name or a new Password.";
    }
    // Each refusal gives exactly one message, sends no insert and leaves the panel open with the
    // button still on Add.
    void addRefusals()
    {
        QFETCH(QString, confirm);
        QFETCH(int, idTaken);
        QFETCH(int, nameTaken);
        QFETCH(QString, prompt);
        // The check answers with two separate flags, and each has its own message.
        fx.Answer("EXEC qv_CheckUserExists ",
                  Rows({"UserIDExists", "UserExists"}, {{idTaken, nameTaken}}));
        frmQVAdmin& admin = Open();
        admin.cmdNewUser->click();
        admin.txtUserName->setText("jdoe");
        admin.txtPassword->setText("pw1");
        admin.txtConfirmPassword->setText(confirm);
        admin.txtLastName->setText("Doe");
        admin.txtEmailAddress->setText("jane@example.com");
        admin.cmdNewUser->click();
        QCOMPARE(Prompts(), QStringList{prompt});
        QVERIFY(fx.Sent("EXEC qv_InsertUpdateUser").isEmpty());
        QCOMPARE(admin.cmdNewUser->text(), QString("&Add"));
        QVERIFY(admin.fmeUserEdit->isVisible());
    }

    // The guest flag sent must come from the user's own row and not from the Show Guests box. Each
    // row sets the two against each other: a guest with the box off must send '1', a staff member
    // with it on '0'.
    void updatesAUserWithItsOwnGuestFlag_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<bool>("showGuests");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("tail");
        QTest::newRow("guest, guests hidden")
            << "Dunn" << false << "EXEC qv_CheckUserExists 3,'cdunn',47,'IDcdunn','FALSE',''"
            << "'1', NULL, NULL, 2";
        QTest::newRow("staff, guests shown")
            << "Becker" << true << "EXEC qv_CheckUserExists 3,'abecker',45,'IDabecker','FALSE',''"
            << "'0', NULL, NULL, 2";
    }
    void updatesAUserWithItsOwnGuestFlag()
    {
        QFETCH(QString, lastName);
        QFETCH(bool, showGuests);
        QFETCH(QString, check);
        QFETCH(QString, tail);
        frmQVAdmin& admin = Open();
        // Done before the selection, because the click reloads the list and highlights a row anew.
        if (showGuests)
            admin.chkShowGuests->click();
        Select(admin, lastName);
        admin.cmdEditUser->click();
        QCOMPARE(admin.cmdEditUser->text(), QString("&Update"));
        QVERIFY(admin.fmeUserEdit->isVisible());
        QVERIFY(!admin.cmdClose->isEnabled());
        fx.gateway.ClearRequests();
        // The second click saves. Clearing in between leaves only its statements to compare.
        admin.cmdEditUser->click();
        QCOMPARE(fx.Sent("EXEC qv_CheckUserExists"), QStringList{check});
        const QStringList update = fx.Sent("EXEC qv_InsertUpdateUser");
        QCOMPARE(update.size(), 1);
        QVERIFY2(update[0].endsWith(tail), qPrintable(update[0]));
        // Both password boxes empty: the password slot is empty and the server keeps it.
        QVERIFY2(
            update[0].contains(QRegularExpression("^EXEC qv_InsertUpdateUser \\d+,'\\w+','',")),
            qPrintable(update[0]));
        QVERIFY(Prompts().contains("User Information updated successfully!"));
        QCOMPARE(admin.cmdEditUser->text(), QString("&Edit"));
        QVERIFY(admin.fmeUsersTab->isVisible());
        QVERIFY(admin.cmdClose->isEnabled());
    }

    // Here the server does answer with a row, but its Success is 0. The window must read the value
    // and not take the mere presence of a row as success.
    void anUpdateTheServerDidNotStoreKeepsThePanelOpen()
    {
        fx.Answer("EXEC qv_InsertUpdateUser ", Rows({"Success"}, {{0}}));
        frmQVAdmin& admin = Open();
        Select(admin, "Dunn");
        admin.cmdEditUser->click();
        admin.cmdEditUser->click();
        QCOMPARE(Prompts(),
                 QStringList{"The user's information could not be updated.\rPlease try again."});
        QCOMPARE(admin.cmdEditUser->text(), QString("&Update"));
        QVERIFY(admin.fmeUserEdit->isVisible());
        QVERIFY(!admin.cmdClose->isEnabled());
    }

    // With Show Guests ticked the e-mail rules are skipped, whichever user is edited; unticked
    // they hold for a guest too.
    void showGuestsSkipsTheEmailRules()
    {
        frmQVAdmin& admin = Open();
        admin.chkShowGuests->setChecked(true);
        Select(admin, "Dunn");
        admin.cmdEditUser->click();
        admin.txtEmailAddress->clear();
        // Goes through with an empty address because the box is ticked. The count of 1 that
        // follows is the mark the two later refusals are held against.
        admin.cmdEditUser->click();
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 1);

        admin.chkShowGuests->setChecked(false);
        // The save before led back to the list, so the user has to be selected and opened for
        // editing again.
        Select(admin, "Dunn");
        admin.cmdEditUser->click();
        admin.txtEmailAddress->clear();
        fx.boxes.clear();
        admin.cmdEditUser->click();
        QCOMPARE(Prompts(), QStringList{"Sorry, the E-mail Address cannot be blank."});
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 1);
        // The refused panel is still open and has to be given up before another row can be edited.
        admin.cmdCancelUser->click();

        Select(admin, "Becker");
        admin.cmdEditUser->click();
        admin.txtEmailAddress->clear();
        fx.boxes.clear();
        admin.cmdEditUser->click();
        QCOMPARE(Prompts(), QStringList{"Sorry, the E-mail Address cannot be blank."});
        QCOMPARE(fx.Sent("EXEC qv_InsertUpdateUser").size(), 1);
    }

    // Giving up an edit fills the panel from the selected row again and returns to the list,
    // without a statement to save anything.
    void cancelRestoresTheRow()
    {
        frmQVAdmin& admin = Open();
        Select(admin, "Dunn");
        admin.cmdEditUser->click();
        admin.txtFirstName->setText("Changed");
        admin.cboMobileCarrier->setCurrentIndex(0);
        // With the panel open, Escape in one of its boxes cancels the edit and not the window,
        // which is why the window is checked as still visible.
        QTest::keyClick(admin.txtUserName, Qt::Key_Escape);
        QCOMPARE(admin.txtFirstName->text(), QString("Cara"));
        QCOMPARE(admin.cboMobileCarrier->currentText(), QString("Sprint"));
        QVERIFY(admin.fmeUsersTab->isVisible());
        QCOMPARE(admin.cmdEditUser->text(), QString("&Edit"));
        QVERIFY(admin.isVisible());
        QVERIFY(fx.Sent("EXEC qv_InsertUpdateUser").isEmpty());

        // An add given up gives the list its Edit back.
        admin.cmdNewUser->click();
        QVERIFY(!admin.cmdEditUser->isEnabled());
        admin.cmdCancelUser->click();
        QVERIFY(admin.fmeUsersTab->isVisible());
        QVERIFY(admin.cmdEditUser->isEnabled());
        QCOMPARE(admin.cmdNewUser->text(), QString("&New"));
    }

    // The same procedure serves both directions: four values disable, and a fifth, 'Enable',
    // enables. Enabling also checks first whether the user name exists, which disabling does not.
    void disablesAndEnables_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("question");
        QTest::newRow("enable")
            << "Cole" << int(dialogs::vbYes)
            << QStringList{"EXEC qv_CheckUserExists 3, 'bcole', 46, 'IDbcole', TRUE, ''",
                           "EXEC qv_UsersRemove 46,13,3,45,'Enable'"}
            << "Are you sure you want to enable bcole?";
        QTest::newRow("disable") << "Dunn" << int(dialogs::vbYes)
                                 << QStringList{"EXEC qv_UsersRemove 47,14,3,45"}
                                 << "Are you sure you want to disable cdunn?";
        QTest::newRow("disable declined") << "Dunn" << int(dialogs::vbNo) << QStringList{}
                                          << "Are you sure you want to disable cdunn?";
    }
    void disablesAndEnables()
    {
        QFETCH(QString, lastName);
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, question);
        frmQVAdmin& admin = Open();
        Select(admin, lastName);
        fx.gateway.ClearRequests();
        fx.answer = [answer](const dialogs::BoxRequest&) { return answer; };
        admin.cmdDisableUser->click();
        // The two lists are joined here with the checks in front, so this proves which statements
        // were sent but not which of the two went first.
        QCOMPARE(fx.Sent("EXEC qv_CheckUserExists") + fx.Sent("EXEC qv_UsersRemove"), sent);
        QCOMPARE(Prompts().value(0), question);
        // The list is read again once after a change and not at all when the question was answered
        // with no.
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), sent.isEmpty() ? 0 : 1);
    }

    // An empty focus value marks the rows in which the text is set whole and the box is then left.
    // The others are typed key by key and must move on at the tenth character.
    void phoneBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focus");
        QTest::newRow("ten digits") << "txtPhone"
                                    << "3125551234"
                                    << "(312) 555-1234"
                                    << "txtExtension";
        // Ten characters but only eight digits: the length moves the focus on, while the text is
        // not a full number and stays as typed.
        QTest::newRow("ten with punctuation stay") << "txtFax"
                                                   << "312-555-12"
                                                   << "312-555-12"
                                                   << "txtPager";
        // Seven digits never reach ten characters, so they are formatted as 555-1234 only when the
        // box is left.
        QTest::newRow("seven on leaving") << "txtPager"
                                          << "5551234"
                                          << "555-1234"
                                          << "";
        // Ten zeros count as no number: the focus moves on as usual and the box is emptied.
        QTest::newRow("zeros empty the box") << "txtHomePhone"
                                             << "0000000000"
                                             << ""
                                             << "txtHomeFax";
        // Set whole, because typing would move the focus away at the tenth digit. Eleven digits
        // match neither length and are left alone.
        QTest::newRow("eleven unchanged") << "txtHomeFax"
                                          << "31255512345"
                                          << "31255512345"
                                          << "";
        QTest::newRow("cell to enabled box") << "txtCell"
                                             << "3125551234"
                                             << "(312) 555-1234"
                                             << "chkUserEnabled";
        // Ten characters in each of the others move the focus on.
        QTest::newRow("fax to pager") << "txtFax"
                                      << "3125551234"
                                      << "(312) 555-1234"
                                      << "txtPager";
        QTest::newRow("pager to cell") << "txtPager"
                                       << "3125551234"
                                       << "(312) 555-1234"
                                       << "txtCell";
        QTest::newRow("home phone to home fax") << "txtHomePhone"
                                                << "3125551234"
                                                << "(312) 555-1234"
                                                << "txtHomeFax";
        QTest::newRow("home fax to home e-mail") << "txtHomeFax"
                                                 << "3125551234"
                                                 << "(312) 555-1234"
                                                 << "txtHomeEmail";
    }
    void phoneBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, focus);
        frmQVAdmin& admin = Open();
        Select(admin, "Cole");
        admin.cmdEditUser->click();
        // The focus checks need an active window, since focusWidget() gives null otherwise.
        QApplication::setActiveWindow(&admin);
        auto* edit = admin.findChild<QLineEdit*>(box);
        edit->clear();
        edit->setFocus();
        if (focus.isEmpty()) {
            // Typed (or pasted) without passing ten characters: formatted on leaving only.
            edit->setText(typed);
            // A key that changes nothing: it shows that the box does not format on just any key
            // while it still has the focus.
            QTest::keyClick(edit, Qt::Key_End);
            QCOMPARE(edit->text(), typed);
            admin.txtTitle->setFocus();
        } else {
            QTest::keyClicks(edit, typed);
            // The tenth key has already moved the focus, so the widget holding it now is the one
            // the row names.
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        QCOMPARE(edit->text(), shown);
    }

    // The window looks for the page on disk before it asks the desktop to open it. A missing page
    // gives a message and no request, an existing one a request and no message.
    void helpOpensItsTopicOrSaysItIsMissing()
    {
        frmQVAdmin& admin = Open();
        QList<QUrl> shown;
        // Stands in for the desktop and records the address, so no browser opens during the test.
        desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
            shown << request.url;
            return QString();
        });
        admin.cmdHelp->click();
        QCOMPARE(Prompts(), QStringList{"The Help has not been installed on this system."});
        QVERIFY(shown.isEmpty());

        const QString folder = QCoreApplication::applicationDirPath() + "/help";
        QVERIFY(QDir().mkpath(folder));
        QFile page(folder + "/Quorvane.html");
        // An empty file is enough, because only its presence is looked at.
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        fx.boxes.clear();
        admin.cmdHelp->click();
        // The folder and the answerer are cleared away before the checks, because a failed check
        // returns at once and would leave the page, and a function using the local list, to later
        // tests.
        QDir(folder).removeRecursively();
        desktop::SetAnswerer({});
        QVERIFY(fx.boxes.isEmpty());
        QCOMPARE(shown.size(), 1);
        // The topic travels as the part of the address after #, so the page opens at this window's
        // section.
        QCOMPARE(shown[0].fragment(), QString("12"));
        QVERIFY(shown[0].toLocalFile().endsWith("/help/Quorvane.html"));
    }
};

// Supplies a main with a QApplication. The include after it is needed because the Q_OBJECT class
// is declared in a source file and its generated code must be compiled here.
QTEST_MAIN(tst_AdminWindow)
#include "tst_adminwindow.moc"
