/*
 * Drives the console, the account editor and the import wizard by calling their click handlers,
 * then checks the result in the lists, in the opened mails and in the server's database. Message
 * boxes are answered by a handler set in initTestCase, which keeps their titles in m_titles; the
 * tests clear that list before an action and compare it afterwards. Console() runs a fresh search
 * and RowOf() finds an account in it by name. The tests share one server and one client session
 * and run in the order of declaration: later ones use accounts made earlier, and the last ones
 * change the signed-in user.
 */
#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "MailtoCatcher.h"
#include "QVAccountNotes.h"
#include "QVIndexTab.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "ServerProcess.h"
#include "SharedStatement.h"
#include "VendorMail.h"
#include "WhenShown.h"
#include "ctList.h"
#include "frmQVImport.h"
#include "frmQVNewAccount.h"
#include "frmQVTarquelAdmin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The accounts console and the account editor against the real server in hosted mode, signed
// in as the vendor's provider administrator: a search, a disable that shows "DISABLED" and the
// enable back, the own and primary refusals, a new account whose administrator signs in, its
// users' actions, and a note; users imported from the editor into a customer's organisation
// sign in there, while a customer's administrator cannot import into another organisation.
class tst_E2EAccounts : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    // Titles of the boxes shown since the last clear(), in order. A confirmed action leaves its
    // question at index 0 and its result at index 1.
    QStringList m_titles;
    QTemporaryDir m_dir;

    // Puts the header line before the given rows, which must follow its column order and end in
    // CRLF. Each call overwrites the same file, so an earlier path then leads to the new rows. The
    // answer is an empty path when the file cannot be opened.
    QString WriteStaff(const QByteArray& rows)
    {
        const QString path = m_dir.filePath(QStringLiteral("staff.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write("UserName,Password,FirstName,LastName,EMailAddress,Group,Location\r\n" + rows);
        return path;
    }

    // Runs the wizard over the file to its summary; answers what it did not write.
    static QString RunImport(frmQVImport& wizard, const QString& path)
    {
        // The steps are taken in order, each by its own index, and the file name is filled in
        // between step 0 and step 1, before the wizard moves on from that page.
        wizard.cmdNext_Click(0);
        wizard.txtImportFile->setText(path);
        wizard.cmdNext_Click(1);
        wizard.cmdNext_Click(2);
        wizard.cmdNext_Click(3);
        // The bar separates the counts from the list of rows not written, so an answer that ends
        // in the bar means that nothing was left out.
        return wizard.lblImportCounts->text() + u'|' + wizard.NotWrittenList();
    }

    // Compares column 1, the account name, exactly and answers the first match, or -1 when the
    // list has none. The index holds until the next search refills the list.
    static int RowOf(const frmQVTarquelAdmin& console, const QString& name)
    {
        for (int row = 0; row < console.ctAccountList->RowCount(); ++row)
            if (console.ctAccountList->CellText(row, 1) == name)
                return row;
        return -1;
    }

    // Opens the console if it is not loaded and searches again on each call, so the rows show what
    // the server holds now. Row indexes taken before the call should be looked up again.
    frmQVTarquelAdmin& Console()
    {
        if (!frmQVTarquelAdmin::IsLoaded()) [[maybe_unused]]
            const bool shown = frmQVTarquelAdmin::ShowConsole();
        frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
        console.cmdSearch_Click();
        return console;
    }

    // Runs one account action on the named row, with its boxes answered Yes.
    void Act(const QString& name, int item)
    {
        frmQVTarquelAdmin& console = Console();
        const int row = RowOf(console, name);
        // Inside a helper this leaves Act() only: the failure is recorded, but the calling test
        // goes on with its next line.
        QVERIFY2(row >= 0, qPrintable(name));
        console.ctAccountList->SetSelectedRow(row);
        console.ctAccountList->SetRowCheck(row, 1);
        // Cleared after the search and just before the action, so index 0 is the first box of the
        // action itself.
        m_titles.clear();
        // Item 3 goes to the delete button; the other numbers go to the actions menu, where the
        // tests use 1 to enable and 2 to disable.
        if (item == 3)
            console.cmdDelete_Click();
        else
            console.ctMenuAccountActions_ItemClick(qint16(item));
    }

private slots:
    void initTestCase()
    {
        // Written before Start(), so that the server finds the section when it reads its
        // configuration. The doubled backslashes put a literal \n between the signature's lines in
        // the file.
        m_client.Server().AppendConfig(
            "[vendor]\nsupport_address=support@hosting.example\n"
            "signature=\"QUORVANE HOSTING\\nPhone: 775-555-0100, ext 2\\nFax: 775-555-0101\\n"
            "www.quorvane.example\"\n");
        QVERIFY2(m_client.Start({QStringLiteral("--mode"), QStringLiteral("hosted")}),
                 qPrintable(m_client.Server().Output()));
        QVERIFY(m_client.SignIn(QStringLiteral("provider")));
        QVERIFY(QVInstallation::VendorOrganizationSys() > 0);
        // The tests that follow rely on the signed-in user belonging to the vendor's own
        // organization.
        QCOMPARE(QVMain::ActiveOrganization().OrganizationSys,
                 QVInstallation::VendorOrganizationSys());
        // Without an answerer a box would wait for a user. The title is kept first, then a Yes/No
        // question gets Yes and a plain message gets OK.
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_titles << box.title;
            return int(box.flags & dialogs::vbYesNo ? dialogs::vbYes : dialogs::vbOK);
        });
    }

    void searchFindsTheAccounts()
    {
        frmQVTarquelAdmin& console = Console();
        QVERIFY(console.blnTarquel);
        QVERIFY(RowOf(console, QStringLiteral("Harbour Bakery")) >= 0);
        const int dental = RowOf(console, QStringLiteral("Lighthouse Dental"));
        QVERIFY(dental >= 0);
        // No test before this one disables an account, so this one is disabled in the data the
        // server starts with.
        QVERIFY(console.ctAccountList->RowNote(dental).startsWith(QStringLiteral("DISABLED")));
        console.txtOrganizationName->setText(QStringLiteral("Harbour"));
        console.cmdSearch_Click();
        QCOMPARE(console.ctAccountList->RowCount(), 1);
        // The window stays open after this test and Console() searches with whatever its boxes
        // hold, so the name typed above must not remain there.
        console.cmdClear_Click();
    }

    // By the keys alone: the arrows to an account, Space ticks it (the one tick the command
    // needs), and Ctrl+U opens the editor on its users.
    void spaceTicksAnAccountForCtrlU()
    {
        frmQVTarquelAdmin& console = Console();
        console.activateWindow();
        // Key presses and the shortcut depend on focus, which the list can take only in an active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&console));
        ctList& list = *console.ctAccountList;
        const int row = RowOf(console, QStringLiteral("Harbour Bakery"));
        QVERIFY(row >= 0);
        list.setFocus();
        // Going to the end and back to the top gives a known starting row, wherever the current
        // row was before.
        QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_Home, Qt::ControlModifier);
        // Row 3, for example, takes three presses from the top. The count of moves ends the loop
        // if the Down key does not advance, and the comparison below then fails.
        for (int moves = 0; list.currentIndex().row() < row && moves < list.RowCount(); ++moves)
            QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.SelectedRow(), row);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(row), qint16(1));
        int usersTab = -1;
        int users = -1;
        // Registered before the shortcut is pressed, so that the editor is caught when it appears.
        // The handler copies what the test needs and closes the window, since the checks below run
        // after that.
        WhenShown<frmQVNewAccount>([&](frmQVNewAccount& editor) {
            usersTab = editor.rozAccountTabs->CurrTab();
            users = editor.ctAccountUsers->RowCount();
            editor.close();
        });
        QTest::keyClick(&list, Qt::Key_U, Qt::ControlModifier);
        // The handler replaces the starting -1, so this waits until the editor has been shown and
        // read.
        QTRY_VERIFY(usersTab >= 0);
        QCOMPARE(usersTab, 2);
        QVERIFY(users > 0);
        // The second Space takes the tick away again, so that it does not count in a later test's
        // command.
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.RowCheck(row), qint16(0));
    }

    void disableShowsDisabledAndEnableTakesItBack()
    {
        Act(QStringLiteral("Harbour Bakery"), 2);
        // value(1) is the box after the confirmation; if no second box came, it gives an empty
        // string and the comparison fails instead of reading past the end.
        QCOMPARE(m_titles.value(1),
                 QStringLiteral("\"Harbour Bakery\" Account Successfully Disabled"));
        frmQVTarquelAdmin& console = frmQVTarquelAdmin::Form();
        const int row = RowOf(console, QStringLiteral("Harbour Bakery"));
        QVERIFY(console.ctAccountList->RowNote(row).startsWith(QStringLiteral("DISABLED")));
        // Column 6 is empty for a disabled account and holds "X" for an enabled one, as the second
        // half of this test shows.
        QCOMPARE(console.ctAccountList->CellText(row, 6), QString());
        Act(QStringLiteral("Harbour Bakery"), 1);
        QCOMPARE(m_titles.value(1),
                 QStringLiteral("\"Harbour Bakery\" Account Successfully Enabled"));
        QCOMPARE(
            console.ctAccountList->CellText(RowOf(console, QStringLiteral("Harbour Bakery")), 6),
            QStringLiteral("X"));
    }

    // The console refuses, and so does the server for a crafted request.
    void ownAndPrimaryAccountsAreRefused()
    {
        frmQVTarquelAdmin& console = Console();
        for (int row = 0; row < console.ctAccountList->RowCount(); ++row) {
            const QStringList fields = console.RowFields(row);
            // Field 7 of a row is the organization's number and field 8 is "1" for a primary
            // account. Either one is enough for the refusal, so all other rows are skipped.
            const bool own =
                fields.value(7).toInt() == QVMain::ActiveOrganization().OrganizationSys;
            const bool primary = fields.value(8) == QLatin1String("1");
            if (!own && !primary)
                continue;
            const QString name = console.ctAccountList->CellText(row, 1);
            // Act() searches again while this loop is counting rows. A refused action changes
            // nothing, so the list keeps its rows and the index stays usable.
            Act(name, 2);
            // The whole list is compared: the refusal must be the single box, with no question
            // before it and no result after it.
            QCOMPARE(m_titles, QStringList{"Not Allowed"});
            // The same request sent past the console's own check.
            frmQVTarquelAdmin& again = frmQVTarquelAdmin::Form();
            const int found = RowOf(again, name);
            m_titles.clear();
            again.EnableDisableAccounts(-1, 0, 0);
            g_strSQL = QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 0, 0, 0")
                           .arg(again.ctAccountList->RowNumber(found))
                           .arg(again.RowFields(found).value(7));
            qint32 wait = 0;
            const RecordsetPtr rs = QVMain::DataAccess().LoadADOFromWeb(g_strSQL, wait);
            // A refusal may come as no recordset, as an empty one or as a Result other than 1. The
            // order matters, because the pointer and the end of the data are tested before a field
            // is read.
            QVERIFY(!rs || rs->Eof() ||
                    QVMain::DataAccess().DBOLong(rs->Fields(QStringLiteral("Result"))) != 1);
        }
    }

    // The vendor's support address and signature come from the server's configuration with the
    // sign-in, and staff mails carry them.
    void staffMailsCarryTheConfiguredVendorValues()
    {
        QCOMPARE(VendorMail::SupportAddress(), QStringLiteral("support@hosting.example"));
        // The \n marks of the configuration arrive as CRLF line ends, and one more CRLF follows
        // the last line.
        const QString signature =
            QStringLiteral("QUORVANE HOSTING\r\nPhone: 775-555-0100, ext 2\r\nFax: "
                           "775-555-0101\r\nwww.quorvane.example\r\n");
        frmQVTarquelAdmin& console = Console();
        // Ticks left by earlier tests would add recipients, so every row is cleared before the one
        // account is ticked.
        for (int row = 0; row < console.ctAccountList->RowCount(); ++row)
            console.ctAccountList->SetRowCheck(row, 0);
        console.ctAccountList->SetRowCheck(RowOf(console, QStringLiteral("Harbour Bakery")), 1);
        MailtoCatcher catcher;
        console.ctMenuEmail_ItemClick(1);
        console.ctAccountList->SetRowCheck(RowOf(console, QStringLiteral("Harbour Bakery")), 0);
        // Now no account is ticked: the mail goes to the support address itself, with a general
        // greeting instead of a customer's.
        console.ctMenuEmail_ItemClick(1);
        QCOMPARE(catcher.opened.size(), 2);
        const MailtoCatcher::Mail one = MailtoCatcher::Read(catcher.opened[0]);
        QCOMPARE(one.cc, QStringLiteral("support@hosting.example"));
        QVERIFY2(one.body.endsWith(QStringLiteral("\r\n\r\n\r\n\r\n") + signature),
                 qPrintable(one.body));
        const MailtoCatcher::Mail none = MailtoCatcher::Read(catcher.opened[1]);
        QCOMPARE(none.to, QStringLiteral("support@hosting.example"));
        QCOMPARE(none.body, QStringLiteral("Valued Customer,\r\n\r\n\r\n\r\n") + signature);
    }

    void newAccountsAdministratorSignsIn()
    {
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.show();
        editor.txtOrganizationName->setText(QStringLiteral("Cobalt Works"));
        editor.txtFirstName->setText(QStringLiteral("Cora"));
        editor.txtLastName->setText(QStringLiteral("Bell"));
        editor.txtEmailAddress->setText(QStringLiteral("cora@cobalt.example"));
        editor.txtUserName->setText(QStringLiteral("cobalt.admin"));
        editor.txtPassword->setText(QString::fromLatin1(ServerProcess::kDemoPassword));
        m_titles.clear();
        editor.cmdSubmit_Click();
        // On failure the server is stopped before its output is read for the message below; a
        // success leaves it running for the next tests.
        if (m_titles.last() != QLatin1String("Success"))
            m_client.Server().Terminate();
        QVERIFY2(m_titles.last() == QLatin1String("Success"),
                 qPrintable(m_client.Server().Output().right(1500)));
        // The editor closes itself after a success, possibly only once the event loop has run,
        // hence the repeated check.
        QTRY_VERIFY(!frmQVNewAccount::IsLoaded());
        QVERIFY(RowOf(Console(), QStringLiteral("Cobalt Works")) >= 0);
    }

    void usersAndNotesOfTheNewAccount()
    {
        frmQVTarquelAdmin& console = Console();
        // RowNumber is the customer's number carried by the row, not its position; the editor
        // loads its users by it.
        const qint32 customer =
            console.ctAccountList->RowNumber(RowOf(console, QStringLiteral("Cobalt Works")));
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.BuildAccountUsersTab(false, customer);
        // The single user is the administrator created by the previous test, so this test cannot
        // run alone.
        QCOMPARE(editor.ctAccountUsers->RowCount(), 1);
        QCOMPARE(editor.ctAccountUsers->CellText(0, 8), QStringLiteral("cobalt.admin"));
        editor.ctAccountUsers->SetSelectedRow(0);
        {
            MailtoCatcher catcher;
            editor.mnuEmailUser_Click();
            QCOMPARE(catcher.opened.size(), 1);
            const MailtoCatcher::Mail mail = MailtoCatcher::Read(catcher.opened[0]);
            QCOMPARE(mail.to, QStringLiteral("cora@cobalt.example"));
            QVERIFY2(mail.body.endsWith(u"\r\nwww.quorvane.example\r\n"), qPrintable(mail.body));
        }
        // The replacement runner returns at once. A real menu would wait for a choice during the
        // right click below.
        frmQVNewAccount::SetMenuRunner([](QMenu&, const QPoint&) {});
        editor.ctAccountUsers_RightClick(0);
        m_titles.clear();
        editor.MakeAdmin(true, false);
        QCOMPARE(m_titles.value(1), QStringLiteral("User Security Update Successful"));
        QCOMPARE(editor.ctAccountUsers->CellText(0, 4), QStringLiteral("X"));
        editor.BuildAccountNoteTypesTab(0);
        QVAccountNotes& notes = *editor.ctlAccountNotes;
        notes.cmdNoteAdd_Click();
        notes.cboCustomerNoteTypes->setCurrentIndex(1);
        notes.txtMessage->setPlainText(QStringLiteral("Welcome call done"));
        m_titles.clear();
        notes.cmdSave_Click();
        // Leaving edit mode is the sign that the note was saved; otherwise the titles of the boxes
        // shown explain why.
        QVERIFY2(!notes.blnEditMode, qPrintable(m_titles.join('|')));
        QCOMPARE(notes.ctAccountNotes->RowCount(), 1);
        QCOMPARE(notes.ctAccountNotes->RowNote(0), QStringLiteral("Welcome call done"));
        editor.close();
        frmQVTarquelAdmin::Form().close();
        // close() may only schedule the deletion. Delivering those events here removes both
        // windows before another user signs in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_client.SignIn(QStringLiteral("cobalt.admin")));
    }

    // Last: it signs in as others.
    void importIntoACustomersOrganization()
    {
        // The previous test ended with the new account's administrator signed in, who is not the
        // vendor's provider.
        QVERIFY(m_client.SignIn(QStringLiteral("provider")));
        frmQVTarquelAdmin& console = Console();
        const int row = RowOf(console, QStringLiteral("Harbour Bakery"));
        QVERIFY(row >= 0);
        const qint32 bakery = console.RowFields(row).value(7).toInt();
        // If the bakery were the signed-in user's own organization, the import below would not
        // show writing into another one.
        QVERIFY(bakery > 0 && bakery != QVMain::ActiveOrganization().OrganizationSys);
        frmQVNewAccount& editor = frmQVNewAccount::Form();
        editor.show();
        editor.FillAccountInformation(console.ctAccountList->RowNumber(row));
        QCOMPARE(editor.strOrganizationSys.toInt(), bakery);

        // The editor's Import Users, answered inside its modal wizard.
        const QString path =
            WriteStaff("flour.one,Mill-pass1,Fern,Flour,fern@bakery.test,Ovens,Back Room\r\n"
                       "flour.two,Mill-pass2,Finn,Flour,finn@bakery.test,\"Ovens, Counter\","
                       "Back Room\r\n");
        QString outcome;
        // cmdImport_Click() does not return while its modal wizard is open, so the work is queued
        // beforehand and runs in the wizard's own event loop.
        QTimer::singleShot(0, [&] {
            auto* wizard = qobject_cast<frmQVImport*>(QApplication::activeModalWidget());
            // With no wizard open, outcome stays empty and the check after the import fails.
            if (!wizard)
                return;
            outcome = RunImport(*wizard, path);
            // This last step comes after the summary has been read and ends the wizard, which lets
            // cmdImport_Click() return.
            wizard->cmdNext_Click(4);
        });
        editor.cmdImport_Click();
        // The blank after the 2 keeps a count such as 20 from matching, and the final bar means
        // that no row was left out.
        QVERIFY2(outcome.startsWith(QStringLiteral("Written: 2 ")) && outcome.endsWith(u'|'),
                 qPrintable(outcome + m_titles.join(u'|')));
        const QString inBakery = QStringLiteral(" AND organization_sys = %1").arg(bakery);
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM users WHERE user_name LIKE "
                                            "'flour.%'") +
                             inBakery)
                     .toInt(),
                 2);
        // The first user is in Ovens and the second in Ovens and Counter, which makes 1 + 2 = 3
        // memberships. The quotes in the file keep "Ovens, Counter" together as one field.
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM group_members m JOIN "
                                            "organization_groups g ON g.group_sys = m.group_sys "
                                            "WHERE g.name IN ('Ovens', 'Counter') AND "
                                            "g.organization_sys = %1")
                                 .arg(bakery))
                     .toInt(),
                 3);
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM contacts c JOIN "
                                            "organization_locations l ON "
                                            "l.organization_location_sys = "
                                            "c.organization_location_sys WHERE "
                                            "l.location_name = 'Back Room' AND c.last_name = "
                                            "'Flour'") +
                             QStringLiteral(" AND l.organization_sys = %1").arg(bakery))
                     .toInt(),
                 2);
        editor.close();
        console.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_client.CanSignIn(QStringLiteral("flour.one"), QStringLiteral("Mill-pass1")));

        // The bakery's own administrator may import into the bakery only.
        QVERIFY(m_client.SignIn(QStringLiteral("bakery.admin")));
        const qint32 vendor = QVInstallation::VendorOrganizationSys();
        frmQVImport wizard;
        // The target is set directly to the vendor's organization, which the bakery's
        // administrator does not belong to.
        wizard.lngOrganizationSys = vendor;
        wizard.show();
        const QString refused = RunImport(
            wizard, WriteStaff("flour.three,Mill-pass3,Fay,Flour,fay@bakery.test,Ovens,\r\n"));
        QVERIFY2(refused.startsWith(QStringLiteral("Written: 0 ")), qPrintable(refused));
        // No organization is named here, so the user must not have been created in the bakery
        // either.
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM users WHERE user_name = "
                                            "'flour.three'"))
                     .toInt(),
                 0);
        // Limited to the vendor, because the bakery rightly has its Ovens group from the first
        // import. A refused row must not leave its group behind.
        QCOMPARE(m_client
                     .Scalar(QStringLiteral("SELECT count(*) FROM organization_groups WHERE "
                                            "name = 'Ovens' AND organization_sys = %1")
                                 .arg(vendor))
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(tst_E2EAccounts)
#include "tst_e2e_accounts.moc"
