#include "ClientEvents.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "frmQVMain.h"
#include "modQVMain.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

// Which tray entries are enabled and shown when signed out, signed in and with the server
// unavailable.
class tst_TrayMenu : public QObject
{
    Q_OBJECT

private:
    // "name" for an enabled entry, "-name" for a disabled one; hidden entries are left out.
    static QStringList entries()
    {
        QStringList list;
        const auto collect = [&list](const QList<QAction*>& actions, auto& self) -> void {
            for (QAction* action : actions) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                QString name = action->menu() ? action->menu()->objectName() : action->objectName();
                if (name == QLatin1String("mnuPopOptions"))
                    continue;
                list << (action->isEnabled() ? name : QLatin1Char('-') + name);
                if (action->menu() && name == QLatin1String("mnuHelp"))
                    self(action->menu()->actions(), self);
            }
        };
        collect(frmQVMain::Form().mnuPopupSys->actions(), collect);
        return list;
    }

private slots:
    void initTestCase()
    {
        ConnectClientEvents();
        QVMain::DataAccess().OnceConnected = true;
    }

    void menu_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<qint32>>("rights");
        QTest::addColumn<QStringList>("expected");
        const QStringList signedOut = {"-mnuMyStatus",
                                       "-mnuPopStatus",
                                       "-mnuChangeMultipleStatuses",
                                       "mnuMyCalendar",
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
        user.SetRights({rights::Administrator, rights::OrganizationStatusAndCalendar});
        QVMain::DataAccess().ConnectionEnabled = true;
        modQVMain::ManageApplicationSecurity(false);
        modQVMain::BuildMenuItems(false);

        user.SetSignedOut();
        if (state == 1 || state == 3) {
            user.SetSignedIn(42, 7, 900);
            user.SetRights(rights);
        }
        const bool unavailable = state == 2;
        modQVMain::ManageApplicationSecurity(state == 0);
        if (state == 3)
            modQVMain::BuildMenuItems(true);
        modQVMain::BuildMenuItems(unavailable);
        QCOMPARE(entries(), expected);
        QCOMPARE(frmQVMain::Form().TrayTip().startsWith(QStringLiteral("Quorvane Server")),
                 unavailable);
        user.SetSignedOut();
    }

    void lockDownHidesTrayEntries()
    {
        QVSettings& settings = QVMain::Settings();
        settings.HideSettings = settings.HideExit = settings.HideHelp = true;
        modQVMain::ApplyViewOptions();
        const QStringList shown = entries();
        QVERIFY(!shown.contains(QStringLiteral("mnuSettings")));
        QVERIFY(!shown.contains(QStringLiteral("mnuExit")));
        QVERIFY(!shown.contains(QStringLiteral("mnuHelp")));
        settings.HideSettings = settings.HideExit = settings.HideHelp = false;
        modQVMain::ApplyViewOptions();
        QVERIFY(entries().contains(QStringLiteral("mnuExit")));
    }
};

QTEST_MAIN(tst_TrayMenu)
#include "tst_traymenu.moc"
