#include "ClientEvents.h"
#include "DesktopRequests.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVStatusRow.h"
#include "QVUser.h"
#include "Screens.h"
#include "StatusFixture.h"
#include "SystemTray.h"
#include "WindowFlags.h"
#include "frmQVAdmin.h"
#include "frmQVCalendar.h"
#include "frmQVContactSelection.h"
#include "frmQVHelpDesk.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVNotificationManagement.h"
#include "frmQVReadNotes.h"
#include "frmQVStatus.h"
#include "frmQVTarquelAdmin.h"
#include "frmQVTimeCardSelection.h"
#include "frmQVTimeCardsReview.h"
#include "frmQVTimeRecordReview.h"
#include "frmQVView.h"
#include "frmQVWarningSysTray.h"
#include "modQVRegistry.h"

#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrlQuery>
#include <QWindow>
#include <QtTest>

// What the shell does with each request of the board: the window it opens, and in which mode.
class tst_BoardRequests : public QObject
{
    Q_OBJECT

private:
    using Request = frmQVView::ShellRequest;
    StatusFixture* fixture = nullptr;

    static void unloadAll()
    {
        frmQVContactSelection::Unload();
        frmQVReadNotes::Unload();
        frmQVHelpDesk::Unload();
        frmQVNotificationManagement::Unload();
        frmQVWarningSysTray::Unload();
        frmQVStatus::Unload();
        frmQVTimeCardSelection::Unload();
        frmQVTimeCardsReview::Unload();
        frmQVTimeRecordReview::Unload();
    }

    static void setDontShowMinimize(const QString& value)
    {
        modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER,
                                         modQVRegistry::GetRegistryPath(),
                                         QStringLiteral("DontShowMinimize"), value);
    }

private slots:
    void initTestCase()
    {
        fixture = new StatusFixture;
        ConnectClientEvents();
    }

    void init()
    {
        fixture->Reset(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        setDontShowMinimize(QString());
        unloadAll();
    }

    void cleanupTestCase()
    {
        unloadAll();
        frmQVView::Unload();
        delete fixture;
    }

    void windowsOpened_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("contactFunction");
        QTest::newRow("leave a note")
            << int(Request::LeaveNote) << QStringLiteral("frmQVContactSelection") << 1;
        QTest::newRow("several statuses")
            << int(Request::ChangeMultipleStatuses) << QStringLiteral("frmQVContactSelection") << 2;
        QTest::newRow("read notes")
            << int(Request::ReadNotes) << QStringLiteral("frmQVReadNotes") << -1;
        QTest::newRow("help desk")
            << int(Request::HelpDesk) << QStringLiteral("frmQVHelpDesk") << -1;
        QTest::newRow("watch list") << int(Request::NotificationManagement)
                                    << QStringLiteral("frmQVNotificationManagement") << -1;
        QTest::newRow("time cards")
            << int(Request::Timecards) << QStringLiteral("frmQVTimeCardSelection") << -1;
        // Without a tray there is no tray to point at: the main window carries the menu.
        QTest::newRow("tray notice")
            << int(Request::TrayNotice)
            << (SystemTray::Available() ? QStringLiteral("frmQVWarningSysTray")
                                        : QStringLiteral("frmQVMain"))
            << -1;
    }

    void windowsOpened()
    {
        QFETCH(int, request);
        QFETCH(QString, window);
        QFETCH(int, contactFunction);
        emit frmQVView::Form().ShellRequested(Request(request), 0);
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == window && widget->isVisible())
                shown = widget;
        QVERIFY2(shown, qPrintable(window));
        if (contactFunction >= 0)
            QCOMPARE(frmQVContactSelection::Form().ContactFunction, contactFunction);
        if (window == QLatin1String("frmQVReadNotes"))
            QCOMPARE(frmQVReadNotes::Form().SelectedContact->ContactSys,
                     QVMain::ActiveContact().ContactSys);
        if (window == QLatin1String("frmQVWarningSysTray"))
            QCOMPARE(frmQVWarningSysTray::Form().WarningMessageType(), 0);
    }

    // The time-card launcher's two review buttons open their windows.
    void timeCardReviewsOpen()
    {
        emit frmQVView::Form().ShellRequested(Request::Timecards, 0);
        frmQVTimeCardSelection::Form().cmdReviewTimecards->click();
        QVERIFY(frmQVTimeCardsReview::IsLoaded());
        QVERIFY(frmQVTimeCardsReview::Form().isVisible());
        QTRY_VERIFY(!frmQVTimeCardSelection::IsLoaded());
        emit frmQVView::Form().ShellRequested(Request::Timecards, 0);
        frmQVTimeCardSelection::Form().cmdReviewTimeRecords->click();
        QVERIFY(frmQVTimeRecordReview::IsLoaded());
        QVERIFY(frmQVTimeRecordReview::Form().isVisible());
    }

    // The board's "Open Quorvane Browser Interface" and the tray's open the same address: the
    // server's browse page with the user's name, never the password.
    void browserInterfaceOpensTheTraysAddress()
    {
        QList<QUrl> opened;
        desktop::SetAnswerer([&opened](const desktop::DesktopRequest& request) {
            if (request.kind == desktop::DesktopRequest::Document)
                opened << request.url;
            return QString();
        });
        emit frmQVView::Form().ShellRequested(Request::BrowserInterface, 0);
        frmQVMain::Form().mnuPopRestore->trigger();
        desktop::SetAnswerer({});
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], opened[1]);
        QCOMPARE(opened[0].path(), QStringLiteral("/browse"));
        QCOMPARE(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("UserName")),
                 QVMain::ActiveUser().UserName);
        QVERIFY(!opened[0].toString().contains(QStringLiteral("Password")));
    }

    // A modal window minimised over the board: the tray notice says where the program went,
    // and the tray's entry that brings a window forward, or a click on the icon, restores the
    // modal window.
    void aMinimisedModalWindowComesBack()
    {
        setDontShowMinimize(QString());
        frmQVView::Form().show();
        QDialog editor;
        editor.setWindowTitle(QStringLiteral("Account editor"));
        bool noticeShown = false;
        bool restored = false;
        QTimer::singleShot(0, &editor, [&] {
            editor.setWindowState(Qt::WindowMinimized);
            QCoreApplication::processEvents();
            noticeShown = SystemTray::Available() ? frmQVWarningSysTray::IsLoaded() &&
                                                        frmQVWarningSysTray::Form().isVisible()
                                                  : frmQVMain::Form().isVisible();
            frmQVWarningSysTray::Unload();
            frmQVMain::Form().mnuNotificationManagement_Click();
            restored = !editor.isMinimized() && editor.isVisible() &&
                       frmQVNotificationManagement::Form().isVisible();
            // A click on the tray icon brings it back too.
            editor.setWindowState(Qt::WindowMinimized);
            QCoreApplication::processEvents();
            frmQVWarningSysTray::Unload();
            frmQVMain::Form().Form_MouseMove(false);
            restored = restored && !editor.isMinimized() && !frmQVStatus::IsLoaded();
            editor.reject();
        });
        editor.exec();
        QVERIFY(noticeShown);
        QVERIFY(restored);
    }

    void trayNoticeNotShownAgain()
    {
        setDontShowMinimize(QStringLiteral("1"));
        emit frmQVView::Form().ShellRequested(Request::TrayNotice, 0);
        QVERIFY(!frmQVWarningSysTray::IsLoaded());
    }

    void instantMessageNeedsChat()
    {
        emit frmQVView::Form().ShellRequested(Request::SendInstantMessage, 0);
        QVERIFY(!frmQVContactSelection::IsLoaded());
        QCOMPARE(fixture->boxes.size(), 1);
        QCOMPARE(fixture->boxes.first().title, QStringLiteral("Chat Disconnected"));
        QCOMPARE(fixture->boxes.first().prompt,
                 QStringLiteral("Sorry, chat is not connected.  Please verify your settings are "
                                "correct or contact your system administrator."));
    }

    // A status that asks for a comment opens the dialog on the user's own row with it chosen;
    // any other is sent at once.
    void changeStatus()
    {
        emit frmQVView::Form().ShellRequested(Request::ChangeStatus, StatusFixture::Visit - 1);
        QVERIFY(frmQVStatus::IsLoaded());
        QCOMPARE(frmQVStatus::SelectedStatusRow().get(), &QVMain::ActiveStatusRow());
        const auto& options = frmQVStatus::Form().optStatus;
        const auto checked = std::find_if(options.begin(), options.end(),
                                          [](QRadioButton* option) { return option->isChecked(); });
        QVERIFY(checked != options.end());
        QCOMPARE((*checked)->text().remove(u'&'), QStringLiteral("Visit"));
        QVERIFY(fixture->StatementsOf(QStringLiteral("EXEC qv_SetStatus")).isEmpty());
        frmQVStatus::Unload();

        emit frmQVView::Form().ShellRequested(Request::ChangeStatus, StatusFixture::Out - 1);
        QVERIFY(!frmQVStatus::IsLoaded());
        QVERIFY(!fixture->StatementsOf(QStringLiteral("EXEC qv_SetStatus")).isEmpty());
    }

    // My Status: the dialog on a new row that holds the user's own status as the server has it.
    void myStatus()
    {
        frmQVMain::Form().mnuMyStatus_Click();
        QVERIFY(frmQVStatus::IsLoaded());
        QVERIFY(frmQVStatus::SelectedStatusRow().get() != &QVMain::ActiveStatusRow());
        QCOMPARE(frmQVStatus::SelectedStatusRow()->Contact().ContactSys,
                 QVMain::ActiveContact().ContactSys);
        QCOMPARE(fixture->StatementsOf(QStringLiteral("EXECUTE qv_GetContactStatus ")).size(), 1);
    }

    // The status dialog's Calendar closes the dialog and opens the status calendar of its
    // contact, also while no board is loaded (the dialog opened from the tray), without
    // loading the board.
    void statusDialogOpensTheCalendar_data()
    {
        QTest::addColumn<bool>("boardLoaded");
        QTest::newRow("board loaded") << true;
        QTest::newRow("no board") << false;
    }
    void statusDialogOpensTheCalendar()
    {
        QFETCH(bool, boardLoaded);
        frmQVCalendar::Unload();
        const auto unload = qScopeGuard([] { frmQVCalendar::Unload(); });
        if (boardLoaded)
            frmQVView::Form();
        else
            frmQVView::Unload();
        frmQVMain::Form().mnuMyStatus_Click();
        QVERIFY(frmQVStatus::IsLoaded());
        frmQVStatus::Form().cmdOpenCalendar->click();
        QTRY_VERIFY(!frmQVStatus::IsLoaded());
        const frmQVCalendar* calendar = frmQVCalendar::IfLoaded();
        QVERIFY(calendar);
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->SelectedContact.ContactSys, QVMain::ActiveContact().ContactSys);
        QCOMPARE(calendar->CurrentCalendarType, 0);
        QCOMPARE(frmQVView::IfLoaded() != nullptr, boardLoaded);
        if (!boardLoaded)
            QVERIFY(
                SaveScreen(frmQVCalendar::Form(), QStringLiteral("frmQVCalendar-without-board")));
    }

    // The server ends the session and the sign-in comes back, the board and the user's windows
    // still open for a sign-in again; given up (Cancel, Esc), they close, so nothing of the
    // signed-out user stays on the screen as if live.
    void anEndedSessionGivenUpLeavesNothingOpen_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void anEndedSessionGivenUpLeavesNothingOpen()
    {
        QFETCH(bool, escape);
        const auto restore = qScopeGuard([] {
            QVMain::DataAccess().blnSessionEnded = false;
            frmQVLogin::Unload();
        });
        frmQVView::Form().show();
        emit frmQVView::Form().ShellRequested(Request::HelpDesk, 0);
        QVERIFY(frmQVHelpDesk::IsLoaded());
        // What the gateway does when the server answers that the session is gone.
        QVMain::DataAccess().blnSessionEnded = true;
        QVGatewayEvents::Current().SessionEnded();
        QVERIFY(!QVMain::ActiveUser().ValidUser());
        QCOMPARE(fixture->boxes.size(), 1);
        QCOMPARE(fixture->boxes.first().title, QStringLiteral("Session Ended"));
        frmQVLogin& login = frmQVLogin::Form();
        QVERIFY(login.isVisible());
        QVERIFY(frmQVView::IfLoaded() && frmQVHelpDesk::IsLoaded());

        if (escape)
            QTest::keyClick(&login, Qt::Key_Escape);
        else
            login.cmdCancel->click();
        QTRY_VERIFY(!frmQVView::IfLoaded());
        QVERIFY(!frmQVHelpDesk::IsLoaded());
        QVERIFY(!login.isVisible());
        QVERIFY(!frmQVMain::Form().mnuMyStatus->isEnabled());
    }

    // My Status on an answer without the user's row: no dialog on an unfilled row; the tray
    // says it could not read it, the board's button says nothing more.
    void myStatusWithoutTheRowOpensNoDialog()
    {
        fixture->AnswerBy([](const QString&) { return StatusFixture::Refused(); });
        frmQVMain::Form().mnuMyStatus_Click();
        QVERIFY(!frmQVStatus::IsLoaded());
        QCOMPARE(fixture->boxes.size(), 1);
        QCOMPARE(fixture->boxes.first().prompt,
                 QStringLiteral("Cannot connect to the Quorvane Server."));
        QCOMPARE(fixture->boxes.first().flags, int(dialogs::vbCritical));

        fixture->boxes.clear();
        frmQVView::Form().ToolbarTop_ButtonClick(1);
        QVERIFY(!frmQVStatus::IsLoaded());
        QVERIFY(fixture->boxes.isEmpty());
        QCOMPARE(fixture->StatementsOf(QStringLiteral("EXECUTE qv_GetContactStatus ")).size(), 2);
    }

    // The console refuses a user without the master administrator's right during its load;
    // the tray's entry and More Options say so alike.
    void consoleRefusalIsSaid_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("tray") << true;
        QTest::newRow("More Options") << false;
    }
    void consoleRefusalIsSaid()
    {
        QFETCH(bool, fromTray);
        if (fromTray)
            frmQVMain::Form().mnuPopTarquelAdmin_Click();
        else
            emit frmQVView::Form().ShellRequested(Request::MasterAdmin, 0);
        QVERIFY(!frmQVTarquelAdmin::IsLoaded());
        QCOMPARE(fixture->boxes.size(), 1);
        QCOMPARE(fixture->boxes.first().prompt,
                 QStringLiteral("Sorry, you do not have the proper security\r\nto access the "
                                "Master Administrator."));
        QCOMPARE(fixture->boxes.first().title, QStringLiteral("Access Denied"));
    }

    // A window brought to the front that was minimised comes back restored, from the tray and
    // from More Options alike.
    void minimisedWindowIsRestored_data()
    {
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("tray") << true;
        QTest::newRow("More Options") << false;
    }
    void minimisedWindowIsRestored()
    {
        QFETCH(bool, fromTray);
        frmQVAdmin& admin = frmQVAdmin::Form();
        admin.show();
        admin.showMinimized();
        QVERIFY(admin.isMinimized());
        if (fromTray)
            frmQVMain::Form().mnuPopAdmin_Click();
        else
            emit frmQVView::Form().ShellRequested(Request::Administrator, 0);
        QVERIFY(admin.isVisible());
        QVERIFY(!admin.isMinimized());
        frmQVAdmin::Unload();
    }

    // The tray notice over a modal window, which holds the input: on top, and its OK (clicked
    // through the window system, where the modal window's block applies) closes it.
    void trayNoticeClosesOverAModalWindow()
    {
        QDialog modal;
        modal.setObjectName(QStringLiteral("modal"));
        bool closed = false;
        bool onTop = false;
        QTimer::singleShot(0, &modal, [&] {
            frmQVWarningSysTray& notice = frmQVWarningSysTray::Form();
            notice.SetWarningMessageType(0);
            notice.ShowNotice();
            onTop = desktop::StaysOnTop(&notice);
            QPushButton* ok = notice.findChild<QPushButton*>();
            QTest::mouseClick(notice.windowHandle(), Qt::LeftButton, {},
                              ok->mapTo(&notice, ok->rect().center()));
            closed = QTest::qWaitFor([] { return !frmQVWarningSysTray::IsLoaded(); });
            modal.reject();
        });
        modal.exec();
        QVERIFY(onTop);
        QVERIFY(closed);
    }

    // The picker's change-statuses OK: the dialog writes to every picked contact, and a later
    // opening on one person is a fresh dialog.
    void statusesOfPickedContacts()
    {
        QVCollection<QVContact> picked;
        for (const qint32 sys : {31, 32}) {
            auto contact = std::make_shared<QVContact>();
            contact->ContactSys = sys;
            picked.Add(contact, contact->Key());
        }
        QVMessagesRequests::Current().ChangeMultipleStatuses(picked);
        QVERIFY(frmQVStatus::IsLoaded());
        QVERIFY(frmQVStatus::blnMultipleSend);
        QCOMPARE(frmQVStatus::colContactsSelected->Count(), 2);

        emit frmQVView::Form().ShellRequested(Request::ChangeStatus, StatusFixture::Visit - 1);
        QVERIFY(frmQVStatus::IsLoaded());
        QVERIFY(!frmQVStatus::blnMultipleSend);
        QVERIFY(!frmQVStatus::colContactsSelected);
    }
};

QTEST_MAIN(tst_BoardRequests)
#include "tst_boardrequests.moc"
