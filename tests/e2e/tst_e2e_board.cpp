#include "ClientAgainstServer.h"
#include "PanelStatusBar.h"
#include "PeerClient.h"
#include "PopupNotify.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "QVStatus.h"
#include "ServerProcess.h"
#include "frmQVMain.h"
#include "frmQVView.h"
#include "modQVMainLists.h"

#include <QtTest>

// The board and the status poll against the real server: changes made through another
// session, or by a second client in a process of its own, reach the board at its next refresh
// tick and the own status at the next poll, and not before.
class tst_E2EBoard : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    PeerClient m_peer;

    static QString StatusOf(const QString& name)
    {
        return ClientAgainstServer::BoardRow(name).section(u'|', 0, 0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_client.Start(), qPrintable(m_client.Server().Output()));
        QVMain::Settings().AutoStatusIn = false;
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        QVERIFY(m_client.SignInAside(QStringLiteral("admin")));
        QVERIFY(m_peer.Start());
        QCOMPARE(m_peer.Ask(QStringLiteral("signin %1 liam.moreau").arg(m_client.Server().Port())),
                 QStringLiteral("ok"));
    }

    void cleanupTestCase() { m_client.SignOut(); }

    void refreshShowsAColleaguesChange()
    {
        QCOMPARE(StatusOf(QStringLiteral("Jensen")), QStringLiteral("Working from Home"));
        QVERIFY(m_client.SetStatusAside(m_client.ContactSys(QStringLiteral("Jensen")),
                                        QStringLiteral("Sick"), QStringLiteral("Flu")));
        QCOMPARE(StatusOf(QStringLiteral("Jensen")), QStringLiteral("Working from Home"));

        ClientAgainstServer::RefreshBoard();
        QCOMPARE(ClientAgainstServer::BoardRow(QStringLiteral("Jensen")),
                 QStringLiteral("Sick|Flu"));
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join(u'\n')));
    }

    void pollShowsTheOwnStatusChangedElsewhere()
    {
        QVERIFY(m_client.SetStatusAside(m_client.ContactSys(QStringLiteral("Becker")),
                                        QStringLiteral("Vacation"), QStringLiteral("Back Monday")));
        QVERIFY(QVMain::ActiveStatus().StatusText != QLatin1String("Vacation"));

        frmQVMain::Form().tmrUpdateStatus_Timer();
        QCOMPARE(QVMain::ActiveStatus().StatusText, QStringLiteral("Vacation"));
        QCOMPARE(frmQVView::Form().StatusBarBottom->PanelText(QStringLiteral("status")),
                 QStringLiteral("Status: Vacation"));
    }

    // Each client sets its own status from its tray menu; the other sees it at its refresh.
    void twoClientsSeeEachOthersChanges()
    {
        QCOMPARE(m_peer.Ask(QStringLiteral("status Lunch")), QStringLiteral("ok"));
        QCOMPARE(StatusOf(QStringLiteral("Moreau")), QStringLiteral("In"));
        ClientAgainstServer::RefreshBoard();
        QCOMPARE(StatusOf(QStringLiteral("Moreau")), QStringLiteral("Lunch"));

        QVERIFY(ClientAgainstServer::SetOwnStatus(QStringLiteral("Out")));
        // What the second client loaded at its sign-in, until its refresh.
        QCOMPARE(m_peer.Ask(QStringLiteral("row Becker")).section(u'|', 0, 0),
                 QStringLiteral("Meeting"));
        QCOMPARE(m_peer.Ask(QStringLiteral("refresh")), QStringLiteral("ok"));
        QCOMPARE(m_peer.Ask(QStringLiteral("row Becker")).section(u'|', 0, 0),
                 QStringLiteral("Out"));
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join(u'\n')));
    }

    // The server goes away and comes back: the client probes on its reconnect timer, a status
    // change asked for meanwhile is not sent (the notice says why), and once a probe gets an
    // answer the board shows the server's rows without a Refresh.
    void serverAwayAndBack()
    {
        ServerProcess& server = m_client.Server();
        const quint16 port = server.Port();
        frmQVMain& main = frmQVMain::Form();
        const QString before = QVMain::ActiveStatus().StatusText;
        qsizetype lunch = -1;
        const auto& statuses = modQVMain::colAvailableStatuses();
        for (int i = 1; i <= statuses.Count(); ++i) {
            if (statuses.Item(i)->StatusText == QLatin1String("Lunch"))
                lunch = i - 1;
        }
        QVERIFY(lunch >= 0);
        server.Terminate();

        bool changeAsked = false;
        bool restarted = false;
        // While the gateway waits for the server: first the change, then the server back with
        // a colleague's change made through a session of its own.
        QTimer::singleShot(1500, &main, [&] {
            QVERIFY(main.tmrReconnectNetwork->isActive());
            main.mnuPopOptions_Click(int(lunch));
            changeAsked = true;
            QCOMPARE(main.NotificationsPopup->Current().toolTipText,
                     QStringLiteral("Reconnect in Progress"));
            QVERIFY2(server.Start(true, {QStringLiteral("--port"), QString::number(port)}),
                     qPrintable(server.Output()));
            QVERIFY(m_client.SignInAside(QStringLiteral("admin")));
            QVERIFY(m_client.SetStatusAside(m_client.ContactSys(QStringLiteral("Jensen")),
                                            QStringLiteral("Meeting"),
                                            QStringLiteral("Back after the outage")));
            restarted = true;
        });
        // The status poll finds the server gone and waits for it.
        main.tmrUpdateStatus_Timer();
        QTRY_VERIFY_WITH_TIMEOUT(restarted, 30000);
        QVERIFY(changeAsked);
        QTRY_VERIFY_WITH_TIMEOUT(!main.tmrReconnectNetwork->isActive(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(ClientAgainstServer::BoardRow(QStringLiteral("Jensen")),
                                  QStringLiteral("Meeting|Back after the outage"), 10000);
        QCOMPARE(QVMain::ActiveStatus().StatusText, before);
        frmQVMain::Form().tmrUpdateStatus_Timer();
        QCOMPARE(QVMain::ActiveStatus().StatusText, before);
    }
};

QTEST_MAIN(tst_E2EBoard)
#include "tst_e2e_board.moc"
