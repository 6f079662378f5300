#include "ClientAgainstServer.h"
#include "QVApplication.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSpreadColumnNotes.h"
#include "QVUser.h"
#include "SpreadGrid.h"
#include "frmQVHelpDesk.h"
#include "frmQVLogin.h"
#include "frmQVMain.h"
#include "frmQVReadNotes.h"
#include "frmQVStatus.h"
#include "frmQVView.h"
#include "modQVMain.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace
{

const QString kLost = QStringLiteral(
    "Quorvane has lost its connection with the server and cannot complete the requested "
    "function.");

int Count(const QStringList& boxes, const QString& text)
{
    return int(std::count_if(boxes.begin(), boxes.end(),
                             [&](const QString& box) { return box.contains(text); }));
}

} // namespace

// What the user meets when the server goes away or ends the session, against the real server;
// the application object is the program's, so clicks are the user's actions and the timers'
// ticks are not.
class tst_E2EConnection : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;

    bool SetUserEnabled(qint32 userSys, qint32 contactSys, bool enabled)
    {
        if (!m_client.SignInAside(QStringLiteral("admin")))
            return false;
        return m_client.Server()
            .Send(QStringLiteral("EXEC qv_UsersRemove @UserSys = %1, @ContactSys = %2, "
                                 "@Action = '%3'")
                      .arg(userSys)
                      .arg(contactSys)
                      .arg(enabled ? "Enable" : "Disable"))
            .ok();
    }

private slots:
    void initTestCase() { QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output())); }

    void cleanup()
    {
        frmQVHelpDesk::Unload();
        frmQVLogin::Unload();
        m_client.SignOut();
    }

    // The user disabled by an administrator: the next request is refused as a session gone,
    // said once; the sign-in window comes back with the name, the open windows keep what was
    // typed, and a sign-in once enabled again goes on: the same user's with those windows,
    // another user's without any of them, and in both the board's refresh and the polls run.
    void sessionEndedByTheServerLeadsToTheSignIn_data()
    {
        QTest::addColumn<QString>("next");
        QTest::newRow("the same user") << QStringLiteral("anna.becker");
        QTest::newRow("another user") << QStringLiteral("liam.moreau");
    }
    void sessionEndedByTheServerLeadsToTheSignIn()
    {
        QFETCH(QString, next);
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        const qint32 userSys = QVMain::ActiveUser().UserSys();
        const qint32 contactSys = QVMain::ActiveContact().ContactSys;
        frmQVHelpDesk& helpDesk = frmQVHelpDesk::Form();
        helpDesk.show();
        helpDesk.txtSubject->setText(QStringLiteral("Printer on floor 2"));
        QVERIFY(SetUserEnabled(userSys, contactSys, false));

        m_client.Clear();
        ClientAgainstServer::RefreshBoard();
        ClientAgainstServer::RefreshBoard();
        QVERIFY(!QVMain::ActiveUser().ValidUser());
        QCOMPARE(m_client.Boxes().size(), 1);
        QVERIFY2(m_client.Boxes().first().startsWith(QStringLiteral("Session Ended: ")),
                 qPrintable(m_client.Boxes().first()));
        QVERIFY(frmQVLogin::IsLoaded() && frmQVLogin::Form().isVisible());
        QCOMPARE(frmQVLogin::Form().txtUserName->text(), QStringLiteral("anna.becker"));
        QVERIFY(frmQVHelpDesk::IsLoaded() && frmQVHelpDesk::Form().isVisible());
        QCOMPARE(frmQVHelpDesk::Form().txtSubject->text(), QStringLiteral("Printer on floor 2"));
        QVERIFY(!frmQVMain::Form().tmrReconnectNetwork->isActive());
        QVERIFY(!frmQVView::Form().tmrRefresh->isActive());
        QVERIFY(m_client.Reports().isEmpty());

        QVERIFY(SetUserEnabled(userSys, contactSys, true));
        m_client.Clear();
        frmQVLogin& login = frmQVLogin::Form();
        login.txtUserName->setText(next);
        login.txtPassword->setText(QString::fromLatin1(ServerProcess::kDemoPassword));
        login.cmdOK_Click();
        QVERIFY(QVMain::ActiveUser().ValidUser());
        QCOMPARE(QVMain::ActiveUser().UserName, next);
        QVERIFY(!QVMain::DataAccess().blnSessionEnded);
        QVERIFY(!login.isVisible());
        QVERIFY2(m_client.Boxes().isEmpty(), qPrintable(m_client.Boxes().join(u'\n')));
        // The polls the ended session stopped run again: the board refreshes, the own status
        // and the connection are watched.
        QVERIFY(frmQVView::IfLoaded() && frmQVView::IfLoaded()->tmrRefresh->isActive());
        QVERIFY(frmQVMain::Form().tmrUpdateStatus->isActive());
        QVERIFY(frmQVMain::Form().tmrCheckNetwork->isActive());
        const bool sameUser = next == QLatin1String("anna.becker");
        QCOMPARE(frmQVHelpDesk::IsLoaded(), sameUser);
        if (sameUser)
            QCOMPARE(frmQVHelpDesk::Form().txtSubject->text(),
                     QStringLiteral("Printer on floor 2"));
        else
            QVERIFY(frmQVView::IfLoaded() && frmQVView::IfLoaded()->isVisible());
    }

    // The server ends the session while a box is up (the user disabled meanwhile, as the
    // board's refresh finds): the handler under the box, answered Yes afterwards, sends no
    // deletion for the user who is gone and shows no box of its own; the note stays.
    void sessionEndedUnderABoxSendsNothingAfterIt()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        const qint32 userSys = QVMain::ActiveUser().UserSys();
        const qint32 contactSys = QVMain::ActiveContact().ContactSys;
        const QString notes = QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE "
                                             "contact_sys = %1")
                                  .arg(contactSys);
        QVERIFY(m_client
                    .Scalar(QStringLiteral("INSERT INTO contact_notes (organization_sys, "
                                           "contact_sys, entered_by_contact_sys, note_text, "
                                           "date_entered) VALUES (%1, %2, %2, 'Budget', "
                                           "'2020-01-01 09:00:00') RETURNING note_sys")
                                .arg(QVMain::ActiveOrganization().OrganizationSys)
                                .arg(contactSys))
                    .isValid());
        const int before = m_client.Scalar(notes).toInt();
        // The user is enabled again whatever the test finds.
        const auto enabledAgain = qScopeGuard([&] { SetUserEnabled(userSys, contactSys, true); });
        frmQVReadNotes& window = frmQVReadNotes::Form();
        *window.SelectedContact = QVMain::ActiveContact();
        window.show();
        QVERIFY(window.gridNotes->MaxRows() >= 1);

        bool ended = false;
        m_client.SetBoxAnswer([&](const dialogs::BoxRequest& box) {
            if (box.title != QLatin1String("Delete this note?"))
                return int(dialogs::vbOK);
            if (SetUserEnabled(userSys, contactSys, false)) {
                ClientAgainstServer::RefreshBoard();
                ClientAgainstServer::RefreshBoard();
            }
            ended = !QVMain::ActiveUser().ValidUser();
            return int(dialogs::vbYes);
        });
        m_client.Clear();
        window.gridNotes_Click(QVMain::SpreadColumnNotes().Delete, 1);
        // The handler is back in its event loop.
        QCoreApplication::processEvents();
        m_client.SetBoxAnswer({});
        QVERIFY(ended);
        QCOMPARE(m_client.Boxes().size(), 2);
        QVERIFY(m_client.Boxes()[0].startsWith(QStringLiteral("Delete this note?: ")));
        QVERIFY(m_client.Boxes()[1].startsWith(QStringLiteral("Session Ended: ")));
        QCOMPARE(m_client.Scalar(notes).toInt(), before);
        frmQVReadNotes::Unload();
    }

    // The server gone while signed in: the user's My Status in the tray or on the board, and
    // OK in the sign-in window, are each told once, by the lost connection's box; no status
    // dialog opens on a row the server did not fill, and no answer is no wrong password.
    void lostServerIsToldOnceWithoutADialog_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("tray My Status") << QStringLiteral("tray");
        QTest::newRow("board My Status") << QStringLiteral("board");
        QTest::newRow("sign-in OK") << QStringLiteral("sign-in");
    }
    void lostServerIsToldOnceWithoutADialog()
    {
        QFETCH(QString, where);
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        ServerProcess& server = m_client.Server();
        const quint16 port = server.Port();
        const quint16 chatPort = server.ChatPort();
        QTimer* reconnect = frmQVMain::Form().tmrReconnectNetwork;
        const QMetaObject::Connection shortProbes =
            connect(reconnect, &QTimer::timeout, this, [reconnect] {
                if (reconnect->isActive())
                    reconnect->setInterval(20);
            });
        reconnect->setInterval(20);
        server.Kill();
        m_client.Clear();

        if (where == QLatin1String("tray")) {
            QMenu* menu = frmQVMain::Form().mnuPopupSys;
            menu->popup(QPoint(0, 0));
            QTRY_VERIFY(menu->isVisible());
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(frmQVMain::Form().mnuMyStatus).center());
        } else if (where == QLatin1String("board")) {
            QTest::mouseClick(frmQVView::Form().ToolbarButtons.at(0), Qt::LeftButton);
        } else {
            frmQVLogin& login = frmQVLogin::Form();
            login.show();
            login.txtUserName->setText(QStringLiteral("anna.becker"));
            login.txtPassword->setText(QString::fromLatin1(ServerProcess::kDemoPassword));
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
            QVERIFY(login.isVisible());
            QCOMPARE(login.txtPassword->text(), QString::fromLatin1(ServerProcess::kDemoPassword));
        }
        const QStringList boxes = m_client.Boxes();
        QVERIFY(server.Start(true, {QStringLiteral("--port"), QString::number(port),
                                    QStringLiteral("--chat-port"), QString::number(chatPort)}));
        reconnect->setInterval(20);
        QTRY_VERIFY_WITH_TIMEOUT(QVMain::DataAccess().ConnectionEnabled, 10000);
        disconnect(shortProbes);
        reconnect->setInterval(10000);
        QVERIFY2(boxes.size() == 1 && Count(boxes, kLost) == 1, qPrintable(boxes.join(u'\n')));
        QVERIFY(!frmQVStatus::IsLoaded());
    }

    // The server gone: the timer's refresh is quiet and the tray shows the outage; each click
    // on Refresh is told once; once the server is back the client is connected again.
    void lostServerIsToldOncePerUserAction()
    {
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        ServerProcess& server = m_client.Server();
        const quint16 port = server.Port();
        const quint16 chatPort = server.ChatPort();
        QTimer* reconnect = frmQVMain::Form().tmrReconnectNetwork;
        const auto keepShort = [reconnect] {
            if (reconnect->isActive())
                reconnect->setInterval(20);
        };
        const QMetaObject::Connection shortProbes =
            connect(reconnect, &QTimer::timeout, this, keepShort);
        reconnect->setInterval(20);
        server.Kill();

        m_client.Clear();
        ClientAgainstServer::RefreshBoard();
        QVERIFY2(m_client.Boxes().isEmpty(), qPrintable(m_client.Boxes().join(u'\n')));
        QVERIFY(frmQVMain::Form().TrayTip().contains(modQVMain::ServerUnavailableTip()));
        QVERIFY(!QVMain::DataAccess().ConnectionEnabled);

        QToolButton* refresh = frmQVView::Form().ToolbarButtons.at(1);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(Count(m_client.Boxes(), kLost), 1);
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(Count(m_client.Boxes(), kLost), 2);
        QCOMPARE(m_client.Boxes().size(), 2);

        QVERIFY(server.Start(true, {QStringLiteral("--port"), QString::number(port),
                                    QStringLiteral("--chat-port"), QString::number(chatPort)}));
        reconnect->setInterval(20);
        QTRY_VERIFY_WITH_TIMEOUT(QVMain::DataAccess().ConnectionEnabled, 10000);
        disconnect(shortProbes);
        reconnect->setInterval(10000);
        QVERIFY(!reconnect->isActive());
        QVERIFY(!frmQVMain::Form().TrayTip().contains(modQVMain::ServerUnavailableTip()));
        QVERIFY(frmQVView::Form().tmrRefresh->isActive());
        QCOMPARE(m_client.Boxes().size(), 2);
    }
};

int main(int argc, char* argv[])
{
    QVApplication app(argc, argv);
    tst_E2EConnection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_connection.moc"
