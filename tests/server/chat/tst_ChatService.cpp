/*
 * Runs a real ChatService against scripted clients on the loopback interface and checks what they
 * receive, who is disconnected and what the backend logs. A test usually starts the service, signs
 * clients in with the tickets of sessions added by init(), then sends lines and waits. The service
 * works on its own thread, so results are polled with a timeout. That something did not arrive is
 * shown with fence(), a round trip that flushes out whatever the server sent earlier.
 */
#include "ChatPayloadCipher.h"
#include "ChatService.h"
#include "ChatTestBackend.h"
#include "ChatTestClient.h"
#include "Encryption.h"

#include <QTest>
#include <memory>
#include <vector>

namespace
{

// The numbers are the user, contact and organisation keys, and the last one is the session. The
// identity text is the name followed by the user key, here "Ann42".
const ChatUser Ann{42, 17, 7, QStringLiteral("Ann"), QStringLiteral("Ann Lee"), 1};
// Differs from Ann only in the session, so the tickets are "ticket-42-1" and "ticket-42-2" while
// both connections count as user 42.
const ChatUser AnnElsewhere{42, 17, 7, QStringLiteral("Ann"), QStringLiteral("Ann Lee"), 2};
const ChatUser Bob{43, 18, 7, QStringLiteral("bob"), QStringLiteral("Bob Stone")};
const ChatUser Eve{50, 30, 8, QStringLiteral("Eve"), QStringLiteral("Eve Other")};
// Left out of init()'s list, so the backend knows no session for his ticket.
const ChatUser Carl{44, 19, 7, QStringLiteral("carl"), QStringLiteral("Carl Far")};
// Three users whose identity texts are all "tom1234".
const ChatUser Tom1{234, 60, 7, QStringLiteral("tom1"), QStringLiteral("Tom One")};
// Name and key run together: "tom1" with 234, "tom123" with 4 and "tom12" with 34. The first two
// share organisation 7 and the third is in 8, so a test can tell a clash within an organisation
// from one across two.
const ChatUser Tom123{4, 62, 7, QStringLiteral("tom123"), QStringLiteral("Tom Three")};
const ChatUser Tom12{34, 61, 8, QStringLiteral("tom12"), QStringLiteral("Tom Twelve")};

// The longest a polled check may take, in milliseconds. A check that holds sooner ends its wait at
// once, so a high value slows down failures only.
constexpr int Wait = 5000;

// Counts fields from 1, while section() counts from 0. Field 4 of a message line is the sender's
// identity.
QString field(const QString& line, int n)
{
    return line.section(u'|', n - 1, n - 1);
}

// Takes everything after the first marker, so "a<=>b<=>c" gives "b<=>c" and a marker typed into
// the text survives.
QString text(const QString& line)
{
    return line.section(QStringLiteral("<=>"), 1);
}

} // namespace

// Lets a cipher be a column of test data, as encipheredFrames_data() needs.
Q_DECLARE_METATYPE(chatwire::Cipher)

class tst_ChatService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionRequest_data();
    void connectionRequest();
    void requestWithFirstMessageInOneWrite();
    void handshakeTimesOut();
    void oversizedHandshakeIsDropped();

    void messageIsStampedAndStaysInTheOrganisation();
    void messageToSeveralConnectionsOfOneUser();
    void undeliverableMessages_data();
    void undeliverableMessages();
    void rateLimitPerUser();
    void resolverDecidesWhoADestinationIs();
    void usersSharingAnIdentityTextAreToldApartByKeys();

    void framing_data();
    void framing();
    void endlessFrameDropsOnlyThatConnection();

    void encipheredFrames_data();
    void encipheredFrames();

    void silentClientIsDroppedAnsweringClientStays();
    void disconnectUserAndShutdown();
    void disconnectSessionOrOrganisation();

private:
    void startService(ChatSettings settings = {});
    ChatTestClient* client(chatwire::Cipher cipher = {});
    ChatTestClient* signIn(const ChatUser& user, bool enciphered = false);
    // Waits until everything the server sent to the client before now has arrived.
    void fence(ChatTestClient* client, const ChatUser& user);

    std::unique_ptr<ChatTestBackend> m_backend;
    std::unique_ptr<ChatService> m_service;
    std::vector<std::unique_ptr<ChatTestClient>> m_clients;
    // Shared by the service and the clients that signIn() makes, since both ends must use the same
    // cipher to read each other's enciphered frames.
    chatwire::Cipher m_cipher;
};

// Qt Test calls this before each test function and again for each data row, so no presence or
// thread log carries over from one row to the next.
void tst_ChatService::init()
{
    m_cipher = reversingCipher();
    m_backend = std::make_unique<ChatTestBackend>();
    for (const ChatUser& user : {Ann, AnnElsewhere, Bob, Eve, Tom1, Tom123, Tom12})
        m_backend->addSession(user);
}

void tst_ChatService::cleanup()
{
    m_clients.clear();
    // The service must go before the backend: its callbacks point into the backend and may still
    // log users going offline while the service shuts down.
    m_service.reset();
    m_backend.reset();
}

// Address, port and cipher are overwritten whatever the caller passed; limits and timings go
// through unchanged. Port 0 makes the system pick a free port, which client() then reads from
// port(), so a test doesn't depend on a fixed one.
void tst_ChatService::startService(ChatSettings settings)
{
    settings.address = QHostAddress::LocalHost;
    settings.port = 0;
    settings.cipher = m_cipher;
    m_service = std::make_unique<ChatService>(settings, m_backend->callbacks());
    QVERIFY2(m_service->start(), qPrintable(m_service->errorString()));
    QVERIFY(m_service->port() != 0);
}

// The client stays owned by m_clients. The returned pointer survives growth of the vector, because
// only the owning pointers move, and ends when its entry is erased or cleanup() runs.
ChatTestClient* tst_ChatService::client(chatwire::Cipher cipher)
{
    m_clients.push_back(std::make_unique<ChatTestClient>(m_service->port(), std::move(cipher)));
    return m_clients.back().get();
}

// Returns once the acceptance has arrived, so messages sent afterwards meet a signed-in user.
// Answering pings is switched on first, or a test with a short ping interval would lose the
// client.
ChatTestClient* tst_ChatService::signIn(const ChatUser& user, bool enciphered)
{
    ChatTestClient* c = client(m_cipher);
    c->setAnswerPings(true);
    c->requestConnection(user.identity(), user.contactSys, user.organizationSys,
                         ChatTestBackend::ticketOf(user), enciphered);
    // On failure the macro leaves its function with a plain return, which a function returning a
    // pointer can't have. The lambda gives it a void function to leave.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(c->hasLineContaining(QStringLiteral("<=>Connection Accepted.")),
                                 Wait);
    }();
    return c;
}

// Sends a message to a destination nobody has and waits for the notice that it is not online. The
// notice comes over the same connection as everything sent before it, so once it is here the
// earlier lines are too. The counter makes each marker new, so an old notice can't end a later
// wait, and the colon keeps "fence1" from matching "fence11". The client must be signed in, and it
// gains one more SERVER line.
void tst_ChatService::fence(ChatTestClient* c, const ChatUser& user)
{
    static int fences = 0;
    const QString marker = QStringLiteral("fence%1").arg(++fences);
    c->sendMessage(senderFields(user.identity(), user.fullName, user.contactSys), marker,
                   QStringLiteral("fence"));
    QTRY_VERIFY_WITH_TIMEOUT(c->hasLineContaining(QStringLiteral(" %1: not online.").arg(marker)),
                             Wait);
}

void tst_ChatService::connectionRequest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("accepted");

    const auto request = [](const char* identity, int contactSys, int organizationSys,
                            const QString& ticket) {
        return QStringLiteral("CONNECTIONREQUEST|4/24/2024 7:01:02 PM|300|%1|Ann Lee|%2||%3|"
                              "Acme Ltd|<=>%4")
            .arg(QString::fromLatin1(identity))
            .arg(contactSys)
            .arg(organizationSys)
            .arg(ticket);
    };
    const QString annTicket = ChatTestBackend::ticketOf(Ann);
    QTest::newRow("ticket of the user's session") << request("Ann42", 17, 7, annTicket) << true;
    // Identities are compared without regard to case.
    QTest::newRow("identity in another case") << request("aNN42", 17, 7, annTicket) << true;
    QTest::newRow("blanks around the ticket")
        << request("Ann42", 17, 7, u' ' + annTicket + u' ') << true;
    QTest::newRow("no ticket") << request("Ann42", 17, 7, QString()) << false;
    // The ticket itself is known here, but it proves Bob, while the line names Ann.
    QTest::newRow("another user's ticket")
        << request("Ann42", 17, 7, ChatTestBackend::ticketOf(Bob)) << false;
    QTest::newRow("unknown ticket")
        << request("carl44", 19, 7, ChatTestBackend::ticketOf(Carl)) << false;
    // Ann's ticket is good in this row and the next two. The refusal comes from the claimed
    // contact or organisation, which must match those of the session the ticket belongs to.
    QTest::newRow("contact of someone else") << request("Ann42", 18, 7, annTicket) << false;
    QTest::newRow("other organisation") << request("Ann42", 17, 8, annTicket) << false;
    QTest::newRow("no contact") << request("Ann42", 0, 7, annTicket) << false;
    QTest::newRow("no text marker")
        << QStringLiteral("CONNECTIONREQUEST|x|300|Ann42|Ann Lee|17||7|Acme Ltd|") << false;
    // A well-formed line of another type, sent first, is refused like garbage: nothing but a
    // request may open a connection.
    QTest::newRow("message before request")
        << QStringLiteral("MESSAGE|x|300|Ann42|Ann Lee|17|bob43|<=>hi") << false;
    QTest::newRow("garbage") << QStringLiteral("hello there") << false;
}

void tst_ChatService::connectionRequest()
{
    QFETCH(QString, line);
    QFETCH(bool, accepted);
    startService();
    ChatTestClient* c = client();
    c->sendLine(line);

    // Accepted or refused, the client is told in one SERVER line, which is also the first line it
    // gets.
    QTRY_COMPARE_WITH_TIMEOUT(c->lines(QStringLiteral("SERVER")).size(), 1, Wait);
    const QString answer = c->lines().constFirst();
    QCOMPARE(field(answer, 4), QStringLiteral("ServerAdmin0"));
    QCOMPARE(field(answer, 5), QStringLiteral("ServerAdmin"));
    if (accepted) {
        QCOMPARE(text(answer), QStringLiteral("Connection Accepted."));
        // Field 7 names the addressed client. One row asks as "aNN42", so the comparison must
        // allow for a different case.
        QVERIFY(sameChatIdentity(field(answer, 7), field(line, 4)));
        // Polled, because the service's thread may log the presence after the answer has reached
        // the client.
        QTRY_COMPARE_WITH_TIMEOUT(m_backend->presence(),
                                  (QList<ChatTestBackend::PresenceEvent>{{42, true}}), Wait);
        QVERIFY(c->isConnected());
    } else {
        QVERIFY(text(answer).toLower().contains(QStringLiteral("connection refused")));
        QTRY_VERIFY_WITH_TIMEOUT(c->wasDisconnected(), Wait);
        // A refused connection was never online, so it leaves no presence event, not even one for
        // going offline.
        QVERIFY(m_backend->presence().isEmpty());
    }
}

void tst_ChatService::requestWithFirstMessageInOneWrite()
{
    startService();
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* ann = client();
    // Both messages follow in the same write as the request, before the client can have seen an
    // answer. The server has to keep them until the ticket is accepted and then deliver them in
    // order. The ticket is ticketOf(Ann) written out, for user 42 and session 1.
    ann->sendRaw(QByteArrayLiteral(
        "<MSG_STRING>CONNECTIONREQUEST|t|300|Ann42|Ann Lee|17||7|Acme "
        "Ltd|<=>ticket-42-1</MSG_STRING>"
        "<MSG_STRING>MESSAGE|t|300|Ann42|Ann Lee|17|bob43|<=>first</MSG_STRING>"
        "<MSG_STRING>MESSAGE|t|300|Ann42|Ann Lee|17|bob43|<=>second</MSG_STRING>"));
    QTRY_COMPARE_WITH_TIMEOUT(bob->lines(QStringLiteral("MESSAGE")).size(), 2, Wait);
    QCOMPARE(text(bob->lines(QStringLiteral("MESSAGE")).at(0)), QStringLiteral("first"));
    QCOMPARE(text(bob->lines(QStringLiteral("MESSAGE")).at(1)), QStringLiteral("second"));
    QVERIFY(ann->hasLineContaining(QStringLiteral("Connection Accepted.")));
}

void tst_ChatService::handshakeTimesOut()
{
    ChatSettings settings;
    settings.handshakeTimeoutMs = 500;
    startService(settings);
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* silent = client();
    // Ann connected first, so her own 500 ms have passed as well by the time the silent client is
    // dropped. That she stays shows that signing in ends the time limit.
    QTRY_VERIFY_WITH_TIMEOUT(silent->wasDisconnected(), Wait);
    QVERIFY(silent->lines().isEmpty());
    QVERIFY(ann->isConnected());
}

void tst_ChatService::oversizedHandshakeIsDropped()
{
    ChatSettings settings;
    settings.handshakeFrameCap = 256;
    startService(settings);
    ChatTestClient* c = client();
    // The frame has no end marker and is 330 bytes long (12 for the marker, 18 for the type and
    // bar, 300 of filler), over the cap of 256. The server must act on the size alone, as no whole
    // line ever comes.
    c->sendRaw("<MSG_STRING>CONNECTIONREQUEST|" + QByteArray(300, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(c->wasDisconnected(), Wait);
    QVERIFY(c->lines().isEmpty());
    // An ordinary request still fits under the same cap, and the service goes on accepting
    // clients.
    signIn(Ann);
}

void tst_ChatService::messageIsStampedAndStaysInTheOrganisation()
{
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* eve = signIn(Eve);

    // Fields 4 to 6 claim to be Bob; the server knows the connection is Ann's.
    ann->sendMessage(senderFields("bob43", "Bob Stone", 18), QStringLiteral("BOB43^eve50"),
                     QStringLiteral("Grüße | a \"quoted\" word  "));

    QTRY_COMPARE_WITH_TIMEOUT(bob->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    const QString delivered = bob->lines(QStringLiteral("MESSAGE")).constFirst();
    // Fields 4 to 6 now hold Ann's data in place of the claimed ones. The time, the offset, the
    // destinations as typed and the text with its trailing blanks pass through unchanged.
    QCOMPARE(delivered, QStringLiteral("MESSAGE|4/24/2024 7:05:00 PM|300|Ann42|Ann Lee|17|"
                                       "BOB43^eve50|<=>Grüße | a \"quoted\" word  "));

    // Eve is online, but in organisation 8. The sender gets the same notice as for someone who is
    // offline.
    QTRY_VERIFY_WITH_TIMEOUT(
        ann->hasLineContaining(QStringLiteral("<=>Message not delivered to eve50: not online.")),
        Wait);
    fence(eve, Eve);
    QVERIFY(eve->lines(QStringLiteral("MESSAGE")).isEmpty());
}

void tst_ChatService::messageToSeveralConnectionsOfOneUser()
{
    startService();
    ChatTestClient* desk = signIn(Ann);
    ChatTestClient* laptop = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    // Three connections give two events: a user is logged online with the first connection, and
    // Ann's second one adds nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->presence(),
                              (QList<ChatTestBackend::PresenceEvent>{{42, true}, {43, true}}),
                              Wait);

    bob->sendMessage(senderFields("bob43", "Bob Stone", 18), QStringLiteral("ann42"),
                     QStringLiteral("to both"));
    QTRY_COMPARE_WITH_TIMEOUT(desk->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(laptop->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);

    // A message to oneself reaches one's other connections only.
    desk->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("Ann42"),
                      QStringLiteral("note to self"));
    QTRY_COMPARE_WITH_TIMEOUT(laptop->lines(QStringLiteral("MESSAGE")).size(), 2, Wait);
    // The note would have reached the desk before this fence's notice, so the count of 1 below is
    // Bob's message alone.
    fence(desk, Ann);
    QCOMPARE(desk->lines(QStringLiteral("MESSAGE")).size(), 1);

    // The first entry is the desk, so Ann still has the laptop and the log must stay at two
    // events. The second erase takes the laptop, now first, and with it her last connection, which
    // logs her offline exactly once.
    m_clients.erase(m_clients.begin());
    fence(laptop, Ann);
    QCOMPARE(m_backend->presence().size(), 2);
    m_clients.erase(m_clients.begin());
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->presence().size(), 3, Wait);
    fence(bob, Bob);
    QCOMPARE(m_backend->presence().size(), 3);
    QCOMPARE(m_backend->presence().last(), (ChatTestBackend::PresenceEvent{42, false}));
}

void tst_ChatService::undeliverableMessages_data()
{
    QTest::addColumn<QString>("destinations");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("notice");

    // One notice covers the whole message and lists the unreached destinations in the order they
    // were written.
    QTest::newRow("offline and unknown")
        << QStringLiteral("dan45^carl44") << QStringLiteral("hello")
        << QStringLiteral("Message not delivered to dan45, carl44: not online.");
    // Only a start marker can be tried within the text, because an end marker would already close
    // the sender's own frame.
    QTest::newRow("frame marker in the text")
        << QStringLiteral("bob43") << QStringLiteral("a <MSG_STRING>SERVER|x|<=>forged")
        << QStringLiteral("Message not delivered: it holds a frame marker of the chat protocol.");
    // Its quote goes as the destinations are cleaned, leaving an end marker in the notice.
    QTest::newRow("frame marker in a destination")
        << QStringLiteral("dan45^</MSG_\"STRING>") << QStringLiteral("hello")
        << QStringLiteral("Message not delivered: it holds a frame marker of the chat protocol.");
    // A null notice in this row and the next means that the sender is told nothing at all.
    QTest::newRow("empty text is ignored")
        << QStringLiteral("bob43") << QStringLiteral("   ") << QString();
    QTest::newRow("no destination is ignored") << QString() << QStringLiteral("hi") << QString();
}

void tst_ChatService::undeliverableMessages()
{
    QFETCH(QString, destinations);
    QFETCH(QString, message);
    QFETCH(QString, notice);
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    ann->sendMessage(senderFields("Ann42", "Ann Lee", 17), destinations, message);
    fence(ann, Ann);
    const QStringList notices = ann->lines(QStringLiteral("SERVER"));
    QCOMPARE(notices.size(), notice.isEmpty() ? 2 : 3); // with the acceptance and the fence
    // Lines arrive in the order they were sent, so the notice sits between the acceptance at 0 and
    // the fence's answer at 2.
    if (!notice.isEmpty())
        QCOMPARE(text(notices.at(1)), notice);
    fence(bob, Bob);
    QVERIFY(bob->lines(QStringLiteral("MESSAGE")).isEmpty());
}

void tst_ChatService::rateLimitPerUser()
{
    ChatSettings settings;
    // Three messages are allowed at once and the refill time is an hour, so nothing comes back
    // during the test. Four messages over two connections of one user then give three deliveries
    // and one refusal, which shows that the connections share the allowance.
    settings.messageBurst = 3;
    settings.messageRefillMs = 3600000;
    startService(settings);
    ChatTestClient* desk = signIn(Ann);
    ChatTestClient* laptop = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    for (ChatTestClient* c : {desk, laptop, desk, laptop})
        c->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("bob43"),
                       QStringLiteral("hi"));
    // The laptop sends the fourth message, so the refusal is expected on its connection.
    QTRY_VERIFY_WITH_TIMEOUT(
        laptop->hasLineContaining(QStringLiteral("<=>Message not delivered: too many messages")),
        Wait);
    // Ann's allowance is spent, so a fence on one of her connections would be refused too. Bob has
    // his own, and he is the one whose messages are counted.
    fence(bob, Bob);
    QCOMPARE(bob->lines(QStringLiteral("MESSAGE")).size(), 3);
    bob->sendMessage(senderFields("bob43", "Bob Stone", 18), QStringLiteral("ann42"),
                     QStringLiteral("bob has his own budget"));
    QTRY_VERIFY_WITH_TIMEOUT(desk->hasLineContaining(QStringLiteral("own budget")), Wait);
}

void tst_ChatService::resolverDecidesWhoADestinationIs()
{
    ChatCallbacks callbacks = m_backend->callbacks();
    // With a resolver set, it alone says whom a destination means. "desk1" leads to Bob's key 43,
    // while his own "bob43" leads to nobody. "eve50" is known in organisation 8 only, and Ann asks
    // from 7.
    callbacks.resolveIdentity = [](qint32 organizationSys, const QString& identity) {
        if (organizationSys == 7 && identity == u"desk1")
            return QList<qint32>{43};
        if (organizationSys == 8 && identity == u"eve50")
            return QList<qint32>{50};
        return QList<qint32>{};
    };
    ChatSettings settings;
    settings.address = QHostAddress::LocalHost;
    settings.port = 0;
    // Set up by hand because startService() always passes the backend's callbacks as they are. No
    // cipher is set, which is enough for clients that sign in and write in plain text.
    m_service = std::make_unique<ChatService>(settings, callbacks);
    QVERIFY(m_service->start());
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* eve = signIn(Eve);

    ann->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("desk1^eve50^bob43"),
                     QStringLiteral("via the resolver"));
    QTRY_COMPARE_WITH_TIMEOUT(bob->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QTRY_VERIFY_WITH_TIMEOUT(ann->hasLineContaining(QStringLiteral(
                                 "<=>Message not delivered to eve50, bob43: not online.")),
                             Wait);
    fence(eve, Eve);
    QVERIFY(eve->lines(QStringLiteral("MESSAGE")).isEmpty());
}

void tst_ChatService::usersSharingAnIdentityTextAreToldApartByKeys()
{
    startService();
    ChatTestClient* tom1 = signIn(Tom1);
    ChatTestClient* tom123 = signIn(Tom123);
    ChatTestClient* tom12 = signIn(Tom12);
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* eve = signIn(Eve);
    // Five users, five events: once they are logged, everyone who shares the text is known to be
    // online before it is used as a destination.
    QTRY_COMPARE_WITH_TIMEOUT(m_backend->presence().size(), 5, Wait);

    // The text names every connected user of the sender's organisation who has it.
    ann->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("tom1234"),
                     QStringLiteral("to org 7"));
    QTRY_COMPARE_WITH_TIMEOUT(tom1->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QTRY_COMPARE_WITH_TIMEOUT(tom123->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    eve->sendMessage(senderFields("Eve50", "Eve Other", 30), QStringLiteral("TOM1234"),
                     QStringLiteral("to org 8"));
    QTRY_COMPARE_WITH_TIMEOUT(tom12->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QCOMPARE(text(tom12->lines(QStringLiteral("MESSAGE")).constFirst()),
             QStringLiteral("to org 8"));
    // These fences come after Eve's message has been delivered, so the counts of 1 show that it
    // didn't cross into organisation 7.
    fence(tom1, Tom1);
    fence(tom123, Tom123);
    QCOMPARE(tom1->lines(QStringLiteral("MESSAGE")).size(), 1);
    QCOMPARE(tom123->lines(QStringLiteral("MESSAGE")).size(), 1);

    // One of them leaving leaves the other reachable.
    std::erase_if(m_clients, [tom1](const auto& c) { return c.get() == tom1; });
    // tom1 points to a destroyed client from here on. The wait for his offline event makes sure
    // that the next message is sent when only Tom123 is left under that text in organisation 7.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_backend->presence().contains(ChatTestBackend::PresenceEvent{Tom1.userSys, false}), Wait);
    ann->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("tom1234"),
                     QStringLiteral("again"));
    QTRY_COMPARE_WITH_TIMEOUT(tom123->lines(QStringLiteral("MESSAGE")).size(), 2, Wait);
}

void tst_ChatService::framing_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QStringList>("delivered");

    const QByteArray one = "<MSG_STRING>MESSAGE|t|0|Ann42|Ann Lee|17|bob43|<=>one</MSG_STRING>";
    const QByteArray two = "<MSG_STRING>MESSAGE|t|0|Ann42|Ann Lee|17|bob43|<=>two</MSG_STRING>";
    // The cuts fall after 5 bytes, within the start marker ("<MSG_"), then after 35, within the
    // line. The third write joins the rest of the first frame to the first 40 bytes of the second.
    QTest::newRow("half frames across writes")
        << QByteArrayList{one.left(5), one.mid(5, 30), one.mid(35) + two.left(40), two.mid(40)}
        << QStringList{"one", "two"};
    QTest::newRow("several frames in one write")
        << QByteArrayList{one + two} << QStringList{"one", "two"};
    // The first write ends in "</MSG_S" and the second begins with "TRING>", so the server can
    // find the marker only by searching across both reads.
    QTest::newRow("end marker split")
        << QByteArrayList{one.chopped(6), one.right(6) + two} << QStringList{"one", "two"};
    // The stray end marker has no start before it and must not be paired with the frame that
    // follows.
    QTest::newRow("garbage between frames")
        << QByteArrayList{"junk" + one + "</MSG_STRING>more junk", two}
        << QStringList{"one", "two"};
    // Neither the unknown type nor the empty frame may end the connection or hold up the message
    // behind them.
    QTest::newRow("unknown line types are ignored")
        << QByteArrayList{"<MSG_STRING>HELLO|x|<=>y</MSG_STRING><MSG_STRING></MSG_STRING>" + one}
        << QStringList{"one"};
}

void tst_ChatService::framing()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QStringList, delivered);
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    for (const QByteArray& bytes : writes) {
        ann->sendRaw(bytes);
        fence(bob, Bob); // a round trip, so each write reaches the server alone
    }
    QTRY_COMPARE_WITH_TIMEOUT(bob->lines(QStringLiteral("MESSAGE")).size(), delivered.size(), Wait);
    QStringList texts;
    for (const QString& line : bob->lines(QStringLiteral("MESSAGE")))
        texts.append(text(line));
    QCOMPARE(texts, delivered);
    QVERIFY(ann->isConnected());
}

void tst_ChatService::endlessFrameDropsOnlyThatConnection()
{
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* eve = signIn(Eve);
    eve->sendRaw("<MSG_STRING>MESSAGE|t|0|Eve50|Eve|30|x|<=>");
    // The frame opened above never ends, and 10 MiB takes it past what the service allows a
    // signed-in client by default. Whatever flush() can't hand over at once goes out while the
    // next macro runs the event loop.
    eve->sendRaw(QByteArray(10 * 1024 * 1024, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(eve->wasDisconnected(), Wait);

    ann->sendMessage(senderFields("Ann42", "Ann Lee", 17), QStringLiteral("bob43"),
                     QStringLiteral("still here"));
    QTRY_VERIFY_WITH_TIMEOUT(bob->hasLineContaining(QStringLiteral("<=>still here")), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_backend->presence().contains(ChatTestBackend::PresenceEvent{50, false}), Wait);
}

void tst_ChatService::encipheredFrames_data()
{
    QTest::addColumn<chatwire::Cipher>("cipher");
    QTest::newRow("injected cipher") << reversingCipher();
    QTest::newRow("payload cipher library")
        << chatPayloadCipher(Encryption(QStringLiteral("chat-tests1")));
}

void tst_ChatService::encipheredFrames()
{
    QFETCH(chatwire::Cipher, cipher);
    // Must come before startService() and signIn(), which hand m_cipher on to the service and the
    // clients; init() has already set it to the reversing cipher.
    m_cipher = cipher;
    startService();
    ChatTestClient* ann = signIn(Ann, true);
    ChatTestClient* bob = signIn(Bob);
    // The acceptance comes in the form the request had: enciphered for Ann, plain for Bob.
    QCOMPARE(ann->encipheredFlags(), QList<bool>{true});
    QCOMPARE(bob->encipheredFlags(), QList<bool>{false});

    // Ann's connection speaks enciphered; an enciphered message stays enciphered for Bob.
    ann->sendMessage(senderFields("x1", "X", 1), QStringLiteral("bob43"), QStringLiteral("secret"),
                     true);
    QTRY_COMPARE_WITH_TIMEOUT(bob->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QCOMPARE(bob->encipheredFlags().last(), true);
    QCOMPARE(field(bob->lines().last(), 4), QStringLiteral("Ann42"));
    QCOMPARE(text(bob->lines().last()), QStringLiteral("secret"));

    // The opposite direction: Bob writes a plain frame, yet Ann receives it enciphered, because
    // her connection is.
    bob->sendMessage(senderFields("bob43", "Bob Stone", 18), QStringLiteral("ann42"),
                     QStringLiteral("plain reply"));
    QTRY_COMPARE_WITH_TIMEOUT(ann->lines(QStringLiteral("MESSAGE")).size(), 1, Wait);
    QCOMPARE(ann->encipheredFlags().last(), true);
    QCOMPARE(text(ann->lines().last()), QStringLiteral("plain reply"));

    // A payload that does not decipher is ignored; the connection stays.
    ann->sendRaw("<MSG_STRING><ENCRYPTED>!!not base64!!</MSG_STRING>");
    // The answer to the fence shows that the connection is not only open but still being read
    // after the bad frame.
    fence(ann, Ann);
    QVERIFY(ann->isConnected());
}

void tst_ChatService::silentClientIsDroppedAnsweringClientStays()
{
    ChatSettings settings;
    settings.pingIntervalMs = 100;
    settings.missedPongLimit = 3;
    startService(settings);
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    // Switched off only after signing in, so the one difference between the two clients is that
    // Bob no longer answers.
    bob->setAnswerPings(false);

    QTRY_VERIFY_WITH_TIMEOUT(bob->wasDisconnected(), Wait);
    QVERIFY(bob->lines(QStringLiteral("PING")).size() >= 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_backend->presence().contains(ChatTestBackend::PresenceEvent{43, false}), Wait);
    // Five pings are more than the limit of three, so Ann has outlasted the point at which a
    // silent client is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(ann->lines(QStringLiteral("PING")).size() >= 5, Wait);
    QVERIFY(ann->isConnected());
    QCOMPARE(ann->lines(QStringLiteral("PING")).constFirst(), QStringLiteral("PING"));
}

void tst_ChatService::disconnectUserAndShutdown()
{
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* eve = signIn(Eve);

    m_service->disconnectUser(Ann.userSys);
    QTRY_VERIFY_WITH_TIMEOUT(ann->wasDisconnected(), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_backend->presence().contains(ChatTestBackend::PresenceEvent{42, false}), Wait);

    // Ending one user's connections leaves the service's thread running, so no end may be logged
    // yet.
    QVERIFY(m_backend->threadEnds().isEmpty());
    m_service->stop();
    QVERIFY(!m_service->isRunning());
    // Read once, without polling: stop() returns only after the thread has ended, so Bob and Eve
    // must already be logged offline.
    const QList<ChatTestBackend::PresenceEvent> presence = m_backend->presence();
    QVERIFY(presence.contains(ChatTestBackend::PresenceEvent{43, false}));
    QVERIFY(presence.contains(ChatTestBackend::PresenceEvent{50, false}));
    // The service's thread let go of what the callbacks hold there, after the last of them and
    // before stop() returned.
    const QList<ChatTestBackend::ThreadEnd> ends = m_backend->threadEnds();
    QCOMPARE(ends.size(), 1);
    QVERIFY(ends.first().thread != QThread::currentThread());
    // The count noted at the thread's end equals the final size of the log, so no presence event
    // came later.
    QCOMPARE(ends.first().presenceEvents, presence.size());
    // The clients notice the closed sockets only through this thread's event loop, which did not
    // run during stop(), so this check has to poll.
    QTRY_VERIFY_WITH_TIMEOUT(bob->wasDisconnected() && eve->wasDisconnected(), Wait);
}

void tst_ChatService::disconnectSessionOrOrganisation()
{
    startService();
    ChatTestClient* ann = signIn(Ann);
    ChatTestClient* annElsewhere = signIn(AnnElsewhere);
    ChatTestClient* bob = signIn(Bob);
    ChatTestClient* eve = signIn(Eve);

    // Only the connection of that session goes; the user stays online through the other.
    m_service->disconnectSession(AnnElsewhere.sessionSys);
    QTRY_VERIFY_WITH_TIMEOUT(annElsewhere->wasDisconnected(), Wait);
    fence(ann, Ann);
    QVERIFY(ann->isConnected());
    // Going offline is logged for a user, not for a session, and Ann still has a connection here.
    QVERIFY(!m_backend->presence().contains(ChatTestBackend::PresenceEvent{42, false}));

    m_service->disconnectOrganization(Ann.organizationSys);
    QTRY_VERIFY_WITH_TIMEOUT(ann->wasDisconnected() && bob->wasDisconnected(), Wait);
    // This time user 42 loses the last connection, so the event that was absent above must appear,
    // along with Bob's.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_backend->presence().contains(ChatTestBackend::PresenceEvent{42, false}) &&
            m_backend->presence().contains(ChatTestBackend::PresenceEvent{43, false}),
        Wait);
    // Eve, in organisation 8, must still get an answer from the server.
    fence(eve, Eve);
    QVERIFY(eve->isConnected());
}

// Runs the tests under a QCoreApplication, whose event loop the sockets need, without any display.
// The moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_ChatService)
#include "tst_ChatService.moc"
