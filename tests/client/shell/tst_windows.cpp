/*
 * Drives the shell's windows through their widgets and handlers, compares the texts and states
 * they show, and saves pictures of them through SaveScreen. The setup installs an answerer that
 * records message boxes in a list the tests share, and fills in a demo contact and organization.
 * The tests that fetch the login, tray notice and help-desk windows through Form() end with
 * Unload(), while the splash and about windows live on the stack. The data-driven tests take their
 * rows from the function of the same name ending in _data.
 */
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
#include "frmQVMain.h"
#include "frmQVSplash.h"
#include "frmQVWarningSysTray.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QtTest>

// The small windows of the shell, rendered offscreen with demo data into screens/ of the build
// folder, and the checks of the help-desk request.
class tst_Windows : public QObject
{
    Q_OBJECT

private:
    QList<dialogs::BoxRequest> boxes;

    // A failed QVERIFY returns only from this helper: the test is marked as failed, but the caller
    // carries on with its next line.
    static void save(QWidget& window, const QString& name)
    {
        window.adjustSize();
        QVERIFY(SaveScreen(window, name));
    }

private slots:
    // Qt Test runs this once before the first test, so the answerer and the demo data stay in
    // place for the whole run.
    void initTestCase()
    {
        ConnectClientEvents();
        // Returning vbOK at once lets code that raises a box run on without a user.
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
        // Switches the form already on hand to another notice; the changed title shows that the
        // type took effect.
        notice.SetWarningMessageType(1);
        QCOMPARE(notice.windowTitle(), QStringLiteral("Quorvane Resource Scheduling"));
        frmQVWarningSysTray::Unload();
    }

    // The notice names the corner of the screen where the tray icon is, or the tray alone.
    void trayNoticeNamesWhereTheTrayIs_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QString>("place");
        QTest::newRow("top right")
            << QRect(1570, 2, 24, 24) << "in the upper right-hand corner of your screen.";
        // On the 1600 by 1000 screen passed below, x 4 and y 975 put the icon close to the left
        // and bottom edges.
        QTest::newRow("bottom left")
            << QRect(4, 975, 24, 24) << "in the lower left-hand corner of your screen.";
        // A default QRect is null, with no width or height, so there is no position to name.
        QTest::newRow("not known") << QRect() << "in your system tray.";
        // x 3000 lies beyond the 1600 pixels of the screen, so the icon must not be given the
        // nearest corner.
        QTest::newRow("off this screen") << QRect(3000, 10, 24, 24) << "in your system tray.";
    }
    void trayNoticeNamesWhereTheTrayIs()
    {
        QFETCH(QRect, icon);
        QFETCH(QString, place);
        QCOMPARE(frmQVWarningSysTray::TrayPlace(icon, QRect(0, 0, 1600, 1000)), place);
        // Offscreen there is no tray: the notice does not send the user to a corner.
        frmQVWarningSysTray& notice = frmQVWarningSysTray::Form();
        QVERIFY(notice.lblMessage->text().endsWith(QStringLiteral("icon in your system tray.")));
        frmQVWarningSysTray::Unload();
    }

    // Without a tray the main window is the program's only place on screen: it says so and
    // its menu can be read and reached.
    void mainWindowWithoutATray()
    {
        frmQVMain& main = frmQVMain::Form();
        // Calling the handler directly, here with false and below with true, tests both states
        // whatever tray the desktop has.
        main.Tray_AvailabilityChanged(false);
        QVERIFY(main.isVisible());
        auto* bar = main.findChild<QMenuBar*>(QStringLiteral("mnuBar"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->actions().value(0)->menu(), main.mnuPopupSys);
        auto* notice = main.findChild<QLabel*>(QStringLiteral("lblNoTray"));
        QVERIFY(notice && notice->isVisible());
        // Measured in the label's own font, so the check holds for whichever font is in use.
        QVERIFY(main.width() >= notice->fontMetrics().horizontalAdvance(QStringLiteral(
                                    "Quorvane is running. This desktop has no system tray,")));
        save(main, QStringLiteral("frmQVMain-notray"));
        main.Tray_AvailabilityChanged(true);
        QVERIFY(main.isHidden());
    }

    void helpDeskChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("supportAddress");
        QTest::addColumn<QString>("message");
        // Two spaces must count as no description; the address is filled in, so only the
        // description can raise the box.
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
        // The list is shared by the whole class, so boxes from an earlier row or test would spoil
        // the count of one.
        boxes.clear();
        QVMain::Settings().SupportToEmail = supportAddress;
        frmQVHelpDesk& desk = frmQVHelpDesk::Form();
        desk.txtSubject->setText(QStringLiteral("Board"));
        desk.txtDescription->setPlainText(description);
        desk.cmdSend_Click();
        // Has to precede boxes[0]: a failed QCOMPARE leaves the function, so an empty list is not
        // indexed.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, message);
        QCOMPARE(boxes[0].flags, int(dialogs::vbInformation));
        save(desk, QStringLiteral("frmQVHelpDesk"));
        frmQVHelpDesk::Unload();
    }
};

// Supplies main() with an application object; the moc file is included below because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
