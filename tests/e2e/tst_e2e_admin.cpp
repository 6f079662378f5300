/*
 * Works the administration window through its own fields and buttons, then checks each change from
 * outside it: by a separate sign-in attempt or by a query on the server's database. Message boxes
 * are answered at once and their prompts collected in m_prompts, which shows whether an action
 * reported success. Each test signs in for itself, and cleanup() removes the window and signs out,
 * but the server and its data are shared by both tests.
 */
#include "ClientAgainstServer.h"
#include "Dialogs.h"
#include "QVCheckList.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVReportList.h"
#include "Recordset.h"
#include "frmQVAdmin.h"
#include "frmQVView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The administration window's Users tab against the real server: a user added, who then signs
// in with the password given; edited, disabled (refused at sign-in), enabled again; and a
// user without the administrator's right editing his own record from the board's "My Info".
class tst_E2EAdmin : public QObject
{
    Q_OBJECT

    ClientAgainstServer m_client;
    // Prompts of the boxes shown since the last clear(), in order; a confirmation question
    // therefore comes before its result.
    QStringList m_prompts;

    // Answers Yes to every question, OK to every other box, and keeps the prompts.
    void AnswerYes()
    {
        m_prompts.clear();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            m_prompts << box.prompt;
            // The low three bits hold the kind of buttons; the mask drops icon and other flags, so
            // a Yes/No box with an icon still gets Yes.
            return (box.flags & 7) == dialogs::vbYesNo ? int(dialogs::vbYes) : int(dialogs::vbOK);
        });
    }

    // Column 2 holds the user name. The answer is -1 when the user is not listed, which the test
    // also uses to show that a disabled user has left the list.
    static int RowOf(const frmQVAdmin& admin, const QString& userName)
    {
        for (int row = 0; row < admin.lsvUsers->RowCount(); ++row)
            if (admin.lsvUsers->SubItem(row, 2) == userName)
                return row;
        return -1;
    }

    static void Select(frmQVAdmin& admin, int row)
    {
        admin.lsvUsers->SetSelectedRow(row);
        // The click handler is called directly, as a user's click on the row would do, so that the
        // buttons and groups follow the selected user.
        admin.lsvUsers_ItemClick(row);
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }
    void init() { AnswerYes(); }
    void cleanup()
    {
        // Windows already waiting for deletion go first, so that IfLoaded() then answers only one
        // that is still open; deleting a null pointer does nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete frmQVAdmin::IfLoaded();
        m_client.SignOut();
    }

    void addEditDisableEnable()
    {
        QVERIFY(m_client.SignIn("admin"));
        AnswerYes();
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        QVERIFY(admin.lsvUsers->RowCount() > 1);
        QVERIFY(admin.lstGroups->count() > 0);
        for (int row = 0; row < admin.lsvUsers->RowCount(); ++row)
            QVERIFY(admin.lsvUsers->SubItem(row, 3).isEmpty());

        admin.cmdNewUser->click();
        admin.txtUserName->setText("nora.e2e");
        admin.txtPassword->setText("Tide-42 x");
        admin.txtConfirmPassword->setText("Tide-42 x");
        admin.txtFirstName->setText("Nora");
        admin.txtLastName->setText("Ellis");
        admin.txtEmailAddress->setText("nora@example.com");
        // The same button serves twice: the first click opens the empty fields, this one submits
        // them.
        admin.cmdNewUser->click();
        QVERIFY2(m_prompts.contains("User added successfully!"), qPrintable(m_prompts.join('|')));
        QVERIFY(admin.fmeUsersTab->isVisible());
        const int added = RowOf(admin, "nora.e2e");
        QVERIFY(added >= 0);
        QVERIFY(m_client.CanSignIn("nora.e2e", "Tide-42 x"));
        QVERIFY(!m_client.CanSignIn("nora.e2e", "wrong"));

        // A group ticked shows ticked once the server holds it.
        Select(admin, added);
        QVERIFY(!admin.lstGroups->Selected(0));
        admin.lstGroups->SetSelected(0, true);
        QVERIFY(admin.lstGroups->Selected(0));
        // Selecting the user again loads the groups anew, so the tick seen next comes from the
        // server and not from the click.
        Select(admin, added);
        QVERIFY(admin.lstGroups->Selected(0));

        // Edited: both password boxes empty keep the password.
        m_prompts.clear();
        admin.cmdEditUser->click();
        // The first click on Edit opens the record and turns the button into Update; the second
        // click saves.
        QCOMPARE(admin.cmdEditUser->text(), QString("&Update"));
        QVERIFY(admin.txtPassword->text().isEmpty());
        admin.txtTitle->setText("Night Lead");
        admin.cmdEditUser->click();
        QVERIFY2(m_prompts.contains("User Information updated successfully!"),
                 qPrintable(m_prompts.join('|')));
        // The row is looked up again, since saving may refill the list and move the user.
        QCOMPARE(admin.lsvUsers->SubItem(RowOf(admin, "nora.e2e"), 10), QString("Night Lead"));
        QVERIFY(m_client.CanSignIn("nora.e2e", "Tide-42 x"));

        // Disabled: refused at sign-in, and gone from the list of enabled users.
        Select(admin, RowOf(admin, "nora.e2e"));
        QCOMPARE(admin.cmdDisableUser->text(), QString("&Disable"));
        m_prompts.clear();
        admin.cmdDisableUser->click();
        QCOMPARE(m_prompts.value(0), QString("Are you sure you want to disable nora.e2e?"));
        QCOMPARE(RowOf(admin, "nora.e2e"), -1);
        QVERIFY(!m_client.CanSignIn("nora.e2e", "Tide-42 x"));

        // Enabled again from the list of all users.
        admin.chkShowDisabledUsers->click();
        const int disabled = RowOf(admin, "nora.e2e");
        QVERIFY(disabled >= 0);
        QVERIFY(admin.lsvUsers->Ghosted(disabled));
        Select(admin, disabled);
        QCOMPARE(admin.cmdDisableUser->text(), QString("&Enable"));
        m_prompts.clear();
        admin.cmdDisableUser->click();
        QVERIFY2(m_prompts.contains("Are you sure you want to enable nora.e2e?"),
                 qPrintable(m_prompts.join('|')));
        // The list still includes disabled users, so the user stays in it and only the ghosting
        // goes.
        QVERIFY(!admin.lsvUsers->Ghosted(RowOf(admin, "nora.e2e")));
        QVERIFY(m_client.CanSignIn("nora.e2e", "Tide-42 x"));
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join('\n')));
    }

    void myInfoForANonAdministrator()
    {
        QVERIFY(m_client.SignIn("anna.becker"));
        AnswerYes();
        // Sends the board's own request signal with the user's own contact number, which is what
        // opens the window on that record.
        emit frmQVView::Form().ShellRequested(frmQVView::ShellRequest::AdministerUser,
                                              QVMain::ActiveContact().ContactSys);
        frmQVAdmin* admin = frmQVAdmin::IfLoaded();
        QVERIFY(admin && admin->isVisible());
        QVERIFY(admin->fmeUserEdit->isVisible());
        QCOMPARE(admin->txtUserName->text(), QString("anna.becker"));
        // Without the administrator's right the list holds just the user's own row.
        QCOMPARE(admin->lsvUsers->RowCount(), 1);
        admin->txtTitle->setText("Team Lead");
        admin->cmdEditUser->click();
        QVERIFY2(m_prompts.contains("User Information updated successfully!"),
                 qPrintable(m_prompts.join('|')));
        // The window may be deleted or merely hidden after the update, and both count. The admin
        // pointer must not be used from here on.
        QTRY_VERIFY(!frmQVAdmin::IfLoaded() || !frmQVAdmin::IfLoaded()->isVisible());
        QCOMPARE(m_client
                     .Scalar("SELECT job_title FROM contacts WHERE contact_sys = " +
                             QString::number(QVMain::ActiveContact().ContactSys))
                     .toString(),
                 QString("Team Lead"));
        // The password boxes were not touched, so the update must have left the old password
        // valid.
        QVERIFY(
            m_client.CanSignIn("anna.becker", QString::fromLatin1(ServerProcess::kDemoPassword)));
    }
};

QTEST_MAIN(tst_E2EAdmin)
#include "tst_e2e_admin.moc"
