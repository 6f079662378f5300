#include "ClientAgainstServer.h"
#include "PeerClient.h"
#include "QVChatWindows.h"
#include "QVContactSelectionTree.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "ctTree.h"
#include "frmQVChat.h"
#include "frmQVContactSelection.h"
#include "frmQVMain.h"

#include <QApplication>
#include <QLabel>
#include <QTcpServer>
#include <QtTest>

namespace
{

// A free port below 32768: the client keeps the chat port in a 16-bit setting.
quint16 FreeChatPort()
{
    QTcpServer probe;
    for (quint16 port = 20000 + quint16(QCoreApplication::applicationPid() % 9000); port < 32767;
         port += 13) {
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

} // namespace

// Two clients chatting through the real chat service, each set up in its options window and
// chatting from its chat windows: one here, one in a process of its own; then the server (and with
// it the chat service) restarts and both reconnect at their reconnect tick and chat again.
class tst_E2EChat : public QObject
{
    Q_OBJECT

private:
    ClientAgainstServer m_client;
    PeerClient m_peer;
    quint16 m_chatPort = 0;
    QString m_peerIdentity;

    void Exchange(const QString& round)
    {
        const QString out = QStringLiteral("Lunch at noon? ") + round;
        QVERIFY(ClientAgainstServer::SendChat(m_peerIdentity, out));
        QCOMPARE(m_peer.Ask(QStringLiteral("wait-chat ") + out), QStringLiteral("ok"));
        const QString back = QStringLiteral("Yes, see you there ") + round;
        QCOMPARE(
            m_peer.Ask(QStringLiteral("chat %1 %2").arg(ClientAgainstServer::ChatIdentity(), back)),
            QStringLiteral("ok"));
        QVERIFY(ClientAgainstServer::WaitForChat(back));
    }

private slots:
    void initTestCase()
    {
        m_chatPort = FreeChatPort();
        QVERIFY(m_chatPort != 0);
        QVERIFY2(m_client.Start({QStringLiteral("--chat-port"), QString::number(m_chatPort)}),
                 qPrintable(m_client.Server().Output()));
        QVSettings& settings = QVMain::Settings();
        settings.AutoStatusIn = false;
        // A new user: chat ticked, no chat server named yet. The demo is an intranet
        // installation, and without a chat server its chat stays off and says why.
        settings.SetChatServer(QString());
        QVERIFY(m_client.SignIn(QStringLiteral("anna.becker")));
        QVERIFY(!settings.ChatConnected());
        QCOMPARE(ClientAgainstServer::ChatPanel(),
                 QStringLiteral("Chat: Offline (no chat server in Settings)"));

        // Both name the chat service on this computer in the options window, as a user does.
        QVERIFY(ClientAgainstServer::SetUpChatInOptions(QStringLiteral("127.0.0.1"), m_chatPort));
        QCOMPARE(ClientAgainstServer::ChatPanel(), QStringLiteral("Chat: Online"));
        QVERIFY(m_peer.Start());
        QCOMPARE(m_peer.Ask(QStringLiteral("signin %1 liam.moreau").arg(m_client.Server().Port())),
                 QStringLiteral("ok"));
        QCOMPARE(m_peer.Ask(QStringLiteral("chat-options %1").arg(m_chatPort)),
                 QStringLiteral("ok"));
        m_peerIdentity = m_peer.Ask(QStringLiteral("identity"));
        QVERIFY(!m_peerIdentity.isEmpty());
    }

    void cleanupTestCase() { m_client.SignOut(); }

    void twoClientsChat() { Exchange(QStringLiteral("(1)")); }

    // By the keys alone: Send Instant Message, the arrows to the colleague's node (Right opens
    // a closed group), Space ticks it, Enter presses OK, and a chat with the colleague opens.
    void spaceTicksAContactForAnInstantMessage()
    {
        const QString peerSys = QString::number(m_client.ContactSys(QStringLiteral("Moreau")));
        const int chatsBefore = QVChatWindows::Open().Count();
        frmQVMain::Form().mnuSendInstantMessage_Click();
        frmQVContactSelection& selection = frmQVContactSelection::Form();
        ctTree* tree = selection.ucContactSelection->ContactTree();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree->View()));
        int target = -1;
        for (int node = 0; node < tree->NodeCount() && target < 0; ++node) {
            if (tree->DataText(node).section(u'|', 2, 2) == peerSys)
                target = node;
        }
        QVERIFY(target >= 0);
        QVERIFY(ClientAgainstServer::ArrowsTo(*tree, target));
        QTest::keyClick(tree->View(), Qt::Key_Space);
        QCOMPARE(tree->Check(target, QVContactSelectionTree::SelectColumn), 1);
        QTest::keyClick(tree->View(), Qt::Key_Return);
        QTRY_COMPARE(QVChatWindows::Open().Count(), chatsBefore + 1);
        frmQVChat* chat = QVChatWindows::Open().Item(QVChatWindows::Open().Count());
        QCOMPARE(chat->lblTarquelTag->text(), m_peerIdentity);
        QVERIFY(!frmQVContactSelection::IsLoaded() || !selection.isVisible());
        chat->close();
    }

    // A text holding double quotes and the line's marker arrives as it was typed, both ways.
    void textArrivesAsTyped()
    {
        const QString out = QStringLiteral("Meet in \"Room 4\" <=> bring the notes");
        QVERIFY(ClientAgainstServer::SendChat(m_peerIdentity, out));
        QCOMPARE(m_peer.Ask(QStringLiteral("wait-chat ") + out), QStringLiteral("ok"));
        const QString back = QStringLiteral("The 5\" screen? \"Yes\" <=> ok");
        QCOMPARE(
            m_peer.Ask(QStringLiteral("chat %1 %2").arg(ClientAgainstServer::ChatIdentity(), back)),
            QStringLiteral("ok"));
        QVERIFY(ClientAgainstServer::WaitForChat(back));
    }

    void bothReconnectAfterTheChatServiceRestarts()
    {
        ServerProcess& server = m_client.Server();
        const quint16 port = server.Port();
        server.Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(!QVMain::Settings().ChatConnected(), 10000);
        QVERIFY2(server.Start(true, {QStringLiteral("--port"), QString::number(port),
                                     QStringLiteral("--chat-port"), QString::number(m_chatPort)}),
                 qPrintable(server.Output()));

        QVERIFY(ClientAgainstServer::ReconnectChat());
        QCOMPARE(m_peer.Ask(QStringLiteral("chat-reconnect")), QStringLiteral("ok"));
        Exchange(QStringLiteral("(2)"));
        QVERIFY2(m_client.Reports().isEmpty(), qPrintable(m_client.Reports().join(u'\n')));
    }
};

QTEST_MAIN(tst_E2EChat)
#include "tst_e2e_chat.moc"
