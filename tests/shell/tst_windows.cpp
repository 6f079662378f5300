#include "ClientEvents.h"
#include "Dialogs.h"
#include "QVContact.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "Screens.h"
#include "frmQVAbout.h"
#include "frmQVHelpDesk.h"
#include "frmQVLogin.h"
#include "frmQVSplash.h"
#include "frmQVWarningSysTray.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

// The small windows of the shell, rendered offscreen with demo data into screens/ of the build
// folder, and the checks of the help-desk request.
class tst_Windows : public QObject
{
    Q_OBJECT

private:
    QList<dialogs::BoxRequest> boxes;

    static void save(QWidget& window, const QString& name)
    {
        window.adjustSize();
        QVERIFY(SaveScreen(window, name));
    }

private slots:
    void initTestCase()
    {
        ConnectClientEvents();
        dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
            boxes.append(box);
            return int(dialogs::vbOK);
        });
        QVContact& contact = QVMain::ActiveContact();
        contact.FirstName = QStringLiteral("Ann");
        contact.LastName = QStringLiteral("Example");
        contact.EmailAddress = QStringLiteral("ann@demo.example");
        QVMain::ActiveOrganization().OrganizationName = QStringLiteral("Demo Organization");
    }

    void signInWindow()
    {
        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(QStringLiteral("ann"));
        login.txtPassword->setText(QStringLiteral("secret"));
        QCOMPARE(login.windowTitle(), QStringLiteral("Quorvane Login"));
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(login.chkRememberMe->text(), QStringLiteral("Remember my User Name and Password"));
        save(login, QStringLiteral("frmQVLogin"));
        frmQVLogin::Unload();
    }

    void splashAboutAndNotice()
    {
        frmQVSplash splash;
        splash.SetStatus(QStringLiteral("Checking for updates..."));
        save(splash, QStringLiteral("frmQVSplash"));
        frmQVAbout about;
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("lblAbout"))
                    ->text()
                    .contains(QVMain::Settings().WebAddress()));
        save(about, QStringLiteral("frmQVAbout"));
        frmQVWarningSysTray& notice = frmQVWarningSysTray::Form();
        QCOMPARE(notice.windowTitle(), QStringLiteral("Quorvane Minimize Action"));
        save(notice, QStringLiteral("frmQVWarningSysTray"));
        notice.SetWarningMessageType(1);
        QCOMPARE(notice.windowTitle(), QStringLiteral("Quorvane Resource Scheduling"));
        frmQVWarningSysTray::Unload();
    }

    void helpDeskChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("supportAddress");
        QTest::addColumn<QString>("message");
        QTest::newRow("no description") << "  "
                                        << "help@demo.example"
                                        << "Please describe your problem.";
        QTest::newRow("no help-desk address")
            << "It hangs."
            << ""
            << "No help-desk address is set for your organization.  Please contact your "
               "administrator.";
    }
    void helpDeskChecksBeforeSending()
    {
        QFETCH(QString, description);
        QFETCH(QString, supportAddress);
        QFETCH(QString, message);
        boxes.clear();
        QVMain::Settings().SupportToEmail = supportAddress;
        frmQVHelpDesk& desk = frmQVHelpDesk::Form();
        desk.txtSubject->setText(QStringLiteral("Board"));
        desk.txtDescription->setPlainText(description);
        desk.cmdSend_Click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, message);
        QCOMPARE(boxes[0].flags, int(dialogs::vbInformation));
        save(desk, QStringLiteral("frmQVHelpDesk"));
        frmQVHelpDesk::Unload();
    }
};

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
