/*
 * Starts a real server process and drives two client-side chat connections to it, one plain and
 * one enciphered. Each user first logs in by a LoginCheck statement, whose row SignIn copies into
 * a ChatPeer; Connect then opens the socket, sends a request built from those fields and waits for
 * the acceptance notice. Arrivals pile up in the peer's lines while the event loop runs, and the
 * test polls them. The pass phrase and web address are set once for the whole process, before the
 * first login.
 */
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFunctions.h"
#include "QVFunctionsCipher.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "Recordset.h"
#include "ServerProcess.h"
#include "SocketControl.h"

#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace
{

// Milliseconds, the upper bound of each network wait here; a wait ends as soon as its condition
// holds.
constexpr int Wait = 10000;

// A signed-in user's chat connection as the client makes it: the socket control, the lines
// written by QVFunctions and sent with ChatSend, arrivals cut by QVChatFrameReader.
struct ChatPeer {
    QString identity;
    QString fullName;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString organizationName;
    // Must be set before Connect, because the connection request is already sent with it.
    bool encrypt = false;
    tcp::SocketControl socket;
    // Null until Connect makes it, which it does before hooking up the arrival handler that
    // dereferences it.
    std::unique_ptr<QVChatFrameReader> reader;
    // Only ever grows, so a count over it covers the whole connection.
    QStringList lines;

    QStringList Lines(const QString& type) const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.section(u'|', 0, 0) == type)
                found.append(line);
        }
        return found;
    }
    // Looks through all server lines so far, not just the latest, so other notices around the
    // acceptance do no harm.
    bool Accepted() const
    {
        for (const QString& line : Lines(chat::Server)) {
            if (QVFunctions::ChatServerNotice(line.section(chat::MessageMarker, 1)) ==
                chat::Notice::Accepted)
                return true;
        }
        return false;
    }
};

} // namespace

// The client's chat code against the chat service of the real server: two users signed in
// through the gateway, one speaking plain frames and one enciphered ones, exchange messages.
class ClientChatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoSignedInUsersExchangeMessages();

private:
    void SignIn(const rowset::Recordset& login, ChatPeer& peer);
    void Connect(ChatPeer& peer);

    ServerProcess m_server;
};

void ClientChatTest::initTestCase()
{
    // Keeps a configured proxy from coming between the test and the loopback address.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Boxes raised by client code are answered with OK here, as nobody is there to click.
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return dialogs::vbOK; });
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    QVERIFY(m_server.ChatPort() != 0);
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));
}

void ClientChatTest::SignIn(const rowset::Recordset& login, ChatPeer& peer)
{
    QVERIFY(!login.Eof());
    const auto number = [&](const char* name) {
        return login.Fields(QString::fromLatin1(name))->Value().toInt();
    };
    const auto text = [&](const char* name) {
        return login.Fields(QString::fromLatin1(name))->Text();
    };
    // A positive session key is what shows that the login was accepted.
    QVERIFY(number("SessionSys") > 0);
    peer.identity = QVFunctions::ChatIdentity(text("UserName"), number("UserSys"));
    peer.fullName = text("FirstName") + u' ' + text("LastName");
    peer.contactSys = number("ContactSys");
    peer.organizationSys = number("OrganizationSys");
    peer.organizationName = text("OrgName");
}

void ClientChatTest::Connect(ChatPeer& peer)
{
    const QVFunctions& functions = QVMain::Functions();
    peer.reader = std::make_unique<QVChatFrameReader>(functions);
    // Runs from the event loop, so lines fill only during the waits. It holds the peer by
    // reference, hence the peer must stay in place while its socket lives.
    connect(&peer.socket, &tcp::SocketControl::DataArrival, this,
            [&peer] { peer.lines += peer.reader->Read(peer.socket.GetData()); });
    peer.socket.RemoteHost = QStringLiteral("127.0.0.1");
    peer.socket.RemotePort = m_server.ChatPort();
    // Created before the connection is started, so the signal cannot slip by unrecorded.
    QSignalSpy connected(&peer.socket, &tcp::SocketControl::ConnectEvent);
    peer.socket.Connect();
    QVERIFY(connected.wait(Wait));
    QVERIFY(functions.ChatSend(peer.socket,
                               QVFunctions::ChatConnectionRequestLine(
                                   QDateTime::currentDateTime(), 300, peer.identity, peer.fullName,
                                   peer.contactSys, peer.organizationSys, peer.organizationName),
                               peer.encrypt));
    // Once this passes, the server has accepted the peer and messages can be addressed to it.
    QTRY_VERIFY_WITH_TIMEOUT(peer.Accepted(), Wait);
}

void ClientChatTest::twoSignedInUsersExchangeMessages()
{
    // One user through the client's gateway, the other through a client of its own (its own
    // session cookie), both from 127.0.0.1 as the chat service requires.
    QVDataAccess& gateway = QVMain::DataAccess();
    QString statement =
        QStringLiteral("EXEC LoginCheck @UserName = %1, @Password = %2, @WindowsAuthentication = 0")
            .arg(gateway.DBIn(QStringLiteral("admin")),
                 gateway.DBIn(QString::fromLatin1(ServerProcess::kDemoPassword)));
    qint32 estimate = 0;
    const RecordsetPtr adminLogin = gateway.LoadADOFromWeb(statement, estimate);
    QVERIFY(adminLogin);
    ChatPeer admin;
    SignIn(*adminLogin, admin);

    const ServerProcess::Reply annaReply =
        m_server.Send(QStringLiteral("EXEC LoginCheck @UserName = 'anna.becker', @Password = '%1', "
                                     "@WindowsAuthentication = 0")
                          .arg(QString::fromLatin1(ServerProcess::kDemoPassword)));
    QVERIFY(annaReply.ok());
    const auto annaLogin = rowset::Recordset::Open(annaReply.deciphered);
    QVERIFY(annaLogin);
    ChatPeer anna;
    anna.encrypt = true;
    SignIn(*annaLogin, anna);
    // Messages are addressed by identity, so two equal ones would make the exchange prove nothing.
    QVERIFY(admin.identity != anna.identity);

    // A name from storage that Windows-1252 cannot hold, stamped by the server into the plain
    // frames it relays.
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("names"));
        db.setDatabaseName(m_server.DatabasePath());
        QVERIFY(db.open());
        QSqlQuery rename(db);
        rename.prepare(
            QStringLiteral("UPDATE contacts SET last_name = :name WHERE contact_sys = :c"));
        // U+0159 has no place in Windows-1252, while U+00E1 has. The login came before this
        // update, so anna.fullName still holds the old name, and the new one can reach the other
        // peer only from storage.
        rename.bindValue(QStringLiteral(":name"), QStringLiteral("Dvo\u0159\u00e1k"));
        rename.bindValue(QStringLiteral(":c"), anna.contactSys);
        QVERIFY2(rename.exec(), qPrintable(rename.lastError().text()));
    }
    // The block above has ended the life of the connection handle and the query; Qt wants both
    // gone before the connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("names"));

    Connect(admin);
    Connect(anna);

    const QVFunctions& functions = QVMain::Functions();
    // The sender's own flag picks plain or enciphered, whatever the receiver uses.
    const auto send = [&](ChatPeer& from, const ChatPeer& to, const QString& message) {
        return functions.ChatSend(
            from.socket,
            QVFunctions::ChatMessageLine(QDateTime::currentDateTime(), QStringLiteral("300"),
                                         from.identity, from.fullName,
                                         QString::number(from.contactSys), to.identity, message),
            from.encrypt);
    };

    // Plain out, enciphered in: a character outside Windows-1252 arrives as "?".
    QVERIFY(send(admin, anna, QStringLiteral("Lunch at noon \u2192 caf\u00e9?")));
    QTRY_COMPARE_WITH_TIMEOUT(anna.Lines(chat::Message).size(), 1, Wait);
    const QString received = anna.Lines(chat::Message).first();
    // Fields count from 0: 3 is the sender's identity, 4 the name, 5 the contact key.
    QCOMPARE(received.section(u'|', 3, 3), admin.identity);
    QCOMPARE(received.section(u'|', 5, 5), QString::number(admin.contactSys));
    // The arrow U+2192 becomes "?", the e-acute survives, and the last "?" was typed as such.
    QCOMPARE(received.section(chat::MessageMarker, 1),
             QStringLiteral("Lunch at noon ? caf\u00e9?"));

    // Enciphered out, plain in.
    QVERIFY(send(anna, admin, QStringLiteral("See you there | \u20ac5")));
    QTRY_COMPARE_WITH_TIMEOUT(admin.Lines(chat::Message).size(), 1, Wait);
    const QString answer = admin.Lines(chat::Message).first();
    QCOMPARE(answer.section(u'|', 3, 3), anna.identity);
    // Of the two accented letters only the first is lost, which gives "Dvo?" and then U+00E1.
    QCOMPARE(answer.section(u'|', 4, 4), QStringLiteral("Anna Dvo?\u00e1k"));
    // Cut at the marker rather than at "|", since the text holds a "|" itself. The euro sign is in
    // Windows-1252, so it survives the plain frame.
    QCOMPARE(answer.section(chat::MessageMarker, 1), QStringLiteral("See you there | \u20ac5"));
}

QTEST_MAIN(ClientChatTest)
#include "test_client_chat.moc"
