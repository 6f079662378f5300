/*
 * Drives frmQVChat as a user would, with keys, clicks and tool bar commands, and checks what
 * reaches the wire, the transcript, files and the printer. ChatLink connects the program's chat
 * socket to a loopback listener, so a sent message comes back as a decoded line in m_link.lines.
 * Message boxes, error reports and file or printer choices go to installed handlers, so no dialog
 * blocks the run. The link and the settings are shared by the tests: init() resets them, and
 * cleanup() deletes the windows and checks that no chat entry is left.
 */
#include "DesktopRequests.h"
#include "Dialogs.h"
#include "PdfPages.h"
#include "PrinterChoice.h"
#include "QVChatWindows.h"
#include "QVContact.h"
#include "QVFunctions.h"
#include "QVFunctionsCipher.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVMessageBlock.h"
#include "QVMessagesRequests.h"
#include "QVMultiLineTextBox.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RtfReader.h"
#include "Screens.h"
#include "SocketControl.h"
#include "Twips.h"
#include "Windows1252.h"
#include "frmQVChat.h"
#include "modQVErrorManagement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace
{

// The chat connection of the program, to a listener on 127.0.0.1 that collects the lines.
class ChatLink : public QVGatewayEvents
{
public:
    // Starts listening on a free port, connects the client socket to it and waits for both ends.
    // Returns false if either step fails, and initTestCase() then stops the run.
    bool Open()
    {
        if (!listener.listen(QHostAddress::LocalHost))
            return false;
        QObject::connect(&listener, &QTcpServer::newConnection, [this] {
            peer = listener.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] {
                // A read may hold part of a line or several lines. The reader is a member and
                // outlives the call, so it can join the pieces and hand over finished lines.
                lines += reader.Read(text::FromWindows1252(peer->readAll()));
            });
        });
        socket.RemoteHost = QStringLiteral("127.0.0.1");
        socket.RemotePort = listener.serverPort();
        socket.Connect();
        // The client side can report the connection before the listener has accepted it, so both
        // are awaited; lines are collected only once peer is hooked up.
        return QTest::qWaitFor([this] { return socket.State() == tcp::sckConnected && peer; });
    }
    // With connected false the program sees no socket at all. The real connection stays open, so a
    // later test can go on using it.
    tcp::SocketControl* ChatSocket() const override { return connected ? &socket : nullptr; }

    bool connected = true;
    // Mutable because ChatSocket() is const but has to hand out a pointer through which the window
    // can send.
    mutable tcp::SocketControl socket;
    QTcpServer listener;
    QTcpSocket* peer = nullptr;
    // Has to stay above reader, which is constructed from it: members are initialised in the order
    // of their declaration.
    QVFunctionsCipher cipher;
    QVChatFrameReader reader{cipher};
    QStringList lines;
};

class RecordingRequests : public QVMessagesRequests
{
public:
    // Counts the request instead of opening the options, so a test can tell that the button asked
    // exactly once.
    void ShowChatOptions() override { ++options; }
    int options = 0;
};

// The user name and userSys together form a contact's address on the wire: "alpha" with 12 is sent
// as "alpha12". The last name is the same for every contact built here.
std::shared_ptr<QVContact> Contact(const QString& first, const QString& user, qint32 userSys,
                                   qint32 contactSys, qint32 groupSys = 1)
{
    auto contact = std::make_shared<QVContact>();
    contact->FirstName = first;
    contact->LastName = QStringLiteral("Ray");
    contact->UserName = user;
    contact->UserSys = userSys;
    contact->ContactSys = contactSys;
    contact->GroupSys = groupSys;
    return contact;
}

QVMessageBlock Block(const QString& fullName, const QString& message)
{
    QVMessageBlock block;
    block.SourceFullName = fullName;
    block.Message = message;
    return block;
}

// The transcript as (text, colour) runs.
QList<QPair<QString, QColor>> Runs(const QTextEdit* transcript)
{
    // A fragment is a stretch of equal formatting inside one block. Text on two lines therefore
    // gives two runs even in one colour, and the line breaks themselves do not appear.
    QList<QPair<QString, QColor>> runs;
    for (QTextBlock block = transcript->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat().foreground().color()});
    }
    return runs;
}

} // namespace

// The chat window against a loopback chat listener: what Enter sends and shows, the offline
// and blank cases, Esc, the length limit, the "ServerAdmin" lock, the size snap, the window's
// own contacts and its own entry among the open chats, Save as RTF and Print.
class tst_ChatWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enterSendsAndShows_data();
    void enterSendsAndShows();
    void offlineKeepsTheText();
    void blankIsNotSent();
    void textTheWireCannotCarryIsKept();
    void lengthLimit();
    void displayedMessages_data();
    void displayedMessages();
    void escapeClosesAndRemovesOnlyItsOwnEntry();
    void typingGoesIntoTheInputBox_data();
    void typingGoesIntoTheInputBox();
    void ownCopyOfContacts();
    void sizeSnap_data();
    void sizeSnap();
    void saveWritesRtf();
    void printGoesToTheChosenPrinter();
    void settingsButton();
    void toolbarByTheKeys_data();
    void toolbarByTheKeys();
    void screenshot();

private:
    // Opens a window the way the program does, with its entry among the open chats. The default
    // tag is the destination expected when only one partner is written to.
    frmQVChat* Open(const QString& tag = QStringLiteral("bo9"));
    QStringList WaitForLines(int count);

    ChatLink m_link;
    RecordingRequests m_requests;
    QTemporaryDir m_folder;
    // Guarded pointers, because a window may delete itself after closing; cleanup() then finds
    // null instead of a dangling address.
    QList<QPointer<frmQVChat>> m_windows;
    QStringList m_reports;
    QList<dialogs::BoxRequest> m_boxes;
};

void tst_ChatWindow::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The program keeps using these two objects after the call, so they are members that last as
    // long as the test class.
    QVGatewayEvents::Install(&m_link);
    QVMessagesRequests::Install(&m_requests);
    QVERIFY(m_link.Open());
    // The 7 turns up behind the user name in a sent line, as "ann7".
    QVMain::ActiveUser().SetSignedIn(7, 12, 991);
    QVMain::ActiveUser().UserName = QStringLiteral("ann");
    QVContact& own = QVMain::ActiveContact();
    own.FirstName = QStringLiteral("Ann");
    own.LastName = QStringLiteral("Lee");
    own.ContactSys = 12;
    // Collects error reports locally instead of sending them to a server.
    modQVErrorManagement::SetReportSender([this](QString& sql) { m_reports.append(sql); });
    // Answers every message box with OK at once and keeps it for inspection; a real modal box
    // would wait for a click that never comes.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return int(dialogs::vbOK);
    });
    // Files written under a relative path land in the temporary folder and disappear with it.
    QVERIFY(QDir::setCurrent(m_folder.path()));
}

void tst_ChatWindow::init()
{
    QVSettings& settings = QVMain::Settings();
    // Sent as the third field of a message line, where enterSendsAndShows() expects "300".
    settings.ClientTimeZoneOffset = 300;
    settings.ChatDisplayDateTimeStamp = false;
    settings.HideSettings = false;
    settings.ChatFontSize.clear();
    settings.EncryptChat = false;
    // Brings the link back after offlineKeepsTheText(), whichever way that test ended.
    m_link.connected = true;
    // Lines of an earlier test would otherwise satisfy WaitForLines() before the new message has
    // arrived.
    m_link.lines.clear();
    m_requests.options = 0;
    m_boxes.clear();
}

void tst_ChatWindow::cleanup()
{
    // Handlers set by the tests capture local variables by reference, so none may stay installed
    // once the test function has returned.
    desktop::SetAnswerer({});
    // Covers windows that a failed test left open; deleting a null pointer does nothing.
    for (const QPointer<frmQVChat>& window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
    // Deleting a window has to remove its entry too, otherwise the collection would hold a dead
    // pointer into the next test.
    QCOMPARE(QVChatWindows::Open().Count(), 0);
}

frmQVChat* tst_ChatWindow::Open(const QString& tag)
{
    auto* window = new frmQVChat;
    window->lblTarquelTag->setText(tag);
    window->show();
    QVChatWindows::Open().Add(window);
    m_windows.append(window);
    return window;
}

// Runs the event loop until enough lines are there or the wait times out. It returns what has
// arrived in both cases, so the caller's own comparison fails and the warning tells why.
QStringList tst_ChatWindow::WaitForLines(int count)
{
    if (!QTest::qWaitFor([&] { return m_link.lines.size() >= count; }))
        qWarning("only %d of %d chat lines arrived", int(m_link.lines.size()), count);
    return m_link.lines;
}

void tst_ChatWindow::enterSendsAndShows_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("encrypt");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("destinations");
    QTest::addColumn<QString>("sent");

    QTest::newRow("one partner, text trimmed") << false << false << "  lunch at one?  "
                                               << "bo9"
                                               << "lunch at one?";
    // Destinations are joined with "^" in the order in which the contacts were added, not sorted
    // by key: 12 comes before 7.
    QTest::newRow("several partners in collection order") << true << false << "meeting moved"
                                                          << "alpha12^beta7"
                                                          << "meeting moved";
    // The text contains both a "|" and a "<=>", yet it has to come back whole, since only the two
    // joined together mark the start of the text.
    QTest::newRow("enciphered, field separators in the text") << false << true << "a|b <=> c"
                                                              << "bo9"
                                                              << "a|b <=> c";
}

void tst_ChatWindow::enterSendsAndShows()
{
    QFETCH(bool, multiple);
    QFETCH(bool, encrypt);
    QFETCH(QString, typed);
    QFETCH(QString, destinations);
    QFETCH(QString, sent);
    // Set before the window opens, so it applies to everything the window does.
    QVMain::Settings().EncryptChat = encrypt;
    frmQVChat* window = Open();
    if (multiple) {
        QVCollection<QVContact> picked;
        picked.Add(Contact(QStringLiteral("Al"), QStringLiteral("alpha"), 12, 40));
        picked.Add(Contact(QStringLiteral("Be"), QStringLiteral("beta"), 7, 41));
        window->SetContactsSelected(picked);
        // The flag has to go with the contacts: it makes the window write to the picked list,
        // whereas a plain window writes to its tag.
        window->blnMultipleSend = true;
    }

    QTest::keyClicks(window->txtChat, typed);
    QTest::keyClick(window->txtChat, Qt::Key_Return);

    const QStringList lines = WaitForLines(1);
    QCOMPARE(lines.size(), 1);
    // value() gives an empty string for a missing field, so a line that is too short fails the
    // comparison instead of reading past the end.
    const QStringList fields = lines.first().split(u'|');
    QCOMPARE(fields.value(0), QStringLiteral("MESSAGE"));
    QVERIFY(
        QDateTime::fromString(fields.value(1), QStringLiteral("M/d/yyyy h:mm:ss AP")).isValid());
    // Fields 2 to 6 are the time zone offset, the sender's name with key, the full name, the
    // contact key and the destinations.
    QCOMPARE(fields.mid(2, 5),
             (QStringList{QStringLiteral("300"), QStringLiteral("ann7"), QStringLiteral("Ann Lee"),
                          QStringLiteral("12"), destinations}));
    // Takes everything after the first "|<=>" and not just one field, so a "|" inside the text
    // does not cut it short.
    QCOMPARE(lines.first().section(QStringLiteral("|<=>"), 1), sent);

    QCOMPARE(window->txtChat->toPlainText(), QString());
    QCOMPARE(window->txtMessage->toPlainText(),
             QStringLiteral("Ann Lee says: \n   ") + sent + QStringLiteral("\n"));
    // The header with its indent in the workspace shade, the text in black.
    const auto runs = Runs(window->txtMessage);
    const QColor workspace = QApplication::palette().color(QPalette::Dark);
    // Three runs and not two, because the line break after "says: " starts a new block and
    // separates the indent from the header.
    QCOMPARE(runs, (QList<QPair<QString, QColor>>{{QStringLiteral("Ann Lee says: "), workspace},
                                                  {QStringLiteral("   "), workspace},
                                                  {sent, QColor(Qt::black)}}));
}

void tst_ChatWindow::offlineKeepsTheText()
{
    frmQVChat* window = Open();
    m_link.connected = false;
    QTest::keyClicks(window->txtChat, QStringLiteral("anyone there?"));
    QTest::keyClick(window->txtChat, Qt::Key_Enter);
    // Nothing is expected, so there is nothing to wait for. The pause gives a line sent by mistake
    // time to arrive; without it the next check would pass in any case.
    QTest::qWait(50);
    QCOMPARE(m_link.lines, QStringList());
    // The text stays in the box so that it can be sent later, and nothing is shown as if it had
    // been said.
    QCOMPARE(window->txtChat->toPlainText(), QStringLiteral("anyone there?"));
    QCOMPARE(window->txtMessage->toPlainText(), QString());
}

void tst_ChatWindow::blankIsNotSent()
{
    frmQVChat* window = Open();
    QTest::keyClicks(window->txtChat, QStringLiteral("    "));
    QTest::mouseClick(window->cmdSend, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(m_link.lines, QStringList());
    // Blank input is thrown away, unlike text that could not be sent, which stays.
    QCOMPARE(window->txtChat->toPlainText(), QString());
    QCOMPARE(window->txtMessage->toPlainText(), QString());
}

void tst_ChatWindow::textTheWireCannotCarryIsKept()
{
    frmQVChat* window = Open();
    // The connection carries Windows-1252, which has no code for this character.
    const QString text = QStringLiteral("see you \U0001F600");
    window->txtChat->setPlainText(text);
    QTest::mouseClick(window->cmdSend, Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(m_link.lines, QStringList());
    // Exactly one box tells the user why nothing went out. The message is neither cut nor sent
    // with a replacement character.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Characters Not Supported"));
    QCOMPARE(window->txtChat->toPlainText(), text);
    QCOMPARE(window->txtMessage->toPlainText(), QString());
}

void tst_ChatWindow::lengthLimit()
{
    frmQVChat* window = Open();
    // Two characters short of the limit, so of "abcd" only "ab" still fits.
    const QString full(frmQVChat::MaxMessageLength - 2, u'x');
    QTest::keyClicks(window->txtChat, full + QStringLiteral("abcd"));
    QCOMPARE(window->txtChat->toPlainText(), full + QStringLiteral("ab"));

    // A paste in the middle keeps what fits of it and the text after it.
    window->txtChat->setPlainText(QString(frmQVChat::MaxMessageLength - 3, u'y') + u'Z');
    // The box now holds two characters fewer than the limit, with "Z" as the last. Of the pasted
    // "12345" only "12" fits after the first "y", giving "y12y" at the start and the "Z" still at
    // the end.
    QTextCursor cursor = window->txtChat->textCursor();
    cursor.setPosition(1);
    // textCursor() returns a copy, so the moved cursor has to be set back before it affects the
    // paste.
    window->txtChat->setTextCursor(cursor);
    window->txtChat->insertPlainText(QStringLiteral("12345"));
    const QString text = window->txtChat->toPlainText();
    QCOMPARE(text.size(), frmQVChat::MaxMessageLength);
    QVERIFY(text.startsWith(QStringLiteral("y12y")));
    QVERIFY(text.endsWith(u'Z'));
}

void tst_ChatWindow::displayedMessages_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<bool>("stamp");
    QTest::addColumn<QString>("header"); // "{now}" for the display time
    QTest::addColumn<bool>("locked");

    QTest::newRow("colleague") << "Bo Ray" << false << "Bo Ray says: \n   " << false;
    QTest::newRow("with the display time")
        << "Bo Ray" << true << "Bo Ray says: {now}\n   " << false;
    QTest::newRow("ServerAdmin locks")
        << "ServerAdmin" << false << "ServerAdmin says: \n   " << true;
    // The lock compares the name with case, so a user called "serveradmin" does not trigger it.
    QTest::newRow("another case does not lock")
        << "serveradmin" << false << "serveradmin says: \n   " << false;
    // Without a name the whole header is left out, including the indent.
    QTest::newRow("no name, text alone") << "" << false << "" << false;
}

void tst_ChatWindow::displayedMessages()
{
    QFETCH(QString, fullName);
    QFETCH(bool, stamp);
    QFETCH(QString, header);
    QFETCH(bool, locked);
    QVMain::Settings().ChatDisplayDateTimeStamp = stamp;
    frmQVChat* window = Open();

    // Only the date is compared, because the clock may move on between this line and the display.
    const QString now = QLocale().toString(QDate::currentDate(), QStringLiteral("M/d/yyyy"));
    // The colours are numbers with red in the lowest byte: 16711680 is 255 * 65536, pure blue, for
    // the header, and 255 is pure red for the text. The tags in the message have to show up
    // literally, not as formatting.
    window->DisplayChatMessage(Block(fullName, QStringLiteral("<b>not bold</b>")), 16711680, 255);
    const QString shown = window->txtMessage->toPlainText();
    if (stamp) {
        QVERIFY2(shown.startsWith(fullName + QStringLiteral(" says: {") + now), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("}\n   <b>not bold</b>\n")));
    } else {
        QCOMPARE(shown, header + QStringLiteral("<b>not bold</b>\n"));
    }
    const auto runs = Runs(window->txtMessage);
    QCOMPARE(runs.last().second, QColor(255, 0, 0));
    // A message without a name has no header run, so its first run is already the text.
    if (!fullName.isEmpty())
        QCOMPARE(runs.first().second, QColor(0, 0, 255));
    QCOMPARE(window->txtChat->isEnabled(), !locked);
    QCOMPARE(window->cmdSend->isEnabled(), !locked);

    // The lock holds for the rest of the window's life.
    window->DisplayChatMessage(Block(QStringLiteral("Bo Ray"), QStringLiteral("again")), 0, 0);
    // The second message comes from an ordinary sender, which must not release the lock.
    QCOMPARE(window->cmdSend->isEnabled(), !locked);
}

void tst_ChatWindow::escapeClosesAndRemovesOnlyItsOwnEntry()
{
    // Three windows that write to several contacts all carry the same tag.
    frmQVChat* first = Open(QStringLiteral("TarquelTag"));
    frmQVChat* middle = Open(QStringLiteral("TarquelTag"));
    frmQVChat* last = Open(QStringLiteral("TarquelTag"));
    // Gives the middle window state of its own, so the checks after Esc can show that closing
    // clears it.
    middle->blnMultipleSend = true;
    QVCollection<QVContact> picked;
    picked.Add(Contact(QStringLiteral("Al"), QStringLiteral("alpha"), 12, 40));
    middle->SetContactsSelected(picked);

    QTest::keyClick(middle->txtChat, Qt::Key_Escape);
    QVERIFY(!middle->isVisible());
    // The members can still be read here: closing only hides the window at first, and its deletion
    // follows later, as the wait in toolbarByTheKeys() shows.
    QCOMPARE(middle->colContactsSelected.Count(), 0);
    QVERIFY(!middle->blnMultipleSend);
    QCOMPARE(QVChatWindows::Open().Count(), 2);
    // Positions start at 1. With three equal tags, only removal by the window itself leaves
    // exactly the first and the last, in their old order.
    QCOMPARE(QVChatWindows::Open().Item(1), first);
    QCOMPARE(QVChatWindows::Open().Item(2), last);

    // Esc from the transcript, and Close on the tool bar, close too.
    QTest::keyClick(first->txtMessage, Qt::Key_Escape);
    last->ToolbarTop_ButtonClick(QStringLiteral("close"));
    QCOMPARE(QVChatWindows::Open().Count(), 0);
}

void tst_ChatWindow::typingGoesIntoTheInputBox_data()
{
    QTest::addColumn<bool>("incoming");
    QTest::newRow("opened by the user") << false;
    QTest::newRow("opened by an incoming message") << true;
}

// The first line typed into a new chat window, the user's or one an incoming message opened,
// lands in the input box once the window is shown and active, not in the transcript.
void tst_ChatWindow::typingGoesIntoTheInputBox()
{
    QFETCH(bool, incoming);
    // Built by hand and not through Open(), because an incoming message has to be displayed before
    // the window is first shown.
    auto* window = new frmQVChat;
    // Registered at once, so cleanup() deletes the window even if a check below fails.
    m_windows.append(window);
    window->lblTarquelTag->setText(QStringLiteral("bo9"));
    if (incoming)
        window->DisplayChatMessage(Block(QStringLiteral("Bo Ray"), QStringLiteral("hi")), 0, 0);
    QVChatWindows::Open().Add(window);
    window->show();
    window->activateWindow();
    // The focus widget is settled only when the window is active, so asking earlier could give
    // null or another widget.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), window->txtChat);
    // The keys go to whatever has the focus, as with a real keyboard; sending them to txtChat
    // directly would prove nothing.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hello"));
    QCOMPARE(window->txtChat->toPlainText(), QStringLiteral("hello"));
}

void tst_ChatWindow::ownCopyOfContacts()
{
    frmQVChat* window = Open(QStringLiteral("TarquelTag"));
    QVCollection<QVContact> picked;
    const auto alpha = Contact(QStringLiteral("Al"), QStringLiteral("alpha"), 12, 40);
    picked.Add(alpha, alpha->Key());
    window->SetContactsSelected(picked);
    window->blnMultipleSend = true;

    // The picker's next OK empties its collection and refills it, and its records change.
    alpha->UserName = QStringLiteral("changed");
    // Empties the caller's collection in place. The window must not notice, and the contact added
    // next must not reach it either.
    QVMain::Functions().ClearCollection(picked);
    picked.Add(Contact(QStringLiteral("Cy"), QStringLiteral("gamma"), 3, 42));

    QTest::keyClicks(window->txtChat, QStringLiteral("still to alpha"));
    QTest::keyClick(window->txtChat, Qt::Key_Return);
    const QStringList lines = WaitForLines(1);
    // Field 6 holds the destinations. "alpha12" shows that list and records were both copied: a
    // shared record would give "changed12", a shared list "gamma3".
    QCOMPARE(lines.value(0).section(u'|', 6, 6), QStringLiteral("alpha12"));
}

void tst_ChatWindow::sizeSnap_data()
{
    QTest::addColumn<int>("width");  // twips
    QTest::addColumn<int>("height"); // twips
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");

    // One side below the minimum resets both: 8000 by 3000 becomes 5000 by 4000, not 8000 by 4000.
    QTest::newRow("too low") << 8000 << 3000 << 5000 << 4000;
    QTest::newRow("too narrow") << 4500 << 7000 << 5000 << 4000;
    QTest::newRow("both too small") << 3000 << 2000 << 5000 << 4000;
    QTest::newRow("large enough") << 9000 << 6000 << 9000 << 6000;
}

void tst_ChatWindow::sizeSnap()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    frmQVChat* window = Open();

    window->resize(TwipsToPixels(width), TwipsToPixels(height));
    // The snap may come after the resize itself, so the size is polled until it settles.
    QTRY_COMPARE(window->size(),
                 QSize(TwipsToPixels(expectedWidth), TwipsToPixels(expectedHeight)));

    // The controls follow the window.
    const int W = PixelsToTwips(window->width());
    // Taken from the real pixel size and not from the expected twips, so rounding in the
    // conversion does not upset the checks below.
    const int H = PixelsToTwips(window->height());
    QCOMPARE(window->txtMessage->width(), TwipsToPixels(W - 450));
    QCOMPARE(window->txtMessage->height(), TwipsToPixels(H - 2400));
    // The input box gives up 1000 twips more than the transcript, which leaves room for Send: a
    // window of 9000 has a transcript of 8550 and an input box of 7550.
    QCOMPARE(window->txtChat->width(), TwipsToPixels(W - 1450));
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so the 1 is added back
    // before the gap of 200 twips. right() below works the same way.
    QCOMPARE(window->txtChat->y(),
             window->txtMessage->geometry().bottom() + 1 + TwipsToPixels(200));
    QCOMPARE(window->cmdSend->x(), window->txtChat->geometry().right() + 1 + TwipsToPixels(200));
    QCOMPARE(window->lneToolBarBottom->width(), window->width());
}

void tst_ChatWindow::saveWritesRtf()
{
    frmQVChat* window = Open();
    // Braces and the backslash are RTF syntax and "é" lies outside ASCII, so the text survives
    // only if the writer escapes all of them.
    window->DisplayChatMessage(Block(QStringLiteral("Bo Ray"), QStringLiteral("{ok} \\ é")),
                               16711680, 0);
    QList<desktop::DesktopRequest> asked;
    const QString file = m_folder.filePath(QStringLiteral("chat.rtf"));
    desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
        asked.append(request);
        return file;
    });

    window->ToolbarTop_ButtonClick(QStringLiteral("save"));
    // A second request would mean that the user was asked twice for one click.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, desktop::DesktopRequest::SaveFile);
    QCOMPARE(asked[0].filter, QStringLiteral("Rich Text Files (*.rtf)"));
    QCOMPARE(asked[0].defaultSuffix, QStringLiteral("rtf"));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const RtfContent content = ReadRtf(saved.readAll());
    // Header and indent share a colour and are merged by the reader, so the whole message comes
    // back as just two runs.
    QCOMPARE(content.runs.size(), 2);
    QCOMPARE(content.runs[0], (RtfRun{QStringLiteral("Bo Ray says: \n   "), QColor(0, 0, 255)}));
    // The displayed message ends in one line break, and the file holds one more paragraph end
    // after it.
    QCOMPARE(content.runs[1], (RtfRun{QStringLiteral("{ok} \\ é\n\n"), QColor(0, 0, 0)}));

    // No name chosen: nothing written. A file that cannot be written is reported.
    desktop::SetAnswerer([](const desktop::DesktopRequest&) { return QString(); });
    window->ToolbarTop_ButtonClick(QStringLiteral("save"));
    // An empty file name means that the user cancelled, which is not an error and so raises no
    // box.
    QVERIFY(m_boxes.isEmpty());
    desktop::SetAnswerer([&](const desktop::DesktopRequest&) {
        return m_folder.filePath(QStringLiteral("no/such/folder/chat.rtf"));
    });
    // Online, so that the failure is reported as itself, not as the lost connection (told only
    // for a user's click).
    const bool enabled = std::exchange(QVMain::DataAccess().ConnectionEnabled, true);
    window->ToolbarTop_ButtonClick(QStringLiteral("save"));
    // The flag belongs to the shared data access object, so its former value is put back for the
    // tests that follow.
    QVMain::DataAccess().ConnectionEnabled = enabled;
    QCOMPARE(m_boxes.size(), 1);
    // The title names the window and the method in which the failure was caught.
    QCOMPARE(m_boxes[0].title, QStringLiteral("Anomaly Report ::frmQVChat:ToolbarTop_ButtonClick"));
}

void tst_ChatWindow::printGoesToTheChosenPrinter()
{
    frmQVChat* window = Open();
    window->DisplayChatMessage(Block(QStringLiteral("Bo Ray"), QStringLiteral("print me")), 0, 0);
    const QString pdf = m_folder.filePath(QStringLiteral("chat.pdf"));

    // An empty answer stands for a cancelled printer choice, after which no file may appear.
    desktop::SetAnswerer([](const desktop::DesktopRequest&) { return QString(); });
    window->ToolbarTop_ButtonClick(QStringLiteral("print"));
    QVERIFY(!QFile::exists(pdf));

    desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
        // The path is given only to a printer request. A request of another kind gets an empty
        // answer, so no PDF would be written and the test would fail.
        return request.kind == desktop::DesktopRequest::Printer ? pdf : QString();
    });
    // Has to be set before printing, since the job takes its name from the title at that moment.
    window->setWindowTitle(QStringLiteral("Chat with Bo Ray"));
    window->ToolbarTop_ButtonClick(QStringLiteral("print"));
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // The five bytes that open a PDF file show that real output was written and not an empty file.
    QVERIFY(printed.read(5) == "%PDF-");
    // Printing must not leave the transcript selected.
    QVERIFY(!window->txtMessage->textCursor().hasSelection());
    // The job is named for the window, for that job alone.
    if (pdfpages::ToolsInstalled())
        QCOMPARE(pdfpages::Title(pdf), QStringLiteral("Chat with Bo Ray"));
    // The printer object outlives the job, so a name left on it would carry over to the next
    // print.
    QCOMPARE(desktop::CurrentPrinter().docName(), QString());
}

void tst_ChatWindow::settingsButton()
{
    frmQVChat* open = Open();
    QAction* settings = open->ToolbarTop->findChild<QAction*>(QStringLiteral("settings"));
    QVERIFY(settings);
    QVERIFY(settings->isEnabled());
    // Triggered through the action itself, so its connection to the request is tested along with
    // the state of the button.
    settings->trigger();
    QCOMPARE(m_requests.options, 1);

    QVMain::Settings().HideSettings = true;
    QVMain::Settings().ChatFontSize = QStringLiteral("14");
    // A second window is opened because both settings changed after the first one was built.
    frmQVChat* locked = Open();
    QVERIFY(!locked->ToolbarTop->findChild<QAction*>(QStringLiteral("settings"))->isEnabled());
    // The font size is kept as text, and "14" has to reach both the transcript and the input box
    // as 14 points.
    QCOMPARE(locked->txtMessage->font().pointSize(), 14);
    QCOMPARE(locked->txtChat->font().pointSize(), 14);
}

void tst_ChatWindow::toolbarByTheKeys_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("acts");
    // The number of Tab presses from Send fixes the tab order: Save, Print, Settings, Close.
    QTest::newRow("Tab on to Save, Enter") << 1 << int(Qt::Key_Return) << "save";
    QTest::newRow("Tab on to Print, Space") << 2 << int(Qt::Key_Space) << "print";
    QTest::newRow("Tab on to Settings, Enter") << 3 << int(Qt::Key_Return) << "settings";
    QTest::newRow("Tab on to Close, Space") << 4 << int(Qt::Key_Space) << "close";
}

// Each tool bar button is reached by Tab from Send and acts on Enter or Space, and Enter on a
// button is the button's, not Send's.
void tst_ChatWindow::toolbarByTheKeys()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, acts);
    // Guarded, because the Close row deletes the window while the test still holds it.
    QPointer<frmQVChat> window = Open();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QList<desktop::DesktopRequest> asked;
    desktop::SetAnswerer([&](const desktop::DesktopRequest& request) {
        asked.append(request);
        // An empty answer cancels each dialog, so Save and Print stop after asking; the recorded
        // request is all the test needs.
        return QString();
    });
    // Serves as a marker: if Enter went to Send as well, this text would be sent and the box
    // emptied.
    window->txtChat->setPlainText(QStringLiteral("not yet"));
    window->cmdSend->setFocus(Qt::TabFocusReason);
    // Each Tab goes to the widget that has the focus at that moment, since the focus moves on with
    // every press.
    for (int tab = 0; tab < tabs; ++tab)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
    QVERIFY(button);
    // Checks which button was reached before it is pressed, so a wrong tab order is not mistaken
    // for a wrong action.
    QCOMPARE(button->defaultAction()->data().toString(), acts);
    QTest::keyClick(button, Qt::Key(key));
    if (acts == QStringLiteral("close")) {
        // Deletion after closing needs a turn of the event loop, so it is awaited and not checked
        // at once.
        QTRY_VERIFY(window.isNull());
        // The checks further down use the window, which no longer exists in this case.
        return;
    }
    QVERIFY(!window.isNull());
    QCOMPARE(window->txtChat->toPlainText(), QStringLiteral("not yet"));
    // On an empty list value(0) returns a default request instead of reading out of range, so a
    // missing dialog does not crash the test.
    if (acts == QStringLiteral("save"))
        QCOMPARE(asked.value(0).kind, desktop::DesktopRequest::SaveFile);
    else if (acts == QStringLiteral("print"))
        QCOMPARE(asked.value(0).kind, desktop::DesktopRequest::Printer);
    else
        QCOMPARE(m_requests.options, 1);
}

void tst_ChatWindow::screenshot()
{
    frmQVChat* window = Open();
    window->setWindowTitle(QStringLiteral("Chat with Bo Ray"));
    window->DisplayChatMessage(Block(QStringLiteral("Bo Ray"), QStringLiteral("Lunch at one?")),
                               16711680, 0);
    // AppWorkspaceColor gives this line the header shade of the user's own messages, so the
    // picture shows both sides of a chat.
    window->DisplayChatMessage(Block(QStringLiteral("Ann Lee"), QStringLiteral("Yes, see you.")),
                               frmQVChat::AppWorkspaceColor, 0);
    window->txtChat->setPlainText(QStringLiteral("Bring the slides"));
    // Only the saving of the picture is checked, not how it looks.
    QVERIFY(SaveScreen(*window, QStringLiteral("frmQVChat")));
}

QTEST_MAIN(tst_ChatWindow)
#include "tst_chatwindow.moc"
