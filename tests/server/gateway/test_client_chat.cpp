/*
 * Exchanges chat lines between client-side peers through a real server process that initTestCase
 * starts with demo data. A test signs a user in over HTTP, takes a chat ticket from that session,
 * then opens a socket whose connection request carries the ticket. Arrivals pass from the socket
 * through a frame reader into the peer's list of lines, and the checks wait on that list. The
 * tests share one server and its database, so rows that one test changes or adds stay for those
 * that run after it.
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
#include "Sql.h"
#include "TestSeed.h"

#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace
{

// Milliseconds, the unit that both QSignalSpy::wait and the QTRY macros take. It is an upper
// bound: the waits end as soon as their condition holds.
constexpr int Wait = 10000;

// A signed-in user's chat connection as the client makes it: the socket control, the lines
// written by QVFunctions and sent with ChatSend, arrivals cut by QVChatFrameReader.
struct ChatPeer {
    QString identity;
    QString fullName;
    qint32 contactSys = 0;
    qint32 organizationSys = 0;
    QString organizationName;
    // Passed to ChatSend for the connection request as well as for messages, so it has to be set
    // before the peer connects.
    bool encrypt = false;
    // SignIn leaves this empty. SignInApart fetches it; a caller that uses SignIn directly must
    // fill it before Request.
    QString ticket;
    tcp::SocketControl socket;
    // Request creates it before connecting, because the arrival handler dereferences it.
    std::unique_ptr<QVChatFrameReader> reader;
    // Grows in arrival order and is never cleared, so a count taken from Lines covers everything
    // since the peer was made.
    QStringList lines;

    QStringList Lines(const QString& type) const
    {
        QStringList found;
        for (const QString& line : lines) {
            // The type is the text before the first bar and must match whole; a line without a bar
            // is compared in full.
            if (line.section(u'|', 0, 0) == type)
                found.append(line);
        }
        return found;
    }
    // The notice that answered the connection request, Nothing before it has come.
    chat::Notice Answer() const
    {
        for (const QString& line : Lines(chat::Server)) {
            // Cutting from the first marker to the end keeps the notice text whole even if it
            // should contain the marker again.
            const chat::Notice notice =
                QVFunctions::ChatServerNotice(line.section(chat::MessageMarker, 1));
            // Other notices are passed over, so one that arrives ahead of the verdict does not end
            // the wait in Request.
            if (notice == chat::Notice::Accepted || notice == chat::Notice::Refused)
                return notice;
        }
        return chat::Notice::Nothing;
    }
};

// Reads the current row. A missing column gives the same empty text as an empty value, which lets
// FetchTicket treat both as no ticket.
QString Field(const rowset::Recordset& rows, const char* column)
{
    const rowset::Field* field = rows.Fields(QString::fromLatin1(column));
    return field ? field->Text() : QString();
}

} // namespace

// The client's chat code against the chat service of the real server: users signed in through
// the gateway prove their sessions with chat tickets, and exchange plain and enciphered
// messages.
class ClientChatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoSignedInUsersExchangeMessages();
    void connectionRequestNeedsATicketOfItsUser();
    void usersWhoseIdentityTextsCollideBothConnect();

private:
    void SignIn(const rowset::Recordset& login, ChatPeer& peer);
    // Signs in with a session of its own through the test's HTTP client, and fetches a ticket.
    void SignInApart(const QString& userName, const QString& password, ChatPeer& peer);
    QString FetchTicket();
    // Connects and sends the connection request with the peer's ticket; waits for the answer.
    void Request(ChatPeer& peer);
    void Connect(ChatPeer& peer);
    bool Send(ChatPeer& from, const QString& destination, const QString& message);

    // Shared by the tests below, which also open its SQLite file directly to change rows while it
    // runs.
    ServerProcess m_server;
};

void ClientChatTest::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Client code that puts up a message box gets OK at once, so an unattended run does not stand
    // waiting for a click.
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return dialogs::vbOK; });
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    QVERIFY(m_server.ChatPort() != 0);
    // Client and server have to share the pass phrase, or neither could decipher what the other
    // sends.
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    // Possible only after Start, since the port is asked of the running server.
    QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));
}

// Copies from a LoginCheck row what a connection request needs to name the user. The ticket is
// left to the caller, because the two ways of signing in fetch it differently.
void ClientChatTest::SignIn(const rowset::Recordset& login, ChatPeer& peer)
{
    // A refused sign-in is a readable answer without rows, so this is where a wrong name or
    // password shows.
    QVERIFY(!login.Eof());
    const auto number = [&](const char* name) {
        return login.Fields(QString::fromLatin1(name))->Value().toInt();
    };
    const auto text = [&](const char* name) {
        return login.Fields(QString::fromLatin1(name))->Text();
    };
    QVERIFY(number("SessionSys") > 0);
    // The identity is the user name followed directly by the key: "tom1" with key 234 gives
    // "tom1234". Nothing separates the two parts, which is what the collision test builds on.
    peer.identity = QVFunctions::ChatIdentity(text("UserName"), number("UserSys"));
    peer.fullName = text("FirstName") + u' ' + text("LastName");
    peer.contactSys = number("ContactSys");
    peer.organizationSys = number("OrganizationSys");
    peer.organizationName = text("OrgName");
}

void ClientChatTest::SignInApart(const QString& userName, const QString& password, ChatPeer& peer)
{
    // Drops the session of the previous sign-in, so that the ticket fetched at the end belongs to
    // this user.
    m_server.ForgetSession();
    // The values are placed between the quotes as they stand, so a name or password given here
    // must not contain an apostrophe.
    const ServerProcess::Reply reply =
        m_server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                                     "@WindowsAuthentication = 0")
                          .arg(userName, password));
    QVERIFY(reply.ok());
    const auto login = rowset::Recordset::Open(reply.deciphered);
    QVERIFY(login);
    SignIn(*login, peer);
    // Taken while the HTTP client still holds this user's session; the next SignInApart replaces
    // it.
    peer.ticket = FetchTicket();
    QVERIFY(!peer.ticket.isEmpty());
}

// The statement names no user: the session that goes with the request decides whose ticket comes
// back. An unreadable answer, one without rows and one without the column all give an empty
// string.
QString ClientChatTest::FetchTicket()
{
    const ServerProcess::Reply reply = m_server.Send(QStringLiteral("EXEC qv_GetChatTicket"));
    const auto rows = rowset::Recordset::Open(reply.deciphered);
    return rows && !rows->Eof() ? Field(*rows, "ChatTicket") : QString();
}

// Call it once per peer, as it connects another arrival handler each time. It returns on a refusal
// as well as on an acceptance, and the caller checks which of them came.
void ClientChatTest::Request(ChatPeer& peer)
{
    const QVFunctions& functions = QVMain::Functions();
    peer.reader = std::make_unique<QVChatFrameReader>(functions);
    // The handler keeps a reference to the peer, so the peer must stay in place while its socket
    // can deliver. The connection ends with the socket, which is a member of the peer.
    connect(&peer.socket, &tcp::SocketControl::DataArrival, this,
            [&peer] { peer.lines += peer.reader->Read(peer.socket.GetData()); });
    peer.socket.RemoteHost = QStringLiteral("127.0.0.1");
    peer.socket.RemotePort = m_server.ChatPort();
    // Set up before Connect, so that the signal cannot be missed.
    QSignalSpy connected(&peer.socket, &tcp::SocketControl::ConnectEvent);
    peer.socket.Connect();
    QVERIFY(connected.wait(Wait));
    QVERIFY(functions.ChatSend(
        peer.socket,
        QVFunctions::ChatConnectionRequestLine(QDateTime::currentDateTime(), 300, peer.identity,
                                               peer.fullName, peer.contactSys, peer.organizationSys,
                                               peer.organizationName, peer.ticket),
        peer.encrypt));
    // The wait runs the event loop, through which the arrival handler gets to fill the peer's
    // lines.
    QTRY_VERIFY_WITH_TIMEOUT(peer.Answer() != chat::Notice::Nothing, Wait);
}

// For peers that must be let in. Tests that expect a refusal call Request and look at the answer
// themselves.
void ClientChatTest::Connect(ChatPeer& peer)
{
    Request(peer);
    QCOMPARE(peer.Answer(), chat::Notice::Accepted);
}

// The result is that of ChatSend. Whether the message arrived is checked at the receiving peer, by
// waiting on its lines.
bool ClientChatTest::Send(ChatPeer& from, const QString& destination, const QString& message)
{
    return QVMain::Functions().ChatSend(
        from.socket,
        QVFunctions::ChatMessageLine(QDateTime::currentDateTime(), QStringLiteral("300"),
                                     from.identity, from.fullName, QString::number(from.contactSys),
                                     destination, message),
        from.encrypt);
}

void ClientChatTest::twoSignedInUsersExchangeMessages()
{
    // One user through the client's gateway (its ticket fetched by the client), the other
    // through a client of its own (its own session cookie).
    QVDataAccess& gateway = QVMain::DataAccess();
    // DBIn supplies the quotes, so the placeholders stand bare here, unlike those in SignInApart.
    QString statement =
        QStringLiteral("EXEC LoginCheck @UserName = %1, @Password = %2, @WindowsAuthentication = 0")
            .arg(gateway.DBIn(QStringLiteral("admin")),
                 gateway.DBIn(QString::fromLatin1(ServerProcess::kDemoPassword)));
    qint32 estimate = 0;
    const RecordsetPtr adminLogin = gateway.LoadADOFromWeb(statement, estimate);
    QVERIFY(adminLogin);
    ChatPeer admin;
    SignIn(*adminLogin, admin);
    // Must follow the gateway's sign-in, whose session the client uses for it. The test's HTTP
    // client takes no part, so Anna's sign-in below leaves this session alone.
    admin.ticket = QVFunctions::ChatTicket();
    QVERIFY(!admin.ticket.isEmpty());

    ChatPeer anna;
    anna.encrypt = true;
    SignInApart(QStringLiteral("anna.becker"), QString::fromLatin1(ServerProcess::kDemoPassword),
                anna);
    QVERIFY(admin.identity != anna.identity);

    // A name from storage that Windows-1252 cannot hold, stamped by the server into the plain
    // frames it relays.
    {
        // The inner block destroys the query and the database handle before removeDatabase, which
        // Qt requires: a connection still in use there causes a warning.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("names"));
        db.setDatabaseName(m_server.DatabasePath());
        QVERIFY(db.open());
        // Anna's full name was read at her sign-in, before this update. Her request still carries
        // the old name, so the new one can reach the admin only from the server's storage.
        QSqlQuery rename(db);
        rename.prepare(
            QStringLiteral("UPDATE contacts SET last_name = :name WHERE contact_sys = :c"));
        rename.bindValue(QStringLiteral(":name"), QStringLiteral("Dvo\u0159\u00e1k"));
        rename.bindValue(QStringLiteral(":c"), anna.contactSys);
        QVERIFY2(rename.exec(), qPrintable(rename.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("names"));

    Connect(admin);
    Connect(anna);

    // Plain out, enciphered in: a character outside Windows-1252 arrives as "?".
    QVERIFY(Send(admin, anna.identity, QStringLiteral("Lunch at noon \u2192 caf\u00e9?")));
    QTRY_COMPARE_WITH_TIMEOUT(anna.Lines(chat::Message).size(), 1, Wait);
    const QString received = anna.Lines(chat::Message).first();
    // Fields count from 0: 0 is the type, 3 the sender's identity, 4 the full name and 5 the
    // contact key.
    QCOMPARE(received.section(u'|', 3, 3), admin.identity);
    QCOMPARE(received.section(u'|', 5, 5), QString::number(admin.contactSys));
    // The arrow is lost on the plain leg, while the accented e exists in Windows-1252 and
    // survives. The last question mark was typed by the sender.
    QCOMPARE(received.section(chat::MessageMarker, 1),
             QStringLiteral("Lunch at noon ? caf\u00e9?"));

    // Enciphered out, plain in.
    QVERIFY(Send(anna, admin.identity, QStringLiteral("See you there | \u20ac5")));
    QTRY_COMPARE_WITH_TIMEOUT(admin.Lines(chat::Message).size(), 1, Wait);
    const QString answer = admin.Lines(chat::Message).first();
    QCOMPARE(answer.section(u'|', 3, 3), anna.identity);
    // Of the two accented letters in the stored name, the r with caron has no place in
    // Windows-1252 and becomes "?", while the accented a is kept.
    QCOMPARE(answer.section(u'|', 4, 4), QStringLiteral("Anna Dvo?\u00e1k"));
    // The text holds a bar itself, so it has to be cut at the marker and not by field number. The
    // euro sign is part of Windows-1252 and passes the plain leg unchanged.
    QCOMPARE(answer.section(chat::MessageMarker, 1), QStringLiteral("See you there | \u20ac5"));
}

void ClientChatTest::connectionRequestNeedsATicketOfItsUser()
{
    const QString password = QString::fromLatin1(ServerProcess::kDemoPassword);
    ChatPeer anna;
    SignInApart(QStringLiteral("anna.becker"), password, anna);
    ChatPeer admin;
    SignInApart(QStringLiteral("admin"), password, admin);

    // Without a ticket, or with another user's, the same address proves nothing.
    const QString annasTicket = anna.ticket;
    // The first pass sends no ticket; the second sends a fresh one that belongs to the admin's
    // session while the request names Anna.
    for (const QString& ticket : {QString(), admin.ticket}) {
        // A new peer for each pass, so that an answer or socket state from the previous one cannot
        // satisfy the checks.
        ChatPeer attempt;
        attempt.identity = anna.identity;
        attempt.fullName = anna.fullName;
        attempt.contactSys = anna.contactSys;
        attempt.organizationSys = anna.organizationSys;
        attempt.ticket = ticket;
        Request(attempt);
        QCOMPARE(attempt.Answer(), chat::Notice::Refused);
        // After the refusal the server also closes the connection, which may reach the client a
        // little later than the notice.
        QTRY_VERIFY_WITH_TIMEOUT(attempt.socket.State() != tcp::sckConnected, Wait);
    }

    // A ticket proves its session once.
    Connect(anna);
    // Repeats the request with the ticket that Anna's accepted connection has just used. The
    // refused attempts above carried other tickets, so hers was still unused until then.
    ChatPeer again;
    again.identity = anna.identity;
    again.fullName = anna.fullName;
    again.contactSys = anna.contactSys;
    again.organizationSys = anna.organizationSys;
    again.ticket = annasTicket;
    Request(again);
    QCOMPARE(again.Answer(), chat::Notice::Refused);
}

void ClientChatTest::usersWhoseIdentityTextsCollideBothConnect()
{
    // "tom1" with UserSys 234 and "tom12" with 34 are both "tom1234"; tom12 is of another
    // organisation, with sue.
    const QString password = QStringLiteral("Tom-Pass1");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("toms"));
        db.setDatabaseName(m_server.DatabasePath());
        QVERIFY(db.open());
        // The lowest key is taken as the demo organisation, so this has to run before another
        // organisation could be given a lower one.
        const int demo = qvserver::Sql(db, QStringLiteral("SELECT MIN(organization_sys) "
                                                          "FROM organizations"))
                             .Scalar()
                             .toInt();
        const int other = SeedOrganization(db, QStringLiteral("Other Ltd"));
        // SeedUser chooses a key of its own; the update then replaces it with the one that makes
        // the identity texts collide.
        const auto seed = [&](int org, const char* name, int userSys) {
            const SeededUser user = SeedUser(db, org, QString::fromLatin1(name), password);
            qvserver::Sql(db,
                          QStringLiteral("UPDATE users SET user_sys = :key WHERE user_sys = :s"))
                .Bind(QStringLiteral("key"), userSys)
                .Bind(QStringLiteral("s"), user.userSys)
                .Exec();
        };
        seed(demo, "tom1", 234);
        seed(other, "tom12", 34);
        seed(other, "sue", 235);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("toms"));

    ChatPeer admin, tom1, tom12, sue;
    SignInApart(QStringLiteral("admin"), QString::fromLatin1(ServerProcess::kDemoPassword), admin);
    SignInApart(QStringLiteral("tom1"), password, tom1);
    SignInApart(QStringLiteral("tom12"), password, tom12);
    SignInApart(QStringLiteral("sue"), password, sue);
    // Confirms the premise first: without equal identities the rest of the test would pass without
    // proving anything.
    QCOMPARE(tom1.identity, QStringLiteral("tom1234"));
    QCOMPARE(tom12.identity, QStringLiteral("tom1234"));
    // Both toms must be accepted while the other is connected, although their identity texts are
    // the same.
    for (ChatPeer* peer : {&admin, &tom1, &tom12, &sue})
        Connect(*peer);

    // Each receives the message of its own organisation, from its sender.
    QVERIFY(Send(admin, QStringLiteral("tom1234"), QStringLiteral("for tom1")));
    // Both messages name the same destination text, so the server can tell the receivers apart
    // only by something else, here the sender's organisation.
    QVERIFY(Send(sue, QStringLiteral("tom1234"), QStringLiteral("for tom12")));
    QTRY_COMPARE_WITH_TIMEOUT(tom1.Lines(chat::Message).size(), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(tom12.Lines(chat::Message).size(), 1, Wait);
    QCOMPARE(tom1.Lines(chat::Message).first().section(chat::MessageMarker, 1),
             QStringLiteral("for tom1"));
    // The contact key in field 5 ties the message to its sender, independently of the text.
    QCOMPARE(tom1.Lines(chat::Message).first().section(u'|', 5, 5),
             QString::number(admin.contactSys));
    QCOMPARE(tom12.Lines(chat::Message).first().section(chat::MessageMarker, 1),
             QStringLiteral("for tom12"));
    QCOMPARE(tom12.Lines(chat::Message).first().section(u'|', 5, 5),
             QString::number(sue.contactSys));
}

QTEST_MAIN(ClientChatTest)
#include "test_client_chat.moc"
