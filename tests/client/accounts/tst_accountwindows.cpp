// The accounts console, the account editor, the notes control and the note manager against a
// recording gateway double: the modes, the search and the list, the list's keys and menu, the
// deferred openings, the account actions, the e-mails to contacts and to a user, the editor's
// openings, its date typed in the regional short date and close lock, Submit, notes and user
// actions.

#include "AccountRows.h"
#include "AccountsFixture.h"
#include "MailtoCatcher.h"
#include "MenuKey.h"
#include "Pictures.h"
#include "QVAccountNotes.h"
#include "QVDateBox.h"
#include "QVDatePicker.h"
#include "QVIndexTab.h"
#include "QVMultiLineTextBox.h"
#include "SamePicture.h"
#include "Screens.h"
#include "TabWalk.h"
#include "Twips.h"
#include "TypedPicker.h"
#include "VendorMail.h"
#include "WhenShown.h"
#include "ctDropMenu.h"
#include "ctList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

// Drives the account windows through their own handlers and through simulated keys and clicks, and
// compares what they send and show. Most tests start with fx.Reset, which sets the mode and the
// canned answers, then open a window, clear the recorded requests, act, and read fx.Sent for
// statements and fx.Titles for message boxes. The windows are single instances reached through
// Form(), so they have to be unloaded between tests. Menu runners, the default locale and the
// VendorMail texts are global too; a test that changes one puts it back. Modal windows are handled
// by a callback queued before they open.
class tst_AccountWindows : public QObject
{
    Q_OBJECT

    AccountsFixture fx;

    // The console, shown, after its first search (run by Search in hosting-staff mode).
    frmQVTarquelAdmin& OpenConsole(bool search = true)
    {
        // ShowConsole answers whether the console was allowed to open. The answer is dropped here,
        // so a test that depends on a refusal calls ShowConsole itself.
        [[maybe_unused]] const bool shown = frmQVTarquelAdmin::ShowConsole();
        frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
        QCoreApplication::processEvents();
        // Outside hosting mode the console has already searched while opening, so a second search
        // here would double the request and spoil the tests that count them.
        if (search && console.blnTarquel)
            console.cmdSearch_Click();
        return console;
    }

    // Finds the row by the name in column 1 and returns the first match, or -1 when none fits.
    // Looking the row up each time keeps the tests independent of the list's sorting.
    static int RowOf(const frmQVTarquelAdmin& console, const QString& name)
    {
        for (int row = 0; row < console.ctAccountList->RowCount(); ++row)
            if (console.ctAccountList->CellText(row, 1) == name)
                return row;
        return -1;
    }

    // Selects the row without ticking it. The selected row and the ticked rows are two separate
    // states, and many commands depend on both: the number of ticks allows the command, the
    // selected row says which account it acts on.
    static void Current(frmQVTarquelAdmin& console, const QString& name)
    {
        console.ctAccountList->SetSelectedRow(RowOf(console, name));
    }

private slots:
    // Runs once before all tests. The fixed US locale makes dates such as 3/5/2024 come out alike
    // on every machine, and the support address and the four signature lines are the ones the
    // e-mail tests expect in their texts.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(fx.Start());
        VendorMail::SetSupportAddress(QStringLiteral("help@vendor.example"));
        VendorMail::SetSignatureLines({"QUORVANE HOSTING", "Phone: 775-555-0100",
                                       "Fax: 775-555-0101", "www.quorvane.example"});
    }

    // Runs after every test and after every data row, also when one has failed, so no window
    // carries its fields, list or open note into the next.
    void cleanup() { AccountsFixture::Unload(); }

    void consoleModes_data()
    {
        // The two modes differ in three visible ways: the title, three extra columns for hosting
        // staff, and whether opening already runs a search.
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("searchesOnOpen");
        QTest::newRow("intranet master administrator")
            << false << "Master Administrator" << 17 << 1;
        QTest::newRow("vendor organisation") << true << "Tarquel Admin" << 20 << 0;
    }

    void consoleModes()
    {
        QFETCH(bool, hosted);
        QFETCH(QString, caption);
        QFETCH(int, columns);
        QFETCH(int, searchesOnOpen);
        fx.Reset(hosted);
        frmQVTarquelAdmin& console = OpenConsole(false);
        QCOMPARE(console.windowTitle(), caption);
        QCOMPARE(console.ctAccountList->ColumnCount(), columns);
        // The representative filter belongs to hosting mode only, yet its entries are filled in
        // both modes, as the check of item 1 below shows.
        QCOMPARE(console.cboAccountRep->isVisible(), hosted);
        // The statement with NULL as its first argument is the list search. The one that opens a
        // single account has the account number there, so the prefix tells the two apart
        // throughout these tests.
        QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation NULL").size(), searchesOnOpen);
        QCOMPARE(console.cboAccountRep->itemText(1), QStringLiteral("Becker, Anna"));
        QVERIFY(!console.cmdDelete->isEnabled());
        if (hosted) {
            console.cmdSearch_Click();
            QVERIFY(SaveScreen(console, QStringLiteral("frmQVTarquelAdmin")));
            // Its twenty columns scroll sideways: the list widens the window from its design
            // width no further than the screen's width.
            const QRect screen = console.screen()->availableGeometry();
            // The frame's width less the window's own width is the border, added because the frame
            // is what gets measured. A twip is 1/1440 inch, so 12885 twips are 859 pixels at 96
            // dpi. On a screen narrower than the design the design width is still allowed.
            const int designed =
                TwipsToPixels(12885) + console.frameGeometry().width() - console.width();
            QVERIFY2(console.frameGeometry().width() <= std::max(designed, screen.width()),
                     qPrintable(QString::number(console.frameGeometry().width())));
        }
    }

    void aUserWithoutTheRightNeverSeesTheConsole()
    {
        // The user holds only the administrator right, which is not enough. IsLoaded is checked as
        // well, because a refused console must not remain in memory as a hidden instance.
        fx.Reset(true, {rights::Administrator});
        QVERIFY(!frmQVTarquelAdmin::ShowConsole());
        QVERIFY(!frmQVTarquelAdmin::IsLoaded());
        // The right outside the vendor organisation of a hosted installation counts neither.
        fx.Reset(true);
        // Set after Reset, which would otherwise put the active organisation back. The rights stay
        // the full ones, so the refusal can come only from the organisation.
        QVMain::ActiveOrganization().OrganizationSys = 3;
        QVERIFY(!frmQVTarquelAdmin::ShowConsole());
    }

    void searchFillsTheList()
    {
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole(false);
        console.txtOrganizationName->setText(QStringLiteral("O'Hara"));
        // The third entry of the filter stands for representative 13, and that number, not the
        // position, has to arrive as the last argument.
        console.cboAccountRep->setCurrentIndex(2);
        fx.gateway.ClearRequests();
        console.cmdSearch_Click();
        // The whole list of requests is compared, so a search may send this one statement and
        // nothing beside it. The boxes left alone still hold their placeholders and are sent as
        // NULL.
        QCOMPARE(fx.Sent(), QStringList{"EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, 3, "
                                        "NULL, NULL, NULL, 'O''Hara', NULL, NULL, 13"});
        ctList& list = *console.ctAccountList;
        QCOMPARE(list.RowCount(), 5);
        QCOMPARE(console.lblResultsValue->text(), QStringLiteral("5"));
        // Sorted by name; a "|" in a name shifts no cell.
        QCOMPARE(list.CellText(0, 1), QStringLiteral("Acme | Sons"));
        QCOMPARE(list.CellText(0, 4), QStringLiteral("acm@example.com"));
        QCOMPARE(list.CellText(4, 1), QStringLiteral("Zephyr Labs"));
        QCOMPARE(list.RowNote(0), QStringLiteral("DISABLED\rPays late"));
        // Column 6 is empty for the account whose tip says DISABLED and holds an X for the other,
        // so the mark and the tip have to agree.
        QCOMPARE(list.CellText(0, 6), QString());
        QCOMPARE(list.CellText(4, 6), QStringLiteral("X"));
        // CellDisplay gives the text as painted, here the date in the regional short form, whereas
        // CellText above reads the cell's value.
        QCOMPARE(list.CellDisplay(4, 3), QStringLiteral("3/5/2024"));
        // The row number is the account's own number, 57, not its position 4. Commands take the
        // account from it, which is why sorting the list does no harm.
        QCOMPARE(list.RowNumber(4), 57);
        // Clear empties the list and puts the placeholders back without a request.
        fx.gateway.ClearRequests();
        console.cmdClear_Click();
        QCOMPARE(list.RowCount(), 0);
        // Clearing drops the rows but keeps the twenty columns, so the next search fills a list
        // that is already laid out.
        QCOMPARE(list.ColumnCount(), 20);
        QCOMPARE(console.txtOrganizationName->text(), QStringLiteral("Organization Name Search"));
        QCOMPARE(console.lblResultsValue->text(), QString());
        QVERIFY(fx.Sent().isEmpty());
    }

    // Enter on a focused button is its own click, never Search's (the default): Close closes
    // the console, Clear sends no request; Enter in a search box or in the representative
    // filter (whose type-ahead drops every key it cannot match) runs Search.
    void enterOnTheConsole_data()
    {
        // The focus column holds an object name, looked up later with findChild. The other two say
        // whether a list search must have been sent and whether the console must still be open
        // after Enter.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<bool>("open");
        QTest::newRow("Close") << "cmdClose" << false << false;
        QTest::newRow("Clear") << "cmdClear" << false << true;
        QTest::newRow("Create New Account") << "cmdCreateNewAccount" << false << true;
        QTest::newRow("organisation box") << "txtOrganizationName" << true << true;
        QTest::newRow("account rep combo") << "cboAccountRep" << true << true;
    }

    void enterOnTheConsole()
    {
        QFETCH(QString, focus);
        QFETCH(bool, searched);
        QFETCH(bool, open);
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole(false);
        console.activateWindow();
        // Key events go by keyboard focus, and a control gets that only in an active window.
        // Without the wait the result would depend on how fast the desktop activates the window.
        QVERIFY(QTest::qWaitForWindowActive(&console));
        auto* control = console.findChild<QWidget*>(focus);
        control->setFocus(Qt::TabFocusReason);
        fx.gateway.ClearRequests();
        // Create New Account opens the editor modally, so the key press below does not return
        // until it closes. The zero timer is queued beforehand and fires inside that inner loop to
        // close the editor; without it the test would hang. IfLoaded gives null when no editor
        // came up.
        if (focus == QLatin1String("cmdCreateNewAccount"))
            QTimer::singleShot(0, [] {
                if (frmQVNewAccount* editor = frmQVNewAccount::IfLoaded())
                    editor->close();
            });
        QTest::keyClick(control, Qt::Key_Return);
        // Filters by the procedure name alone, so any call of it counts as a search, whatever its
        // arguments.
        QCOMPARE(!fx.Sent().filter(QStringLiteral("qv_GetCustomerInformation")).isEmpty(),
                 searched);
        QCOMPARE(frmQVTarquelAdmin::IsLoaded(), open);
    }

    void buttonsFollowTheCurrentRow()
    {
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole();
        // Three kinds of account: an ordinary one, the own organisation's and the primary one. The
        // last two may be mailed and acted on but not deleted.
        const struct {
            const char* name;
            bool deletable;
        } rows[] = {{"Zephyr Labs", true}, {"Main Office", false}, {"Primary Co", false}};
        for (const auto& r : rows) {
            Current(console, QString::fromLatin1(r.name));
            // The tick stays on row 0 all the time while the selected row changes, which shows
            // that Delete follows the selected row and the tick merely makes the buttons
            // available.
            console.ctAccountList->SetRowCheck(0, 1);
            console.EnableAccountButtons();
            QVERIFY(console.cmdEmail->isEnabled());
            QVERIFY(console.cmdAccountActions->isEnabled());
            QCOMPARE(console.cmdDelete->isEnabled(), r.deletable);
        }
    }

    // What each key does in the list, by the number of checked rows.
    void listKeys_data()
    {
        QTest::addColumn<int>("checked");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("armed");
        QTest::addColumn<bool>("copies");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
        QTest::newRow("Enter, one checked") << 1 << int(Qt::Key_Return) << 0 << "info" << false;
        QTest::newRow("Shift+Enter, one checked")
            << 1 << int(Qt::Key_Return) << shift << "info" << false;
        QTest::newRow("Ctrl+I, one checked") << 1 << int(Qt::Key_I) << ctrl << "info" << false;
        QTest::newRow("Ctrl+Shift+I, one checked")
            << 1 << int(Qt::Key_I) << (ctrl | shift) << "" << false;
        QTest::newRow("Ctrl+N, one checked") << 1 << int(Qt::Key_N) << ctrl << "notes" << false;
        QTest::newRow("Ctrl+U, one checked") << 1 << int(Qt::Key_U) << ctrl << "users" << false;
        QTest::newRow("Enter, none checked") << 0 << int(Qt::Key_Return) << 0 << "" << false;
        QTest::newRow("Ctrl+N, two checked") << 2 << int(Qt::Key_N) << ctrl << "" << false;
        QTest::newRow("Ctrl+C, none checked") << 0 << int(Qt::Key_C) << ctrl << "" << true;
        QTest::newRow("Ctrl+C, two checked") << 2 << int(Qt::Key_C) << ctrl << "" << true;
        QTest::newRow("Ctrl+Shift+C") << 1 << int(Qt::Key_C) << (ctrl | shift) << "" << false;
        QTest::newRow("Alt+C") << 1 << int(Qt::Key_C) << alt << "" << false;
    }

    void listKeys()
    {
        QFETCH(int, checked);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, armed);
        QFETCH(bool, copies);
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole();
        Current(console, QStringLiteral("Intra Net"));
        for (int row = 0; row < checked; ++row)
            console.ctAccountList->SetRowCheck(row, 1);
        // A known text goes onto the clipboard first, so copying is recognised by its
        // disappearance, whatever is copied.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        // The handler is called directly and no events run until the timers are read, so an armed
        // timer is still active and has not yet opened its window.
        console.ctAccountList_KeyDown(key, Qt::KeyboardModifiers(modifiers));
        QStringList active;
        if (console.tmrRightClickInfo->isActive())
            active << "info";
        if (console.tmrRightClickNotes->isActive())
            active << "notes";
        if (console.tmrRightClickUsers->isActive())
            active << "users";
        // Stopped before the first comparison: a failing comparison leaves the function at once,
        // and a timer still running could later open a modal window in another test.
        for (QTimer* timer :
             {console.tmrRightClickInfo, console.tmrRightClickNotes, console.tmrRightClickUsers})
            timer->stop();
        // All active timers are joined into one text, so two armed at once would read "info,notes"
        // and fail against any expected value.
        QCOMPARE(active.join(','), armed);
        QCOMPARE(QApplication::clipboard()->text() != QLatin1String("untouched"), copies);
    }

    // Keys reach the list's rules through the list itself; the keys the rules do not use, Ctrl
    // ones too, still move the list (Ctrl+End, Ctrl+Home), while Ctrl+C copies there.
    void listHandsOnTheKeysItDoesNotUse()
    {
        fx.Reset(false);
        frmQVTarquelAdmin& console = OpenConsole();
        ctList& list = *console.ctAccountList;
        QVERIFY(list.RowCount() > 2);
        list.SetSelectedRow(0);
        // Sent to the list as a real key event, unlike the direct handler calls above, so it also
        // proves that the rules pass on the keys they do not want.
        QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(list.currentIndex().row(), list.RowCount() - 1);
        QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(list.currentIndex().row(), 0);
        // A ticked row gives the copy something to put below the headings; the check then needs
        // only the start of the first heading.
        list.SetRowCheck(0, 1);
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("Organization Name")));
    }

    void copyOfRowsHoldsTheHeadingsAndTheCheckedRows()
    {
        fx.Reset(false);
        frmQVTarquelAdmin& console = OpenConsole();
        ctList& list = *console.ctAccountList;
        // Ticked in the reverse of the list's order on purpose. The copied lines must follow the
        // list, so Acme comes before Zephyr.
        list.SetRowCheck(RowOf(console, "Zephyr Labs"), 1);
        list.SetRowCheck(RowOf(console, "Acme | Sons"), 1);
        console.mnuCopyEntireRow_Click();
        // Rows end with a carriage return, the last one too. Headings and two rows therefore split
        // into four parts, the fourth empty; cells likewise each end with a tab.
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith(QStringLiteral("Organization Name\tContact Name\t")));
        QVERIFY(lines[0].endsWith(QStringLiteral("Organization Key\t")));
        QVERIFY(lines[1].startsWith(QStringLiteral("Acme | Sons\tAnn Acm\t3/5/2024\t")));
        QVERIFY(lines[2].startsWith(QStringLiteral("Zephyr Labs\t")));
        // The passwords of the test accounts start with this text, so a copied row may not carry
        // them even though the list has a password column in hosting mode.
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("hunter")));
        QCOMPARE(lines[3], QString());
        // Copying a single value goes by the selected row and ignores the two ticks, which are
        // still set at this point.
        Current(console, QStringLiteral("Acme | Sons"));
        console.mnuCopyContactName_Click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Ann Acm"));
    }

    void rightClickMenu_data()
    {
        // Accept Payment depends on the mode alone. Account Users depends on mode and row
        // together: for the same intranet account it is disabled for hosting staff and enabled for
        // a master administrator.
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("users");
        QTest::newRow("hosting staff, customer") << true << "Zephyr Labs" << true << true;
        QTest::newRow("hosting staff, intranet") << true << "Intra Net" << true << false;
        QTest::newRow("master administrator, intranet") << false << "Intra Net" << false << true;
    }

    void rightClickMenu()
    {
        QFETCH(bool, hosted);
        QFETCH(QString, row);
        QFETCH(bool, payment);
        QFETCH(bool, users);
        fx.Reset(hosted);
        frmQVTarquelAdmin& console = OpenConsole();
        // The value -1 means that the menu was never opened, since the runner always overwrites it
        // with the list's mode.
        int modeDuring = -1;
        // The runner stands in for the menu's blocking exec. It sees the list while the menu would
        // be open, when ListMode has to be 0; once the handler returns, the mode must be back at
        // 2.
        frmQVTarquelAdmin::SetMenuRunner(
            [&](QMenu&, const QPoint&) { modeDuring = console.ctAccountList->ListMode; });
        console.ctAccountList_RightClick(RowOf(console, row));
        QCOMPARE(modeDuring, 0);
        QCOMPARE(console.ctAccountList->ListMode, 2);
        QCOMPARE(console.mnuAcceptPayment->isVisible(), payment);
        QCOMPARE(console.mnuAccountUsers->isEnabled(), users);
        QCOMPARE(console.ctAccountList->SelectedRow(), RowOf(console, row));
        // A click beside the rows opens nothing.
        modeDuring = -1;
        console.ctAccountList_RightClick(-1);
        QCOMPARE(modeDuring, -1);
        // The default runner is put back because the setting is shared by all consoles, and the
        // one above refers to variables of this function that are gone after it returns.
        frmQVTarquelAdmin::SetMenuRunner([](QMenu& menu, const QPoint& at) { menu.exec(at); });
    }

    // By the keys alone, as by the mouse: on a fresh console the row ticked with Space is the
    // account the commands act on (the buttons follow it, Ctrl+I opens it), and the menu key
    // opens the row's menu at the row.
    void keysActOnTheRowTickedBySpace()
    {
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole();
        console.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        ctList& list = *console.ctAccountList;
        const int row = RowOf(console, QStringLiteral("Zephyr Labs"));
        QVERIFY(row >= 0);
        list.setFocus(Qt::TabFocusReason);
        // NoUpdate moves the keyboard's current row without selecting it. That is the starting
        // point wanted here: a current row, but SelectedRow still -1.
        list.setCurrentItem(list.topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
        QCOMPARE(list.SelectedRow(), -1);
        // Space has to do both things at once, tick the row and select it; with the tick alone the
        // commands would have no account to act on.
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(row), 1);
        QCOMPARE(list.SelectedRow(), row);
        // The buttons are allowed to follow a moment later through the event loop, so the
        // condition is retried instead of being checked once.
        QTRY_VERIFY(console.cmdEmail->isEnabled() && console.cmdAccountActions->isEnabled());

        QPoint menuAt;
        int menuRow = -1;
        // Records where the menu would open and which row is selected at that moment. The position
        // is compared below with the place under the row, since the mouse pointer plays no part in
        // a menu opened by key.
        frmQVTarquelAdmin::SetMenuRunner([&](QMenu&, const QPoint& at) {
            menuAt = at;
            menuRow = list.SelectedRow();
        });
        PressMenuKey(list);
        frmQVTarquelAdmin::SetMenuRunner([](QMenu& menu, const QPoint& at) { menu.exec(at); });
        QCOMPARE(menuRow, row);
        QCOMPARE(menuAt, BelowRow(list, list.model()->index(row, 0)));

        fx.gateway.ClearRequests();
        int opened = 0;
        // Registered before the key is pressed, because the editor is modal and control returns
        // only after it closes. The callback notes the account and cancels, which ends the inner
        // loop.
        WhenShown<frmQVNewAccount>([&](frmQVNewAccount& editor) {
            opened = editor.lngActiveTarquelCustomerSys;
            editor.cmdCancel_Click();
        });
        QTest::keyClick(&list, Qt::Key_I, Qt::ControlModifier);
        // The key only arms the opening, so the number arrives while this line lets events run.
        // One request for account 57 shows that the editor was filled once.
        QTRY_COMPARE(opened, 57);
        QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation 57").size(), 1);
    }

    // The editor opens only once the arming event has returned, and on the row's account.
    void deferredOpeningWaitsForTheEvent()
    {
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole();
        Current(console, QStringLiteral("Zephyr Labs"));
        fx.gateway.ClearRequests();
        // The handler returns with nothing opened: it only arms the deferred opening, so the list
        // can finish its own event before a modal window takes over.
        console.ctAccountList_DblClick(console.ctAccountList->SelectedRow());
        QVERIFY(!frmQVNewAccount::IsLoaded());
        QString title;
        bool editOpen = false;
        // Runs while the editor is open. ListMode must be 0 at that moment and returns to 2 after
        // Cancel, the same switch the right-click menu makes.
        WhenShown<frmQVNewAccount>([&](frmQVNewAccount& editor) {
            title = editor.windowTitle();
            editOpen = console.ctAccountList->ListMode == 0;
            QVERIFY(SaveScreen(editor, QStringLiteral("frmQVNewAccount")));
            editor.cmdCancel_Click();
        });
        QTRY_VERIFY(!title.isEmpty());
        QCOMPARE(title, QStringLiteral("Edit Quorvane Account"));
        QVERIFY(editOpen);
        QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation 57").size(), 1);
        QTRY_COMPARE(console.ctAccountList->ListMode, 2);
    }

    void accountActions_data()
    {
        // Item 1 enables, 2 disables and 3 deletes; result is what the server is made to answer.
        // An empty sent text means that the action is refused before any request. The titles list
        // the boxes in order: the question first, then the outcome.
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("titles");
        const QString error = QStringLiteral("Error");
        QTest::newRow("disable a customer")
            << "Zephyr Labs" << 2 << 1 << "EXEC qv_EnableDisableDeleteAccount 57, '812', 0, 0, 0"
            << QStringList{"Disable \"Zephyr Labs\"?",
                           "\"Zephyr Labs\" Account Successfully Disabled"};
        // The statement is the same as for a success; only a Result other than 1 turns the closing
        // message into an error.
        QTest::newRow("refused by the server")
            << "Zephyr Labs" << 2 << 0 << "EXEC qv_EnableDisableDeleteAccount 57, '812', 0, 0, 0"
            << QStringList{"Disable \"Zephyr Labs\"?", error};
        QTest::newRow("disable the own account")
            << "Main Office" << 2 << 1 << "" << QStringList{"Not Allowed"};
        QTest::newRow("delete the primary account")
            << "Primary Co" << 3 << 1 << "" << QStringList{"Not Allowed"};
        // The own account is protected against disabling and deleting, not against enabling, so
        // this row does send a request.
        QTest::newRow("enable the own account")
            << "Main Office" << 1 << 1 << "EXEC qv_EnableDisableDeleteAccount 59, '1', 1, 0, 0"
            << QStringList{"Enable \"Main Office\"?",
                           "\"Main Office\" Account Successfully Enabled"};
        // The flags 0, 1, 1 read as not enabling, intranet account, delete.
        QTest::newRow("delete an intranet account")
            << "Intra Net" << 3 << 1 << "EXEC qv_EnableDisableDeleteAccount 61, '814', 0, 1, 1"
            << QStringList{"Permanently Delete \"Intra Net\"?",
                           "\"Intra Net\" Account Successfully Deleted"};
    }

    void accountActions()
    {
        QFETCH(QString, row);
        QFETCH(int, item);
        QFETCH(int, result);
        QFETCH(QString, sent);
        QFETCH(QStringList, titles);
        fx.Reset(true);
        // The answer is registered before the action and applies to statements starting with this
        // text, so the row's expected result comes back from the double.
        fx.Answer("EXEC qv_EnableDisableDeleteAccount ", Rows({"Result"}, {{result}}));
        frmQVTarquelAdmin& console = OpenConsole();
        Current(console, row);
        // One checked row: the current row is acted on, whichever row holds the check.
        console.ctAccountList->SetRowCheck(RowOf(console, "Acme | Sons"), 1);
        fx.gateway.ClearRequests();
        // Delete is reached through its button, the other two through the item numbers of the
        // actions menu; the expectations are the same for both ways.
        if (item == 3)
            console.cmdDelete_Click();
        else
            console.ctMenuAccountActions_ItemClick(qint16(item));
        QCOMPARE(fx.Sent("EXEC qv_EnableDisableDeleteAccount"),
                 sent.isEmpty() ? QStringList{} : QStringList{sent});
        QCOMPARE(fx.Titles(), titles);
        // The list is rebuilt after every action, even one that sent nothing.
        QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation NULL").size(), 1);
        QCOMPARE(console.ctAccountList->ListMode, 2);
        // For an intranet account the question before deleting must leave out the remark about
        // users and settings.
        if (item == 3 && row == QLatin1String("Intra Net"))
            QVERIFY(!fx.boxes[0].prompt.contains(QStringLiteral("users and settings")));
    }

    void actionsMenuFollowsTheRow()
    {
        fx.Reset(true);
        frmQVTarquelAdmin& console = OpenConsole();
        // An empty runner lets the handler prepare the menu without showing it, so the state of
        // its items can be read afterwards.
        frmQVTarquelAdmin::SetDropMenuRunner([](ctDropMenu&) {});
        Current(console, QStringLiteral("Zephyr Labs"));
        console.ctAccountList->SetRowCheck(0, 1);
        console.cmdAccountActions_Click();
        // The Zephyr account is enabled, so only Disable makes sense for it. For the own account
        // further down, Disable is off as well.
        QVERIFY(!console.ctMenuAccountActions->Enabled(1));
        QVERIFY(console.ctMenuAccountActions->Enabled(2));
        // Pictures 5 and 6 of the window's list.
        QVERIFY(SamePicture(console.ctMenuAccountActions->Action(1)->icon(),
                            desktop::Picture(QStringLiteral("user-available"))));
        QVERIFY(SamePicture(console.ctMenuAccountActions->Action(2)->icon(),
                            desktop::Picture(QStringLiteral("user-offline"))));
        // The same menu object is used again, so the second click must recompute the item states
        // rather than keep those of the row before.
        Current(console, QStringLiteral("Main Office"));
        console.cmdAccountActions_Click();
        QVERIFY(!console.ctMenuAccountActions->Enabled(2));
        frmQVTarquelAdmin::SetDropMenuRunner([](ctDropMenu& menu) { menu.PopUp(QCursor::pos()); });
    }

    // The console's e-mail: recipients and salutation by mode and by the checked rows (the
    // current row is the one addressed when exactly one row is checked); the link joins
    // addresses with "," and drops empty ones.
    void emailToContacts_data()
    {
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("bcc");
        QTest::addColumn<QString>("salutation");
        const QString support = QStringLiteral("help@vendor.example");
        const QString own = QStringLiteral("anna@vendor.example");
        const QString zoe = QStringLiteral("zoe@zephyr.example");
        // Intra Net has no address and Acme is named last. The expected BCC therefore holds two
        // addresses in the list's order, Acme before Zephyr, not in the order of ticking.
        const QStringList several{"Zephyr Labs", "Intra Net", "Acme | Sons"};
        const QString listOrder = QStringLiteral("abe@acme.example,zoe@zephyr.example");
        QTest::newRow("staff, one checked")
            << true << "Zephyr Labs" << QStringList{"Zephyr Labs"} << zoe << support << ""
            << "Zoe,";
        // One tick chooses the form of the mail, but the address comes from the selected row:
        // Zephyr is written to although Acme is ticked.
        QTest::newRow("staff, one checked, another row current")
            << true << "Zephyr Labs" << QStringList{"Acme | Sons"} << zoe << support << ""
            << "Zoe,";
        // With several accounts the contacts go into BCC, where they cannot see each other, and
        // the sender's side stands in To: the support address for staff, the own address for an
        // administrator.
        QTest::newRow("staff, several checked")
            << true << "Main Office" << several << support << "" << listOrder << "Valued Customer,";
        QTest::newRow("staff, none checked")
            << true << "Zephyr Labs" << QStringList{} << support << ""
            << ""
            << "Valued Customer,";
        // Without a first name only the comma of the salutation remains, and To stays empty while
        // the copy to support is kept.
        QTest::newRow("staff, contact without name or address")
            << true << "Intra Net" << QStringList{"Intra Net"} << "" << support << ""
            << ",";
        QTest::newRow("master administrator, one checked")
            << false << "Zephyr Labs" << QStringList{"Zephyr Labs"} << zoe << own << ""
            << "Zoe,";
        QTest::newRow("master administrator, several checked")
            << false << "Main Office" << several << own << "" << listOrder
            << "Main Office Employee,";
        QTest::newRow("master administrator, none checked")
            << false << "Acme | Sons" << QStringList{} << own << ""
            << ""
            << "Main Office Employee,";
    }

    void emailToContacts()
    {
        QFETCH(bool, hosted);
        QFETCH(QString, current);
        QFETCH(QStringList, checked);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, bcc);
        QFETCH(QString, salutation);
        fx.Reset(hosted);
        // Replaces the fixture's accounts, since names and addresses matter here. Main Office gets
        // organisation 1 in hosting mode and 3 otherwise, so that it is the own account in both.
        fx.Answer(
            "EXEC qv_GetCustomerInformation NULL",
            Accounts(
                {{57, "Zephyr Labs", 812, 1, 0, 0, "", "2024-03-05", "Zoe", "zoe@zephyr.example"},
                 {58, "Acme | Sons", 813, 1, 0, 0, "", "2024-03-05", "Abe", "abe@acme.example"},
                 {59, "Main Office", hosted ? 1 : 3, 1, 0, 0, "", "2024-03-05"},
                 {61, "Intra Net", 814, 1, 1, 0, "", "2024-03-05", "", ""}}));
        frmQVTarquelAdmin& console = OpenConsole();
        Current(console, current);
        for (const QString& name : checked)
            console.ctAccountList->SetRowCheck(RowOf(console, name), 1);
        frmQVTarquelAdmin::SetDropMenuRunner([](ctDropMenu&) {});
        // Collects the mailto links instead of letting the desktop open them. It has to exist
        // before the click, because an administrator's mail opens straight from the button.
        MailtoCatcher catcher;
        console.cmdEmail_Click();
        if (hosted) {
            // Staff choose from the drop menu; its template item can never be chosen.
            QVERIFY(catcher.opened.isEmpty());
            QVERIFY(console.ctMenuEmail->Enabled(1));
            QVERIFY(!console.ctMenuEmail->Enabled(2));
            QVERIFY(SamePicture(console.ctMenuEmail->Action(1)->icon(),
                                desktop::Picture(QStringLiteral("mail-message-new"))));
            // Choosing the disabled item by its number must do nothing either, since the handler
            // can be reached without the menu's own check.
            console.ctMenuEmail_ItemClick(2);
            QVERIFY(catcher.opened.isEmpty());
            console.ctMenuEmail_ItemClick(1);
        }
        frmQVTarquelAdmin::SetDropMenuRunner([](ctDropMenu& menu) { menu.PopUp(QCursor::pos()); });
        QCOMPARE(catcher.opened.size(), 1);
        const MailtoCatcher::Mail mail = MailtoCatcher::Read(catcher.opened[0]);
        QCOMPARE(mail.to, to);
        QCOMPARE(mail.cc, cc);
        QCOMPARE(mail.bcc, bcc);
        QCOMPARE(mail.subject, QString());
        // Staff mail ends with three empty lines and the signature; an administrator's
        // carries neither.
        const QString body =
            hosted ? salutation + "\r\n\r\n\r\n\r\nQUORVANE HOSTING\r\nPhone: 775-555-0100\r\n"
                                  "Fax: 775-555-0101\r\nwww.quorvane.example\r\n"
                   : salutation + "\r\n\r\n";
        QCOMPARE(mail.body, body);
        QVERIFY(fx.boxes.isEmpty());
    }

    void emailUserWritesToTheCurrentUser()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        // Filling the Users tab loads the user list without showing the window, which is enough
        // for selecting rows and calling the menu's handler.
        editor.BuildAccountUsersTab(false, 57);
        const struct {
            int row;
            const char* to;
            const char* salutation;
        } cases[] = {{0, "ann@zephyr.example", "Ann,"}, {1, "sam@zephyr.example", "Sam,"}};
        for (const auto& c : cases) {
            // A new catcher for each user starts with an empty list, so a size of 1 means one mail
            // for this user.
            MailtoCatcher catcher;
            editor.ctAccountUsers->SetSelectedRow(c.row);
            editor.mnuEmailUser_Click();
            QCOMPARE(catcher.opened.size(), 1);
            const MailtoCatcher::Mail mail = MailtoCatcher::Read(catcher.opened[0]);
            QCOMPARE(mail.to, QString::fromLatin1(c.to));
            // Joined so that one comparison proves all three parts empty.
            QCOMPARE(mail.cc + mail.bcc + mail.subject, QString());
            QCOMPARE(mail.body, QString::fromLatin1(c.salutation) +
                                    "\r\n\r\n\r\n\r\nQUORVANE HOSTING\r\nPhone: 775-555-0100\r\n"
                                    "Fax: 775-555-0101\r\nwww.quorvane.example\r\n");
        }
        MailtoCatcher catcher;
        // With no user selected there is nobody to write to, so the command ends without opening a
        // mail.
        editor.ctAccountUsers->SetSelectedRow(-1);
        editor.mnuEmailUser_Click();
        QVERIFY(catcher.opened.isEmpty());
    }

    // Without the vendor's values no address or signature is made up: a one-account staff mail
    // has no CC, one to several accounts no To, and the mails end with the empty lines.
    void staffMailsWithoutVendorValues()
    {
        // Both texts are global to the program. They are emptied here and put back further down
        // before the first comparison, because a failed comparison leaves the function and the
        // later tests would then run without them.
        VendorMail::SetSupportAddress(QString());
        VendorMail::SetSignature(QString());
        fx.Reset(true);
        fx.Answer(
            "EXEC qv_GetCustomerInformation NULL",
            Accounts(
                {{57, "Zephyr Labs", 812, 1, 0, 0, "", "2024-03-05", "Zoe", "zoe@zephyr.example"},
                 {58, "Acme | Sons", 813, 1, 0, 0, "", "2024-03-05", "Abe", "abe@acme.example"}}));
        frmQVTarquelAdmin& console = OpenConsole();
        Current(console, QStringLiteral("Zephyr Labs"));
        MailtoCatcher catcher;
        // The first mail is sent with one tick. The second tick is added to it, so the next mail
        // goes to two accounts through BCC.
        console.ctAccountList->SetRowCheck(RowOf(console, QStringLiteral("Zephyr Labs")), 1);
        console.ctMenuEmail_ItemClick(1);
        console.ctAccountList->SetRowCheck(RowOf(console, QStringLiteral("Acme | Sons")), 1);
        console.ctMenuEmail_ItemClick(1);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountUsersTab(false, 57);
        editor.ctAccountUsers->SetSelectedRow(0);
        editor.mnuEmailUser_Click();
        VendorMail::SetSupportAddress(QStringLiteral("help@vendor.example"));
        VendorMail::SetSignature(QStringLiteral("QUORVANE HOSTING\r\nPhone: 775-555-0100\r\n"
                                                "Fax: 775-555-0101\r\nwww.quorvane.example"));
        QCOMPARE(catcher.opened.size(), 3);
        const MailtoCatcher::Mail one = MailtoCatcher::Read(catcher.opened[0]);
        // The parts are joined with "|" so that empty ones stay visible: the two bars side by side
        // show that no CC was made up.
        QCOMPARE(one.to + u'|' + one.cc + u'|' + one.body,
                 QStringLiteral("zoe@zephyr.example||Zoe,\r\n\r\n\r\n\r\n"));
        const MailtoCatcher::Mail several = MailtoCatcher::Read(catcher.opened[1]);
        QCOMPARE(several.to + u'|' + several.cc + u'|' + several.body,
                 QStringLiteral("||Valued Customer,\r\n\r\n\r\n\r\n"));
        QCOMPARE(several.bcc, QStringLiteral("abe@acme.example,zoe@zephyr.example"));
        const MailtoCatcher::Mail user = MailtoCatcher::Read(catcher.opened[2]);
        // The mail to a single user follows the same rule as the console's: it keeps its three
        // empty lines and simply ends there.
        QCOMPARE(user.to + u'|' + user.body,
                 QStringLiteral("ann@zephyr.example|Ann,\r\n\r\n\r\n\r\n"));
    }

    void editorOpenings_data()
    {
        QTest::addColumn<qint32>("customer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<bool>("usersTab");
        // The tab count and the Users tab depend on whether the server returned a row, not on the
        // number asked for: 404 is a valid number but brings no row, so the editor falls back to
        // creating an account.
        QTest::newRow("a stored account") << 57 << "Edit Quorvane Account" << 4 << true;
        QTest::newRow("no answer row: a new account")
            << 404 << "Create Quorvane Account" << 3 << false;
    }

    void editorOpenings()
    {
        QFETCH(qint32, customer);
        QFETCH(QString, title);
        QFETCH(int, tabs);
        QFETCH(bool, usersTab);
        fx.Reset(true);
        // Form() creates the editor without showing it. Filling it directly tests the opening
        // state without a modal loop.
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.FillAccountInformation(customer);
        QCOMPARE(editor.windowTitle(), title);
        QCOMPARE(editor.rozAccountTabs->TabCount(), tabs);
        QCOMPARE(editor.rozAccountTabs->TabEnabled(2), usersTab);
        // For a stored account "Update Only" is ticked and locked; for a new one it is clear and
        // free to choose. One flag therefore serves all four expectations.
        QCOMPARE(editor.chkOldAccount->isChecked(), usersTab);
        QCOMPARE(editor.chkOldAccount->isEnabled(), !usersTab);
        if (usersTab) {
            QCOMPARE(editor.txtOrganizationName->text(), QStringLiteral("Zephyr Labs"));
            QCOMPARE(editor.txtPhoneNumber->text(), QStringLiteral("(555) 123-4567"));
            // The password box stays empty for a stored account, so the stored password is neither
            // shown nor sent back unless a new one is typed.
            QCOMPARE(editor.txtPassword->text(), QString());
            QCOMPARE(editor.lblTarquelCustomerSys->text(), QStringLiteral("57"));
        } else {
            // The number asked for must not linger: had 404 been kept, Submit would treat the new
            // account as a stored one. The representative starts at 12.
            QCOMPARE(editor.lngActiveTarquelCustomerSys, 0);
            QCOMPARE(editor.lblTarquelCustomerSys->text(), QString());
            QCOMPARE(editor.cboAccountRep->currentData().toInt(), 12);
        }
    }

    // A new account in vendor mode: "Update Only" cleared and enabled, the organisation number
    // box empty and disabled until it is ticked; cleared again, the box is emptied.
    void aNewAccountsNumberBoxWaitsForUpdateOnly()
    {
        fx.Reset(true);
        QStringList seen;
        // The checks need the editor shown modally, so the callback only records each state as
        // text and closes the window. The comparison follows after ShowModal has returned.
        WhenShown<frmQVNewAccount>([&seen](frmQVNewAccount& editor) {
            const auto state = [&] {
                seen << QStringLiteral("%1 %2 %3 '%4'")
                            .arg(editor.chkOldAccount->isChecked() ? "ticked" : "clear")
                            .arg(editor.chkOldAccount->isEnabled() ? "enabled" : "disabled")
                            .arg(editor.txtOrganizationSys->isEnabled() ? "box on" : "box off")
                            .arg(editor.txtOrganizationSys->text());
            };
            state();
            editor.chkOldAccount->click();
            state();
            // A number is entered first, so that clearing the tick has something to remove; the
            // last state must read as an empty, disabled box.
            editor.txtOrganizationSys->setText(QStringLiteral("42"));
            editor.chkOldAccount->click();
            state();
            editor.close();
        });
        frmQVNewAccount::ShowModal();
        QCOMPARE(seen, (QStringList{"clear enabled box off ''", "ticked enabled box on ''",
                                    "clear enabled box off ''"}));
    }

    void dateCreatedInTheRegionalShortDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown"); // the stored 5 March 2024
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("US") << "en_US"
                            << "3/5/2024"
                            << "4/2/2026"
                            << "'20260402 00:00'";
        // Two-digit parts are accepted too: 04/02/26 is read as 2 April 2026, the year completed
        // to 2026 and not 1926.
        QTest::newRow("US, two-digit parts") << "en_US"
                                             << "3/5/2024"
                                             << "04/02/26"
                                             << "'20260402 00:00'";
        QTest::newRow("German") << "de_DE"
                                << "05.03.2024"
                                << "02.04.2026"
                                << "'20260402 00:00'";
        // In US order the 13 would be a month, so the text is no date. It must not be read as 13
        // February by swapping the parts; the stored 5 March is sent instead.
        QTest::newRow("US month 13 keeps the stored date") << "en_US"
                                                           << "3/5/2024"
                                                           << "13/2/2026"
                                                           << "'20240305 00:00'";
        QTest::newRow("German 30 February keeps the stored date") << "de_DE"
                                                                  << "05.03.2024"
                                                                  << "30.02.2026"
                                                                  << "'20240305 00:00'";
    }

    // Date Created shows the regional short date, as every date picker does, takes a date
    // typed in that form, and Submit stores it; what it cannot read leaves the stored date.
    void dateCreatedInTheRegionalShortDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // Set before the editor is created, so the date box is built under the locale being
        // tested.
        QLocale::setDefault(QLocale(locale));
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.FillAccountInformation(57);
        editor.show();
        QCOMPARE(editor.dtDateCreated->text(), shown);
        QVERIFY(TypeIntoPicker(editor.dtDateCreated, typed));
        fx.gateway.ClearRequests();
        editor.cmdSubmit_Click();
        // Put back before any comparison can leave the function; a German default would otherwise
        // reach the tests that expect US dates.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QStringList saved = fx.Sent("EXEC qv_InsertUpdateTarquelCustomer ");
        QCOMPARE(saved.size(), 1);
        QVERIFY2(saved.first().contains(sent), qPrintable(saved.first()));
    }

    // A note in progress keeps the editor open against the user's closes, Esc included; the
    // program's own unload (a sign-out) ends the note as its Cancel would and unloads it.
    void editorRefusesToCloseWhileANoteIsOpen()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountNoteTypesTab(57);
        QCOMPARE(editor.rozAccountTabs->CurrTab(), 1);
        // value(0) gives an empty string when nothing was sent, so a missing request fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(fx.Sent("EXEC qv_GetTarquelCustomerNotes ").value(0),
                 QStringLiteral("EXEC qv_GetTarquelCustomerNotes NULL, 57, 'Zephyr Labs', NULL, "
                                "NULL, 0, 0, NULL, 0, 0, NULL, NULL, 99, 1"));
        // A QPointer turns null when its object is deleted, so it can tell at the end whether the
        // window was really freed and not just hidden.
        QPointer<frmQVNewAccount> window = &editor;
        bool stayed = false;
        WhenShown<frmQVNewAccount>([&](frmQVNewAccount& shown) {
            shown.ctlAccountNotes->cmdNoteAdd_Click();
            QTest::keyClick(&shown, Qt::Key_Escape);
            shown.close();
            QCoreApplication::processEvents();
            // Both signs are needed: the window is still visible, and the first tab is locked,
            // which shows that the note is still being written and was not dropped by Esc.
            stayed = shown.isVisible() && !shown.rozAccountTabs->TabEnabled(0);
            QVERIFY(SaveScreen(shown, QStringLiteral("frmQVNewAccount_note")));
            fx.gateway.ClearRequests();
            // Called from inside the modal loop, so the unload has to end that loop too; otherwise
            // ShowModal below would never return. No request may follow, as the unfinished note is
            // given up and not saved.
            frmQVNewAccount::Unload();
        });
        frmQVNewAccount::ShowModal();
        QVERIFY(stayed);
        QVERIFY(!frmQVNewAccount::IsLoaded());
        QVERIFY2(fx.Sent().isEmpty(), qPrintable(fx.Sent().join(u'\n')));
        // Deleted once the code that showed it has returned to its event loop.
        QTRY_VERIFY(!window);
    }

    void escapeClosesTheEditorFromEveryTab_data()
    {
        QTest::addColumn<qint32>("customer");
        QTest::addColumn<int>("tab");
        QTest::newRow("a new account, Create / Edit Info") << 0 << 0;
        QTest::newRow("Create / Edit Info") << 57 << 0;
        QTest::newRow("Notes") << 57 << 1;
        QTest::newRow("Users") << 57 << 2;
        QTest::newRow("Transaction History") << 57 << 3;
    }

    // The Users page's Close is the window's cancel button: Esc, typed into the first control
    // of the page shown, reaches it from every tab and closes the editor.
    void escapeClosesTheEditorFromEveryTab()
    {
        QFETCH(qint32, customer);
        QFETCH(int, tab);
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        // Customer 0 leaves the editor as it comes, which is its state for a new account.
        if (customer != 0)
            editor.FillAccountInformation(customer);
        QPointer<frmQVNewAccount> window = &editor;
        int shownTab = -1;
        QString focused;
        bool open = true;
        WhenShown<frmQVNewAccount>([&](frmQVNewAccount& shown) {
            shown.rozAccountTabs->SetCurrTab(tab);
            shownTab = shown.rozAccountTabs->CurrTab();
            const QList<QWidget*> controls =
                shown.rozAccountTabs->Page(tab)->findChildren<QWidget*>();
            // Takes the first child of the page that Tab could reach and that is visible and
            // enabled. If a page has none, the window itself receives the key.
            const auto first = std::find_if(controls.begin(), controls.end(), [](QWidget* w) {
                return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
            });
            QWidget* target = first != controls.end() ? *first : &shown;
            target->setFocus();
            focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // The key goes to whatever really holds the focus, which may be an inner part of the
            // control chosen above.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target,
                            Qt::Key_Escape);
            QCoreApplication::processEvents();
            // The result is stored before the window is closed by hand. The close is needed when
            // Esc failed: ShowModal would not return otherwise, and the test would hang instead of
            // failing.
            open = shown.isVisible();
            if (open)
                shown.close();
        });
        frmQVNewAccount::ShowModal();
        QCOMPARE(shownTab, tab);
        // On a failure the name of the focused control is printed, which tells which one swallowed
        // the key.
        QVERIFY2(!open, qPrintable(focused));
        // Deleted once the code that showed it has returned to its event loop.
        QTRY_VERIFY(!window);
    }

    void notesListAndSaving()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountNoteTypesTab(57);
        QVAccountNotes& notes = *editor.ctlAccountNotes;
        ctList& list = *notes.ctAccountNotes;
        QCOMPARE(list.RowCount(), 2);
        QCOMPARE(list.RowNote(0), QStringLiteral("Send the contract"));
        QCOMPARE(list.CellDisplay(0, 6), QStringLiteral("8/29/2024"));
        QCOMPARE(list.CellText(0, 7), QStringLiteral("3:00:00 PM"));
        QCOMPARE(list.CellText(0, 8), QStringLiteral("Assigned"));
        // Twelve separators mean thirteen hidden fields; their number has to stay fixed because
        // the fields are told apart by position.
        QCOMPARE(list.RowHiddenText(1).count(QLatin1Char('|')), 12);
        // Only a user-selectable type may be edited or deleted.
        notes.ctAccountNotes_RowChange(1);
        QVERIFY(!notes.cmdNoteEdit->isEnabled());
        notes.ctAccountNotes_RowChange(0);
        QVERIFY(notes.cmdNoteEdit->isEnabled());
        QCOMPARE(notes.cboCustomerNoteTypes->count(), 3);
        QCOMPARE(notes.cboCustomerNoteTypeSearch->count(), 4);

        notes.cmdNoteAdd_Click();
        notes.cboCustomerNoteTypes->setCurrentIndex(1);
        notes.txtMessage->setPlainText(QStringLiteral("Called back"));
        // The first save is answered with Result 0. The editor must report the error and keep the
        // note open, so the typed text is not lost and the same Save can be repeated.
        fx.Answer("qv_InsertUpdateTarquelCustomerNotes ", Rows({"Result"}, {{0}}));
        fx.gateway.ClearRequests();
        notes.cmdSave_Click();
        const QString date = accounts::WireDate(QDate::currentDate());
        // User 45 is sent both as writer and as last editor, and the three to-do fields are NULL
        // because the type chosen, 5, is a plain note.
        QCOMPARE(
            fx.Sent("qv_InsertUpdateTarquelCustomerNotes"),
            QStringList{"qv_InsertUpdateTarquelCustomerNotes NULL, 1, 57, 5, 'Called back', '" +
                        date + "', '45', '45', NULL, NULL, NULL"});
        QCOMPARE(fx.Titles(), QStringList{"Error"});
        QVERIFY(notes.blnEditMode);
        QVERIFY(!notes.fmeEditInfo->isHidden());
        fx.Answer("qv_InsertUpdateTarquelCustomerNotes ", Rows({"Result"}, {{1}}));
        notes.cmdSave_Click();
        QVERIFY(!notes.blnEditMode);
        // While a note is open the other tabs are locked; the successful save has to release them.
        QVERIFY(editor.rozAccountTabs->TabEnabled(0));
        // Edit and Delete follow the selected row: the save's reload leaves none, and offers
        // neither; a row the user selects and then clears (Ctrl+click) neither.
        QCOMPARE(list.SelectedRow(), -1);
        QVERIFY(!notes.cmdNoteEdit->isEnabled());
        QVERIFY(!notes.cmdNoteDelete->isEnabled());
        list.SetSelectedRow(0);
        QVERIFY(notes.cmdNoteDelete->isEnabled());
        // Clearing the selection through the base class stands for the user's Ctrl+click, and the
        // buttons have to notice it without a new row being chosen.
        list.clearSelection();
        QVERIFY(!notes.cmdNoteEdit->isEnabled());
        QVERIFY(!notes.cmdNoteDelete->isEnabled());
        // The selected row's note is the one deleted.
        list.SetSelectedRow(0);
        // The number is read before the deletion, because the list may be reloaded by it and the
        // row would no longer be there to ask.
        const QString first = QString::number(list.RowNumber(0));
        fx.gateway.ClearRequests();
        notes.cmdNoteDelete->click();
        QCOMPARE(fx.Sent("qv_InsertUpdateTarquelCustomerNotes"),
                 QStringList{"qv_InsertUpdateTarquelCustomerNotes " + first + ", 3"});
        // A to-do without a status is refused before anything is sent.
        notes.cmdNoteAdd_Click();
        // The third entry is a to-do type. Its click handler is called here so that the to-do
        // fields are enabled, as the next check confirms.
        notes.cboCustomerNoteTypes->setCurrentIndex(2);
        notes.cboCustomerNoteTypes_Click();
        QVERIFY(notes.cboAssignedTo->isEnabled());
        fx.gateway.ClearRequests();
        fx.boxes.clear();
        notes.cmdSave_Click();
        QCOMPARE(fx.Titles(), QStringList{"No ToDo Status Selected"});
        QVERIFY(fx.Sent("qv_InsertUpdateTarquelCustomerNotes").isEmpty());
    }

    // The Notes tab gives the focus to the notes list: Down chooses a row there at once, and
    // Edit follows the row chosen.
    void notesTabGivesTheKeysToTheList()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountNoteTypesTab(57);
        ctList& list = *editor.ctlAccountNotes->ctAccountNotes;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // The focus may arrive only after the window is active, so it is waited for. Until a key
        // is pressed no row is selected.
        QTRY_COMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(list.SelectedRow(), -1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        const int row = list.SelectedRow();
        // Either row would do for the key itself; what matters is that the Edit button agrees with
        // the one chosen.
        QVERIFY(row >= 0);
        // Only the first row's note type may be edited.
        QCOMPARE(editor.ctlAccountNotes->cmdNoteEdit->isEnabled(), row == 0);
    }

    // Opened from a window, the console stands in the middle of it; from none, in the middle of
    // the screen.
    void consoleIsCentredOnItsOwner()
    {
        fx.Reset(true);
        QWidget owner;
        // A small window away from the middle of the screen, so that being centred on it and being
        // centred on the screen give different places.
        owner.setGeometry(40, 60, 320, 240);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        for (const QWidget* opener :
             {static_cast<const QWidget*>(&owner), static_cast<const QWidget*>(nullptr)}) {
            // An open console would keep its place, so it is unloaded before each round and placed
            // anew for the next opener.
            frmQVTarquelAdmin::Unload();
            QVERIFY(frmQVTarquelAdmin::ShowConsole(opener));
            const frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
            const QPoint middle = opener ? owner.frameGeometry().center()
                                         : console.screen()->availableGeometry().center();
            // Four pixels in all, sideways and downwards together, are allowed for rounding and
            // window borders.
            QVERIFY((console.frameGeometry().center() - middle).manhattanLength() <= 4);
        }
        frmQVTarquelAdmin::Unload();
    }

    void noteManagerStartsOnTheUsersToDos()
    {
        fx.Reset(true);
        frmQVCustomerNoteManager::ShowManager();
        frmQVCustomerNoteManager& manager = frmQVCustomerNoteManager::Form();
        // In the middle of the screen, with an icon of its own (the program's picture on a
        // desktop without a theme).
        const QPoint middle = manager.screen()->availableGeometry().center();
        QVERIFY((manager.frameGeometry().center() - middle).manhattanLength() <= 4); // its border
        QVERIFY(SamePicture(manager.windowIcon(),
                            desktop::Picture(QStringLiteral("x-office-document"))));
        QVAccountNotes& notes = *manager.ctlNotes;
        QCOMPARE(notes.ctAccountNotes->RowCount(), 0);
        QVERIFY(!notes.cmdNoteAdd->isEnabled());
        // The assignee filter is preset to the signed-in user, 45, and that value comes back as
        // the tenth argument of the first search.
        QCOMPARE(notes.cboAssignedToSearch->currentData().toInt(), 45);
        // The keys start in the first search box, not in the empty list.
        QVERIFY(QTest::qWaitForWindowActive(&manager));
        QTRY_COMPARE(QApplication::focusWidget(), notes.txtCustomerSearch);
        // The manager sends nothing on opening; its list stays empty until a search is asked for.
        QVERIFY(fx.Sent("EXEC qv_GetTarquelCustomerNotes").isEmpty());
        // 13 is the code of the Enter key. The form's key handler must turn it into exactly one
        // search.
        qint16 enter = 13;
        manager.Form_KeyPress(enter);
        QCOMPARE(fx.Sent("EXEC qv_GetTarquelCustomerNotes"),
                 QStringList{"EXEC qv_GetTarquelCustomerNotes NULL, 0, NULL, NULL, NULL, 0, 0, "
                             "NULL, 0, 45, NULL, NULL, 99, 1"});
        QVERIFY(SaveScreen(manager, QStringLiteral("frmQVCustomerNoteManager")));
    }

    // The note manager and the account editor see each key first: Enter from any search control
    // runs the search of the page once, the type-ahead combos (whose KeyPress drops Enter) too.
    void enterSearchesFromEveryControl_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("search");
        const QString notes = QStringLiteral("EXEC qv_GetTarquelCustomerNotes");
        // addRow formats the row name from the control's name, so a failure says which box did not
        // search. The editor's loop repeats only some of the controls, as both windows show the
        // same notes control.
        for (const char* control :
             {"cboCreatedBySearch", "cboModifiedBySearch", "cboCustomerNoteTypeSearch",
              "cboAssignedToSearch", "cboToDoStatusSearch", "txtMessageSearch"})
            QTest::addRow("manager, %s", control) << "manager" << control << notes;
        for (const char* control :
             {"cboCreatedBySearch", "cboToDoStatusSearch", "txtCustomerSearch"})
            QTest::addRow("editor, %s", control) << "editor" << control << notes;
        QTest::newRow("editor, users' name box") << "users"
                                                 << "txtSearchName"
                                                 << "EXEC qv_GetUserList";
    }
    void enterSearchesFromEveryControl()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, search);
        fx.Reset(true);
        QWidget* shown = nullptr;
        if (window == QLatin1String("manager")) {
            frmQVCustomerNoteManager::ShowManager();
            shown = &frmQVCustomerNoteManager::Form();
        } else {
            frmQVNewAccount& editor = frmQVNewAccount::Form();
            // The Users tab has a search of its own, so its box is tested on that page; the other
            // editor rows need the Notes tab open.
            if (window == QLatin1String("users"))
                editor.BuildAccountUsersTab(false, 57);
            else
                editor.BuildAccountNoteTypesTab(57);
            editor.show();
            shown = &editor;
        }
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        auto* focus = shown->findChild<QWidget*>(control);
        focus->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        fx.gateway.ClearRequests();
        // Sent to the focus widget, not to the control found, since a combo may hand the focus to
        // an inner part.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Exactly one request: none would mean that the combo dropped the key, two that both the
        // window and the control had acted on it.
        QCOMPARE(fx.Sent(search).size(), 1);
        QVERIFY(shown->isVisible());
        AccountsFixture::Unload();
    }

    // Tab goes down each column of search boxes, the columns from left to right (both boxes of
    // a date range together), then to Search, Clear, the message box, the list and the buttons.
    void noteManagerTabGoesDownEachColumn()
    {
        fx.Reset(true);
        frmQVCustomerNoteManager::ShowManager();
        frmQVCustomerNoteManager& manager = frmQVCustomerNoteManager::Form();
        QVERIFY(QTest::qWaitForWindowActive(&manager));
        QVAccountNotes& n = *manager.ctlNotes;
        // One end of each date range gets a value while the other stays as created, so the walk
        // passes both filled and unfilled date boxes.
        n.dtNoteDateSearchStart->SetValue(QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
        n.dtDueDateSearchEnd->SetValue(QDateTime(QDate(2026, 2, 5), QTime(0, 0)));
        const QList<QWidget*> order = {n.txtCustomerSearch,   n.dtNoteDateSearchStart,
                                       n.dtNoteDateSearchEnd, n.cboCreatedBySearch,
                                       n.cboModifiedBySearch, n.cboCustomerNoteTypeSearch,
                                       n.cboAssignedToSearch, n.dtDueDateSearchStart,
                                       n.dtDueDateSearchEnd,  n.cboToDoStatusSearch,
                                       n.cmdSearch,           n.cmdClear,
                                       n.txtMessageSearch,    n.ctAccountNotes,
                                       n.cmdCloseNotes};
        // The walk starts in the first search box and must return the widgets in the order listed;
        // one skipped or out of place makes the lists differ.
        QCOMPARE(TabWalk(n.txtCustomerSearch, order), order);
    }

    // The manager names no cancel button: Esc, from its search box too, leaves it open; the
    // toolkit's reject() closes it as the close box does, and the next opening starts afresh.
    void noteManagerIgnoresEscAndUnloadsOnReject()
    {
        fx.Reset(true);
        frmQVCustomerNoteManager::ShowManager();
        frmQVCustomerNoteManager& manager = frmQVCustomerNoteManager::Form();
        QTest::keyClick(&manager, Qt::Key_Escape);
        QTest::keyClick(manager.ctlNotes->cboAssignedToSearch, Qt::Key_Escape);
        // Runs deletions that are still pending. A window that Esc had closed would be gone after
        // this, so the two checks below cannot pass merely because the deletion was late.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frmQVCustomerNoteManager::IsLoaded());
        QVERIFY(manager.isVisible());
        // Moves the filter off its preset so that a reused window could be recognised: only a
        // newly made one shows 45 again.
        manager.ctlNotes->cboAssignedToSearch->setCurrentIndex(0);
        manager.reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmQVCustomerNoteManager::IsLoaded());
        QCOMPARE(
            frmQVCustomerNoteManager::Form().ctlNotes->cboAssignedToSearch->currentData().toInt(),
            45);
    }

    // Submit asks the console for its list again only while the console is open.
    void submitRebuildsAnOpenConsoleOnly()
    {
        // The same Submit runs twice, first with the console open and then without it; the only
        // permitted difference is the extra list request.
        for (const bool consoleOpen : {true, false}) {
            fx.Reset(false);
            if (consoleOpen)
                OpenConsole();
            fx.gateway.ClearRequests();
            frmQVNewAccount& editor = frmQVNewAccount::Form();
            editor.FillAccountInformation(57);
            editor.txtPassword->setText(QStringLiteral("new secret"));
            editor.cmdSubmit_Click();
            const QStringList saved = fx.Sent("EXEC qv_InsertUpdateTarquelCustomer ");
            QCOMPARE(saved.size(), 1);
            // The fragment spans representative 12, the two commas without blanks, the flag 1 for
            // a save outside vendor mode and the stored key, all of which must survive an edit of
            // the password alone.
            QVERIFY(saved[0].contains(QStringLiteral(", 12,NULL,NULL, NULL, 1, 'KZep'")));
            QCOMPARE(fx.Sent("EXEC qv_GetCustomerInformation NULL").size(), consoleOpen ? 1 : 0);
            QCOMPARE(fx.Titles(), QStringList{"Success"});
            // Unloaded within the loop, because the cleanup slot runs only after both rounds and
            // the second must begin without a console.
            AccountsFixture::Unload();
        }
    }

    // A card number in any spelling in the account's name, key, contact, administrator's user
    // name, address or message stops Submit with the field named; other numbers are saved. The
    // phone boxes take only blanks and dashes between a card number's groups.
    void submitRefusesACardNumberInFreeText_data()
    {
        // An empty field column marks a text that has to be saved; any other value is the label
        // the refusal must name.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << "txtOrganizationName"
                              << "Bakery 4111.1111.1111.1111"
                              << "Organization Name";
        QTest::newRow("organization key") << "txtOrganizationKey"
                                          << "4111111111111111"
                                          << "Organization Key";
        QTest::newRow("first name") << "txtFirstName"
                                    << "4111\u00a01111\u00a01111\u00a01111"
                                    << "First Name";
        QTest::newRow("last name") << "txtLastName"
                                   << "5555/5555/5555/4444"
                                   << "Last Name";
        QTest::newRow("e-mail") << "txtEmailAddress"
                                << "4111_1111_1111_1111@x.example"
                                << "Email Address";
        QTest::newRow("phone") << "txtPhoneNumber"
                               << "4111 1111 1111 1111"
                               << "Phone Number";
        QTest::newRow("extension") << "txtExtension"
                                   << "4111-1111-1111-1111"
                                   << "Ext";
        // Fifteen digits in groups of 4, 6 and 5, after a house number that must not be taken as
        // part of them.
        QTest::newRow("street") << "txtStreetAddress"
                                << "1 Pier, 3782.822463.10005"
                                << "Street Address";
        QTest::newRow("street 2") << "txtStreetAddress2"
                                  << "4111:1111:1111:1111"
                                  << "Street Address 2";
        QTest::newRow("city") << "txtCity"
                              << "4111\t1111\t1111\t1111"
                              << "City";
        QTest::newRow("state") << "txtState"
                               << "4111,1111,1111,1111"
                               << "State";
        QTest::newRow("zip") << "txtZip"
                             << "4111\u20131111\u20131111\u20131111"
                             << "Zip";
        // Nineteen digits without any separator, the longest form in the table.
        QTest::newRow("country") << "txtCountry"
                                 << "6011496233608973938"
                                 << "Country";
        QTest::newRow("admin user name") << "txtUserName"
                                         << "gull.4111-1111-1111-1111"
                                         << "Admin Username";
        QTest::newRow("message") << "txtAccountMessage"
                                 << "Card: 4111-1111-1111-1111"
                                 << "Account Message";
        // Twelve digits in a row are left alone, so order numbers of that length can be written
        // into messages.
        QTest::newRow("message, order number") << "txtAccountMessage"
                                               << "Order 123456789012"
                                               << "";
        // These fourteen digits would pass the usual card check: the Luhn sum is 70. The number
        // must be saved all the same, so length and check digit alone cannot be the rule.
        QTest::newRow("phone with its extension") << "txtPhoneNumber"
                                                  << "+49 89 1234 5678 11"
                                                  << "";
        // The digits are those of the refused phone case above. Only the dots between the groups
        // make the difference, and only in a phone box; the name case with dots is refused.
        QTest::newRow("dotted phone") << "txtPhoneNumber"
                                      << "4111.1111.1111.1111"
                                      << "";
    }

    void submitRefusesACardNumberInFreeText()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, field);
        fx.Reset(false);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.FillAccountInformation(57);
        // The message is a multi-line box and no QLineEdit, so the search by type and name below
        // would not find it and return null.
        if (box == u"txtAccountMessage")
            editor.txtAccountMessage->setPlainText(text);
        else
            editor.findChild<QLineEdit*>(box)->setText(text);
        editor.cmdSubmit_Click();
        if (field.isEmpty()) {
            QCOMPARE(fx.Titles(), QStringList{"Success"});
            QCOMPARE(fx.Sent("EXEC qv_InsertUpdateTarquelCustomer ").size(), 1);
        } else {
            QCOMPARE(fx.Titles(), QStringList{"Card Number"});
            QVERIFY(fx.boxes[0].prompt.startsWith(QStringLiteral("The ") + field +
                                                  QStringLiteral(" field holds a card number.")));
            // The refusal has to come before the save, so the prompt alone is not enough; no
            // statement may have gone out.
            QVERIFY(fx.Sent("EXEC qv_InsertUpdateTarquelCustomer ").isEmpty());
        }
        AccountsFixture::Unload();
    }

    // A card number in a note's message stops Save with the field named, before anything is
    // sent.
    void noteSaveRefusesACardNumber()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountNoteTypesTab(57);
        QVAccountNotes& notes = *editor.ctlAccountNotes;
        notes.cmdNoteAdd_Click();
        notes.cboCustomerNoteTypes->setCurrentIndex(1);
        // The number stands between other words and is followed by a date, so it has to be found
        // within the text and not only as the whole message.
        notes.txtMessage->setPlainText(QStringLiteral("Visa 4111.1111.1111.1111 exp 12/28"));
        fx.gateway.ClearRequests();
        fx.boxes.clear();
        notes.cmdSave_Click();
        QCOMPARE(fx.Titles(), QStringList{"Card Number"});
        QVERIFY(fx.boxes[0].prompt.startsWith(
            QStringLiteral("The Message field holds a card number.")));
        QVERIFY(fx.Sent("qv_InsertUpdateTarquelCustomerNotes").isEmpty());
        // The note stays open after the refusal, so the text can be corrected. The second Save
        // then shows that a phone number of similar length goes through.
        QVERIFY(notes.blnEditMode);
        fx.Answer("qv_InsertUpdateTarquelCustomerNotes ", Rows({"Result"}, {{1}}));
        notes.txtMessage->setPlainText(QStringLiteral("Call +49 89 1234 5678 11"));
        notes.cmdSave_Click();
        QCOMPARE(fx.Sent("qv_InsertUpdateTarquelCustomerNotes").size(), 1);
        QVERIFY(!notes.blnEditMode);
    }

    void submitChecksTheFields()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.show();
        editor.txtOrganizationName->setText(QStringLiteral("New Co"));
        editor.txtFirstName->setText(QStringLiteral("Ann"));
        editor.txtLastName->setText(QStringLiteral("Lee"));
        // An address without "@" fails the e-mail check. That check comes before the one for user
        // name and password, both still empty, so the first box speaks of the address and only the
        // second of the missing login.
        editor.txtEmailAddress->setText(QStringLiteral("ann.example"));
        editor.cmdSubmit_Click();
        editor.txtEmailAddress->setText(QStringLiteral("ann@new.example"));
        editor.cmdSubmit_Click();
        QCOMPARE(fx.Titles(), (QStringList{"Missing Information", "Missing Information"}));
        QCOMPARE(fx.boxes[0].prompt, QStringLiteral("Please enter a valid Email Address."));
        QCOMPARE(fx.boxes[1].prompt, QStringLiteral("Please make sure to fill in the Admin "
                                                    "Username and Password in order to continue."));
        editor.txtUserName->setText(QStringLiteral("boss"));
        editor.txtPassword->setText(QStringLiteral("pw"));
        // The server is made to answer that the login exists already. The user is asked first
        // whether to create the account, then the check refuses, and no save may follow.
        fx.Answer("EXEC qv_CheckUserExists ", Rows({"UserExists"}, {{1}}));
        fx.boxes.clear();
        editor.cmdSubmit_Click();
        QCOMPARE(fx.Titles(),
                 (QStringList{"Create New Account?", "Existing Username and Password"}));
        QVERIFY(fx.Sent("EXEC qv_InsertUpdateTarquelCustomer").isEmpty());
    }

    // A refusal leaves the focus in the box it asks to fill: the empty one of two it names.
    void submitRefusalFocusesItsBox_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::newRow("organization") << "txtOrganizationName";
        QTest::newRow("first name") << "txtFirstName";
        QTest::newRow("last name") << "txtLastName";
        QTest::newRow("email") << "txtEmailAddress";
        QTest::newRow("user name") << "txtUserName";
        QTest::newRow("password") << "txtPassword";
    }
    void submitRefusalFocusesItsBox()
    {
        QFETCH(QString, empty);
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const std::pair<QLineEdit*, const char*> boxes[] = {
            {editor.txtOrganizationName, "New Co"},
            {editor.txtFirstName, "Ann"},
            {editor.txtLastName, "Lee"},
            {editor.txtEmailAddress, "ann@new.example"},
            {editor.txtUserName, "boss"},
            {editor.txtPassword, "pw"}};
        // Fills every box except the one under test, so exactly one reason for refusal is left and
        // the focus can have only one right place.
        for (const auto& [box, text] : boxes)
            box->setText(box->objectName() == empty ? QString() : QString::fromLatin1(text));
        // The focus is moved to the Submit button first; otherwise it might stand in the expected
        // box already, and the test would prove nothing.
        editor.cmdSubmit->setFocus();
        fx.boxes.clear();
        editor.cmdSubmit_Click();
        QCOMPARE(fx.Titles(), QStringList{"Missing Information"});
        QCOMPARE(QApplication::focusWidget()->objectName(), empty);
    }

    // A click into either search box selects its placeholder, so typing replaces it.
    void searchBoxesSelectTheirText()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountUsersTab(false, 57);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        for (QLineEdit* box : {editor.txtSearchName, editor.txtSearchUserName}) {
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            // Retried because the selection may be made just after the click has been handled;
            // done at once, the click itself could clear it again.
            QTRY_COMPARE(box->selectedText(), box->text());
        }
        QCOMPARE(editor.txtSearchUserName->selectedText(), QStringLiteral("UserName Search"));
        editor.hide();
        // The console's search boxes select their placeholders on the click that focuses them
        // (the organisation box has the focus when the console opens).
        frmQVTarquelAdmin& console = OpenConsole(false);
        console.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&console));
        // The organisation box comes last on purpose. It has the focus on opening, and clicking
        // the other two first takes it away, so its own click is again one that brings the focus.
        for (QLineEdit* box :
             {console.txtContactName, console.txtCommentSearch, console.txtOrganizationName}) {
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
            QTRY_COMPARE(box->selectedText(), box->text());
        }
        QCOMPARE(console.txtOrganizationName->selectedText(),
                 QStringLiteral("Organization Name Search"));
    }

    void usersTabAndActions()
    {
        fx.Reset(true);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountUsersTab(false, 57);
        QCOMPARE(editor.rozAccountTabs->CurrTab(), 2);
        // The list is asked for by organisation 812, looked up from account 57, and not by the
        // account number given to the tab.
        QCOMPARE(
            fx.Sent("EXEC qv_GetUserList ").value(0),
            QStringLiteral("EXEC qv_GetUserList 812, NULL, NULL, 1, NULL, NULL, NULL, 1, 0, 0"));
        QCOMPARE(editor.lblAccountUsers->text(),
                 QStringLiteral("Users for the \"Zephyr Labs\" Organization"));
        QCOMPARE(editor.lblNumUsers->text(), QStringLiteral("Number of Users: 2"));
        ctList& users = *editor.ctAccountUsers;
        // A stored password shows as eight asterisks and a missing one as an empty cell, so the
        // list tells whether there is one without showing it.
        QCOMPARE(users.CellText(0, 9), QStringLiteral("********"));
        QCOMPARE(users.CellText(1, 9), QString());
        QCOMPARE(users.CellText(0, 10), QStringLiteral("Administrator"));
        // The disabled user's tip stands over every cell of the row; the enabled one has none.
        for (int column = 0; column < users.columnCount(); ++column) {
            QCOMPARE(users.topLevelItem(1)->toolTip(column), QStringLiteral("DISABLED"));
            QVERIFY(users.topLevelItem(0)->toolTip(column).isEmpty());
        }
        QCOMPARE(editor.lblNumUsers->font().pointSizeF(), 9.75);
        // By keys alone: the menu key opens the selected user's menu under its row.
        QPoint menuAt;
        frmQVNewAccount::SetMenuRunner([&menuAt](QMenu&, const QPoint& at) { menuAt = at; });
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The disabled user is selected by hand, as the menu key has no pointer position to take a
        // row from. The menu has to offer Enable for this row.
        users.SetSelectedRow(1);
        PressMenuKey(users);
        QCOMPARE(editor.mnuEnableDisableUser->text(), QStringLiteral("Enable &User"));
        QCOMPARE(menuAt, BelowRow(users, users.currentIndex()));
        editor.hide();
        frmQVNewAccount::SetMenuRunner([](QMenu&, const QPoint&) {});
        // Right-clicking a row selects it and rewords the toggling items. Row 1 is disabled and no
        // administrator, row 0 the opposite, so both wordings are seen for each item.
        editor.ctAccountUsers_RightClick(1);
        QCOMPARE(editor.mnuEnableDisableUser->text(), QStringLiteral("Enable &User"));
        QCOMPARE(editor.mnuMakeAdmin->text(), QStringLiteral("Grant &Administrator Security"));
        editor.ctAccountUsers_RightClick(0);
        QCOMPARE(editor.mnuEnableDisableUser->text(), QStringLiteral("Disable &User"));
        QCOMPARE(editor.mnuMakeAdmin->text(), QStringLiteral("Remove &Administrator Security"));

        // Disable: Result 1 rebuilds the list; anything else is an error.
        fx.gateway.ClearRequests();
        // Acts on row 0, left selected by the last right-click: user 70 is disabled, and 45 is the
        // user who does it.
        editor.mnuEnableDisableUser_Click();
        QCOMPARE(fx.Sent("qv_UsersRemove"),
                 QStringList{"qv_UsersRemove 70, NULL, NULL, 45, 'Disable'"});
        QCOMPARE(fx.Titles(), (QStringList{"Disable Confirmation", "Success"}));
        QCOMPARE(fx.Sent("EXEC qv_GetUserList").size(), 1);
        fx.Answer("qv_UsersRemove ", Rows({"Result"}, {{0}}));
        fx.boxes.clear();
        fx.gateway.ClearRequests();
        // The successful disabling has rebuilt the list, so the row is selected again before the
        // second try. After that one fails, the list may not be asked for again.
        editor.ctAccountUsers->SetSelectedRow(0);
        editor.mnuEnableDisableUser_Click();
        QCOMPARE(fx.Titles(), (QStringList{"Disable Confirmation", "Error"}));
        QVERIFY(fx.Sent("EXEC qv_GetUserList").isEmpty());

        // The password write answers whether the password was the current one: the prompt
        // comes back after "Identical Password", and its Cancel ends the reset.
        fx.Answer("UPDATE Users SET Password", Rows({"Result"}, {{2}}));
        fx.boxes.clear();
        int prompts = 0;
        // Answers each box by its kind. Message boxes get OK, and an input box that does not hide
        // its text is cancelled. The first hidden prompt gets "same" with OK, the second an empty
        // text with Cancel, which ends the loop after two rounds.
        fx.answer = [&prompts](const dialogs::BoxRequest& request) {
            if (request.kind != dialogs::BoxRequest::Input)
                return int(dialogs::vbOK);
            if (!request.masked)
                return int(dialogs::vbCancel);
            *request.response = ++prompts == 1 ? QStringLiteral("same") : QString();
            return int(prompts == 1 ? dialogs::vbOK : dialogs::vbCancel);
        };
        fx.gateway.ClearRequests();
        editor.ctAccountUsers->SetSelectedRow(0);
        editor.mnuResetPassword_Click();
        QCOMPARE(prompts, 2);
        // Only the first prompt leads to a write; the cancelled one must not send an empty
        // password.
        QCOMPARE(fx.Sent("UPDATE Users"),
                 QStringList{"UPDATE Users SET Password = 'same' WHERE UserSys = 70"});
        QCOMPARE(fx.Titles(), (QStringList{"New Password", "Identical Password", "New Password",
                                           "Blank Password or Cancel Pressed"}));
        frmQVNewAccount::SetMenuRunner([](QMenu& menu, const QPoint& at) { menu.exec(at); });
    }
};

// As in any test program with its class in the .cpp file, moc's output is included after the class
// so that the test slots can be found.
QTEST_MAIN(tst_AccountWindows)
#include "tst_accountwindows.moc"
