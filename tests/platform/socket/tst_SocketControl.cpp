/*
 * Runs a SocketControl against a QTcpServer on the loopback address and checks its states, its
 * events and the bytes it sends and receives. Both ends live in one thread, so most events arrive
 * only while a test waits on a signal spy or reads through ReadAtLeast. Tests that need an open
 * connection get one from Connection, then attach their spies before the action they watch, since
 * a spy records only what is emitted after its creation.
 */
#include "SocketControl.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using tcp::SocketControl;

namespace
{

// Upper limit in milliseconds for each wait; a wait ends as soon as its signal comes.
constexpr int Wait = 5000;

// What the peer receives until it holds at least `size` bytes or the peer is closed, letting
// events run meanwhile.
QByteArray ReadAtLeast(QTcpSocket* peer, qsizetype size)
{
    QByteArray received = peer->readAll();
    QDeadlineTimer deadline(Wait);
    while (received.size() < size && !deadline.hasExpired()) {
        QSignalSpy ready(peer, &QTcpSocket::readyRead);
        QSignalSpy gone(peer, &QTcpSocket::disconnected);
        // Waits only when nothing is buffered, because data already there may not raise readyRead
        // again. The short slices let the loop notice a closed peer or the deadline.
        if (peer->bytesAvailable() == 0 && peer->state() == QAbstractSocket::ConnectedState)
            ready.wait(100);
        received += peer->readAll();
        // A closed peer can still hold unread bytes, so the loop ends only when both conditions
        // are met.
        if (peer->state() != QAbstractSocket::ConnectedState && peer->bytesAvailable() == 0)
            break;
    }
    return received;
}

// A listening loopback server and a socket control connected to it.
struct Connection {
    QTcpServer server;
    SocketControl socket;
    // Null until Open has accepted the connection. The server owns it as its child, so it must not
    // be deleted here.
    QTcpSocket* peer = nullptr;

    // Listens on a port picked by the system, so parallel runs don't collide. It returns false on
    // failure, and callers wrap it in QVERIFY.
    bool Open()
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        socket.RemoteHost = "127.0.0.1";
        socket.RemotePort = server.serverPort();
        QSignalSpy connected(&socket, &SocketControl::ConnectEvent);
        socket.Connect();
        if (!server.waitForNewConnection(Wait))
            return false;
        peer = server.nextPendingConnection();
        // The server can accept before the control has handled its own connect event, so an event
        // already counted is taken or a new one awaited.
        return connected.count() == 1 || connected.wait(Wait);
    }
};

} // namespace

class tst_SocketControl : public QObject
{
    Q_OBJECT

private slots:
    void connectReportsConnectingThenConnected();
    void textTravelsAsAnsiBytes();
    void dataArrivalThenGetDataTakesAllWaitingText();
    void peerCloseRaisesClose();
    void localCloseRaisesNothingAndDeliversWhatWasSent();
    void refusedConnectionRaisesError();
    void invalidPortRaisesErrorAfterTheCall();
    void sendWhenClosedFails();
    void connectAgainAbandonsTheOldConnection();
    void localHostName();
};

void tst_SocketControl::connectReportsConnectingThenConnected()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    SocketControl socket;
    QCOMPARE(socket.State(), tcp::sckClosed);
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = server.serverPort();
    QSignalSpy connected(&socket, &SocketControl::ConnectEvent);
    socket.Connect();
    QCOMPARE(socket.State(), tcp::sckConnecting);
    // Connect only starts the attempt; ConnectEvent needs the event loop, which hasn't run yet.
    QCOMPARE(connected.count(), 0);
    QVERIFY(connected.wait(Wait));
    QCOMPARE(socket.State(), tcp::sckConnected);
}

void tst_SocketControl::textTravelsAsAnsiBytes()
{
    Connection c;
    QVERIFY(c.Open());
    QVERIFY(c.socket.SendData(QString::fromUtf8("Grüße €")));
    // Seven characters make seven bytes in Windows-1252, where UTF-8 would take eleven. The
    // literal is split because the "e" would otherwise be read as another hex digit of \xdf.
    QCOMPARE(ReadAtLeast(c.peer, 7), QByteArray("Gr\xfc\xdf"
                                                "e \x80"));
}

void tst_SocketControl::dataArrivalThenGetDataTakesAllWaitingText()
{
    Connection c;
    QVERIFY(c.Open());
    QSignalSpy arrival(&c.socket, &SocketControl::DataArrival);
    c.peer->write("caf\xe9 ");
    c.peer->write("\x80");
    QVERIFY(c.peer->waitForBytesWritten(Wait));
    QVERIFY(arrival.wait(Wait));
    QVERIFY(arrival.first().first().toLongLong() > 0);
    QString text = c.socket.GetData();
    // TCP keeps no write boundaries, so the two writes may arrive together or apart; the texts are
    // collected until all six characters are there.
    while (text.size() < 6 && arrival.wait(Wait))
        text += c.socket.GetData();
    QCOMPARE(text, QString::fromUtf8("café €"));
    QCOMPARE(c.socket.GetData(), QString());
}

void tst_SocketControl::peerCloseRaisesClose()
{
    Connection c;
    QVERIFY(c.Open());
    QSignalSpy closed(&c.socket, &SocketControl::CloseEvent);
    QSignalSpy failed(&c.socket, &SocketControl::ErrorEvent);
    QSignalSpy arrival(&c.socket, &SocketControl::DataArrival);
    c.peer->write("bye");
    c.peer->disconnectFromHost();
    QVERIFY(closed.wait(Wait));
    // QTcpSocket reports a peer's close as an error of its own, which must not surface as an
    // ErrorEvent.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(c.socket.State(), tcp::sckClosed);
    QVERIFY(arrival.count() > 0);
    QCOMPARE(c.socket.GetData(), QString("bye")); // the last text can still be read
}

void tst_SocketControl::localCloseRaisesNothingAndDeliversWhatWasSent()
{
    Connection c;
    QVERIFY(c.Open());
    QSignalSpy closed(&c.socket, &SocketControl::CloseEvent);
    QSignalSpy failed(&c.socket, &SocketControl::ErrorEvent);
    QVERIFY(c.socket.SendData("last words"));
    // The state is closed at once, yet the ten bytes still have to go out while ReadAtLeast runs
    // the event loop.
    c.socket.Close();
    QCOMPARE(c.socket.State(), tcp::sckClosed);
    QCOMPARE(ReadAtLeast(c.peer, 10), QByteArray("last words"));
    QSignalSpy peerGone(c.peer, &QTcpSocket::disconnected);
    // The peer may already have disconnected during the read; its state is checked first because
    // the new spy would miss that signal.
    QVERIFY(c.peer->state() == QAbstractSocket::UnconnectedState || peerGone.wait(Wait));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(failed.count(), 0);
}

void tst_SocketControl::refusedConnectionRaisesError()
{
    // Listening briefly and closing again yields a port on which nothing should be listening.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    SocketControl socket;
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = port;
    QSignalSpy failed(&socket, &SocketControl::ErrorEvent);
    QSignalSpy closed(&socket, &SocketControl::CloseEvent);
    socket.Connect();
    QVERIFY(failed.wait(Wait));
    // 10061 is the Winsock code for a refused connection.
    QCOMPARE(failed.first().first().toInt(), 10061);
    QVERIFY(!failed.first().at(1).toString().isEmpty());
    QCOMPARE(socket.State(), tcp::sckError);
    QCOMPARE(closed.count(), 0);
    // The error state stays until Close resets it.
    socket.Close();
    QCOMPARE(socket.State(), tcp::sckClosed);
}

void tst_SocketControl::invalidPortRaisesErrorAfterTheCall()
{
    SocketControl socket;
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = 0;
    QSignalSpy failed(&socket, &SocketControl::ErrorEvent);
    socket.Connect();
    // The state changes within the call but the event follows later, so no error handler runs
    // inside Connect.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(socket.State(), tcp::sckError);
    QVERIFY(failed.wait(Wait));
}

void tst_SocketControl::sendWhenClosedFails()
{
    SocketControl socket;
    QVERIFY(!socket.SendData("x"));
    QCOMPARE(socket.GetData(), QString());
}

void tst_SocketControl::connectAgainAbandonsTheOldConnection()
{
    Connection c;
    QVERIFY(c.Open());
    QTcpSocket* first = c.peer;
    QSignalSpy connected(&c.socket, &SocketControl::ConnectEvent);
    QSignalSpy closed(&c.socket, &SocketControl::CloseEvent);
    // Host and port are still set from Open, so this reaches the same server. The old connection
    // must end without a CloseEvent.
    c.socket.Connect();
    QVERIFY(c.server.waitForNewConnection(Wait));
    QTcpSocket* second = c.server.nextPendingConnection();
    QVERIFY(connected.wait(Wait));
    QSignalSpy firstGone(first, &QTcpSocket::disconnected);
    QVERIFY(first->state() == QAbstractSocket::UnconnectedState || firstGone.wait(Wait));
    QCOMPARE(closed.count(), 0);
    QVERIFY(c.socket.SendData("to the second"));
    // 13 is the length of the text, read from the second peer to show that sending now uses the
    // new connection.
    QCOMPARE(ReadAtLeast(second, 13), QByteArray("to the second"));
}

void tst_SocketControl::localHostName()
{
    SocketControl socket;
    QVERIFY(!socket.LocalHostName().isEmpty());
}

// Unlike an appless main, this creates the application object that the signal waits need for their
// event loop.
QTEST_MAIN(tst_SocketControl)
#include "tst_SocketControl.moc"
