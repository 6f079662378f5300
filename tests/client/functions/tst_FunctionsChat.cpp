/*
 * Tests the client's chat protocol, from the text of one line to the bytes on a socket. Lines are
 * built, wrapped in MSG_STRING frames, plain or enciphered, and turned back into lines by a
 * QVChatFrameReader, whatever the places at which the stream is cut. The tests that connect use a
 * local QTcpServer and read the received bytes with the same reader. The cipher's pass phrase is
 * set before the first test, so that both directions agree.
 */
#include "ClientEvents.h"
#include "QVFunctions.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "SocketControl.h"
#include "frmQVMain.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Qt Test runs the private slots in the order of declaration, after initTestCase. A slot ending in
// _data supplies the rows for the slot of the same name.
class tst_FunctionsChat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void identity();
    void connectionRequestLine();
    void messageLine();
    void plainFrame();
    void encipheredFrame();
    void readerTakesFramesInOrder();
    void readerJoinsFramesSplitAcrossReads_data();
    void readerJoinsFramesSplitAcrossReads();
    void readerTakesOneCharacterAtATime();
    void readerReadsPlainAndEncipheredFramesMixed();
    void readerDropsTextOutsideFrames_data();
    void readerDropsTextOutsideFrames();
    void readerCutsAtAnEndMarkerInTheText();
    void readerForgetsOnClear();
    void readerDropsAnEndlessFrame();
    void serverNotice_data();
    void serverNotice();
    void messageColor_data();
    void messageColor();
    void chatSendWritesOneFrame();
    void chatSendOnAClosedSocket();
    void chatSendUsesTheMainWindowSocket();

private:
    QString Encrypted(const QString& line) const { return f.ChatFrame(line, true); }

    QVFunctions f;
};

void tst_FunctionsChat::initTestCase()
{
    ConnectClientEvents();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Set on the class, not on f, and before any frame is enciphered.
    QVFunctionsCipher::SetPassPhrase("chat test phrase");
}

void tst_FunctionsChat::identity()
{
    QCOMPARE(QVFunctions::ChatIdentity("clerk", 42), QString("clerk42"));
    QCOMPARE(QVFunctions::ChatIdentity("Ann.Lee", 7), QString("Ann.Lee7"));
}

void tst_FunctionsChat::connectionRequestLine()
{
    const QDateTime sent(QDate(2024, 4, 24), QTime(19, 1, 2));
    // The time is in twelve-hour form, so 19:01:02 becomes 7:01:02 PM. An empty field stays
    // between 17 and 7; dropping it would shift the later fields by one.
    QCOMPARE(QVFunctions::ChatConnectionRequestLine(sent, 300, "clerk42", "Ann Lee", 17, 7,
                                                    "Acme Ltd", "Tk-9_x"),
             QString("CONNECTIONREQUEST|4/24/2024 7:01:02 PM|300|clerk42|Ann Lee|17||7|"
                     "Acme Ltd|<=>Tk-9_x"));
    QCOMPARE(QVFunctions::ChatConnectionRequestLine(sent, -60, "bob3", "Bob", 4, 1, "X", ""),
             QString("CONNECTIONREQUEST|4/24/2024 7:01:02 PM|-60|bob3|Bob|4||1|X|<=>"));
}

void tst_FunctionsChat::messageLine()
{
    const QDateTime sent(QDate(2024, 4, 24), QTime(19, 5, 0));
    // The text comes last, after its own mark, because it may hold a bar itself. It is not
    // escaped, so splitting the whole line at bars would cut it.
    QCOMPARE(QVFunctions::ChatMessageLine(sent, "300", "clerk42", "Ann Lee", "17", "bob43^carl44",
                                          "Hello | there"),
             QString("MESSAGE|4/24/2024 7:05:00 PM|300|clerk42|Ann Lee|17|bob43^carl44|"
                     "<=>Hello | there"));
}

void tst_FunctionsChat::plainFrame()
{
    QCOMPARE(f.ChatFrame("PONG", false), QString("<MSG_STRING>PONG</MSG_STRING>"));
    QCOMPARE(f.ChatFrame("", false), QString("<MSG_STRING></MSG_STRING>"));
}

void tst_FunctionsChat::encipheredFrame()
{
    const QString line = QString::fromUtf8("MESSAGE|t|0|a1|Ann|1|b2|<=>Grüße");
    const QString frame = f.ChatFrame(line, true);
    QVERIFY(frame.startsWith("<MSG_STRING><ENCRYPTED>"));
    QVERIFY(frame.endsWith("</MSG_STRING>"));
    // The payload begins after 23 characters, 12 for the start marker and 11 for the ENCRYPTED
    // mark, and ends before the 13 of the end marker.
    const QString payload = frame.mid(23, frame.size() - 23 - 13);
    QVERIFY(!payload.isEmpty());
    QVERIFY(!payload.contains("MESSAGE"));
    QCOMPARE(f.DecryptInflate(payload, false), line);
}

void tst_FunctionsChat::readerTakesFramesInOrder()
{
    QVChatFrameReader reader(f);
    // The fourth frame is unfinished, so it is held back until the next Read brings its last
    // letters and the end marker.
    const QStringList lines = reader.Read("<MSG_STRING>PING</MSG_STRING>"
                                          "<MSG_STRING>MESSAGE|a|<=>one</MSG_STRING>"
                                          "<MSG_STRING>SERVER|<=>two</MSG_STRING>"
                                          "<MSG_STRING>MESSAGE|b|<=>thr");
    QCOMPARE(lines, QStringList({"PING", "MESSAGE|a|<=>one", "SERVER|<=>two"}));
    QCOMPARE(reader.Read("ee</MSG_STRING>"), QStringList({"MESSAGE|b|<=>three"}));
    QCOMPARE(reader.Read(""), QStringList());
}

void tst_FunctionsChat::readerJoinsFramesSplitAcrossReads_data()
{
    QTest::addColumn<int>("cut");
    // This must equal the first frame of the stream in the test below. It has 29 characters, so
    // the cuts run from 1 to 28.
    const QString stream = "<MSG_STRING>PING</MSG_STRING>";
    // Every place of the first frame: inside either marker, and just around them.
    for (int cut = 1; cut < stream.size(); ++cut)
        QTest::addRow("cut at %d", cut) << cut;
}

void tst_FunctionsChat::readerJoinsFramesSplitAcrossReads()
{
    QFETCH(int, cut);
    const QString stream = "<MSG_STRING>PING</MSG_STRING><MSG_STRING>MESSAGE|x|<=>hi</MSG_STRING>";
    QVChatFrameReader reader(f);
    // With cut 5 the first Read sees part of the start marker and returns nothing; the second
    // returns both lines. The joined result must not depend on the cut.
    QStringList lines = reader.Read(stream.left(cut));
    lines += reader.Read(stream.mid(cut));
    QCOMPARE(lines, QStringList({"PING", "MESSAGE|x|<=>hi"}));
}

void tst_FunctionsChat::readerTakesOneCharacterAtATime()
{
    // Each marker arrives in pieces here, so a reader that searched only the newest text would
    // find none. The leading x lies outside the frames.
    const QString stream = "x<MSG_STRING>PING</MSG_STRING><MSG_STRING>MESSAGE|x|<=>hi</MSG_STRING>";
    QVChatFrameReader reader(f);
    QStringList lines;
    for (const QChar c : stream)
        lines += reader.Read(QString(c));
    QCOMPARE(lines, QStringList({"PING", "MESSAGE|x|<=>hi"}));
}

void tst_FunctionsChat::readerReadsPlainAndEncipheredFramesMixed()
{
    QVChatFrameReader reader(f);
    const QString enciphered = Encrypted("MESSAGE|t|0|a1|Ann|1|b2|<=>secret");
    const QString stream = "<MSG_STRING>PING</MSG_STRING>" + enciphered +
                           "<MSG_STRING>SERVER|<=>plain</MSG_STRING>" + enciphered;
    // Half of the last frame is held back, so its payload can be deciphered only after both parts
    // are joined.
    const qsizetype cut = stream.size() - enciphered.size() / 2;
    QStringList lines = reader.Read(stream.left(cut));
    lines += reader.Read(stream.mid(cut));
    QCOMPARE(lines, QStringList({"PING", "MESSAGE|t|0|a1|Ann|1|b2|<=>secret", "SERVER|<=>plain",
                                 "MESSAGE|t|0|a1|Ann|1|b2|<=>secret"}));
}

void tst_FunctionsChat::readerDropsTextOutsideFrames_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("text before a frame")
        << "noise<MSG_STRING>PING</MSG_STRING>" << QStringList{"PING"};
    QTest::newRow("end marker without a start")
        << "tail of something</MSG_STRING><MSG_STRING>PING</MSG_STRING>" << QStringList{"PING"};
    QTest::newRow("text between frames")
        << "<MSG_STRING>A</MSG_STRING> x <MSG_STRING>B</MSG_STRING>" << QStringList{"A", "B"};
    QTest::newRow("start marker only") << "<MSG_STRING>MESSAGE|x" << QStringList{};
    // An empty frame is complete and gives one empty line, whereas an unfinished frame gives none.
    QTest::newRow("empty frame") << "<MSG_STRING></MSG_STRING>" << QStringList{""};
    // A payload that cannot be deciphered gives an empty line too, so users of the reader must
    // expect empty lines.
    QTest::newRow("undecipherable payload")
        << "<MSG_STRING><ENCRYPTED>not base64!</MSG_STRING>" << QStringList{""};
}

void tst_FunctionsChat::readerDropsTextOutsideFrames()
{
    QFETCH(QString, stream);
    QFETCH(QStringList, lines);
    QVChatFrameReader reader(f);
    QCOMPARE(reader.Read(stream), lines);
}

void tst_FunctionsChat::readerCutsAtAnEndMarkerInTheText()
{
    QVChatFrameReader reader(f);
    // The text is not escaped, so the first end marker closes the frame after a. The b and the
    // second end marker then lie outside any frame and are dropped.
    QCOMPARE(reader.Read("<MSG_STRING>MESSAGE|<=>a</MSG_STRING>b</MSG_STRING>"
                         "<MSG_STRING>PING</MSG_STRING>"),
             QStringList({"MESSAGE|<=>a", "PING"}));
}

void tst_FunctionsChat::readerForgetsOnClear()
{
    QVChatFrameReader reader(f);
    QCOMPARE(reader.Read("<MSG_STRING>MESSAGE|<=>half"), QStringList());
    reader.Clear();
    // Had the start marker survived Clear, this end marker would complete the old frame and its
    // half text would come out before PING.
    QCOMPARE(reader.Read("</MSG_STRING><MSG_STRING>PING</MSG_STRING>"), QStringList({"PING"}));
}

void tst_FunctionsChat::readerDropsAnEndlessFrame()
{
    QVChatFrameReader reader(f);
    // With the 12 characters of the start marker, the unfinished frame is longer than MaxPending
    // and is given up. The late end marker then closes nothing, and reading goes on with PING.
    QCOMPARE(reader.Read("<MSG_STRING>" + QString(QVChatFrameReader::MaxPending, u'x')),
             QStringList());
    QCOMPARE(reader.Read("</MSG_STRING><MSG_STRING>PING</MSG_STRING>"), QStringList({"PING"}));
}

void tst_FunctionsChat::serverNotice_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("notice");
    QTest::newRow("accepted") << "Connection Accepted." << int(chat::Notice::Accepted);
    QTest::newRow("accepted, in words")
        << "Welcome! connection accepted. Enjoy" << int(chat::Notice::Accepted);
    QTest::newRow("refused, capitals")
        << "Sorry: CONNECTION REFUSED, try later" << int(chat::Notice::Refused);
    QTest::newRow("both: refusal first")
        << "connection accepted. connection refused" << int(chat::Notice::Refused);
    // Acceptance counts only with its full stop; without it the message is just shown. Case and
    // surrounding words make no difference.
    QTest::newRow("accepted without the stop") << "Connection accepted" << int(chat::Notice::Show);
    QTest::newRow("other notice") << "Server restarts at 6 PM" << int(chat::Notice::Show);
    QTest::newRow("empty") << "" << int(chat::Notice::Nothing);
}

void tst_FunctionsChat::serverNotice()
{
    QFETCH(QString, message);
    QFETCH(int, notice);
    QCOMPARE(int(QVFunctions::ChatServerNotice(message)), notice);
}

void tst_FunctionsChat::messageColor_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<qint32>("color");
    QTest::newRow("empty is black") << "" << 0;
    QTest::newRow("red") << "255" << 255;
    QTest::newRow("blue") << "16711680" << 16711680;
    QTest::newRow("not a number is black") << "red" << 0;
}

void tst_FunctionsChat::messageColor()
{
    QFETCH(QString, setting);
    QFETCH(qint32, color);
    QCOMPARE(QVFunctions::ChatMessageColor(setting), color);
}

void tst_FunctionsChat::chatSendWritesOneFrame()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    tcp::SocketControl socket;
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = server.serverPort();
    QSignalSpy connected(&socket, &tcp::SocketControl::ConnectEvent);
    socket.Connect();
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    QVERIFY(connected.wait(5000));

    QVERIFY(f.ChatSend(socket, "PONG", true));
    QVERIFY(f.ChatSend(socket, QString::fromUtf8("MESSAGE|<=>€"), false));
    QByteArray received;
    // The euro sign goes out as the single byte 0x80, its Windows-1252 code, not as the three
    // bytes of UTF-8.
    const QByteArray plain = "<MSG_STRING>MESSAGE|<=>\x80</MSG_STRING>";
    // The bytes may come in several pieces, so each try adds what has arrived and checks the end
    // again. A try with nothing new leaves the buffer as it is.
    QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).endsWith(plain), 5000);
    QVChatFrameReader reader(f);
    // Cutting off the known plain frame leaves just the enciphered one that was sent first.
    QCOMPARE(reader.Read(QString::fromLatin1(received.chopped(plain.size()))),
             QStringList({"PONG"}));
}

void tst_FunctionsChat::chatSendOnAClosedSocket()
{
    tcp::SocketControl socket;
    QVERIFY(!f.ChatSend(socket, "PONG", false));
}

void tst_FunctionsChat::chatSendUsesTheMainWindowSocket()
{
    // This holds only while no earlier test has loaded the main window.
    QVERIFY(!frmQVMain::IsLoaded());
    QVERIFY(!f.ChatSend("PONG")); // no main window, no socket

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    tcp::SocketControl& socket = *frmQVMain::Form().MerrowSocket;
    socket.RemoteHost = "127.0.0.1";
    socket.RemotePort = server.serverPort();
    QVERIFY(!f.ChatSend("PONG")); // not connected
    QSignalSpy connected(&socket, &tcp::SocketControl::ConnectEvent);
    socket.Connect();
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    QVERIFY(connected.wait(5000));

    QVMain::Settings().EncryptChat = true;
    QVERIFY(f.ChatSend("PONG"));
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += peer->readAll()).endsWith("</MSG_STRING>"), 5000);
    QVERIFY(received.startsWith("<MSG_STRING><ENCRYPTED>"));
    QVChatFrameReader reader(f);
    QCOMPARE(reader.Read(QString::fromLatin1(received)), QStringList({"PONG"}));
    // The settings and the main window outlive this test object's methods, so both are put back
    // for whatever runs next.
    QVMain::Settings().EncryptChat = false;
    frmQVMain::Unload();
}

QTEST_MAIN(tst_FunctionsChat)
#include "tst_FunctionsChat.moc"
