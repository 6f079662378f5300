/*
 * Checks how ticks spread through a contact tree and what the picker window hands on to notes,
 * statuses, chats and a wizard. Rows from kFixture go through ListRows into the gateway's answer,
 * the tree builds its nodes from that answer, Click sends clicks by node number and Ticked reads
 * back the result. Before a test, init restores the answer and empties the recorded requests and
 * boxes; afterwards cleanup closes forms and takes out the installed handlers. In an unfiltered
 * tree a node's number is its row's index in the fixture, so moving a row changes expected values
 * throughout.
 */
#include "Dialogs.h"
#include "QVChatWindows.h"
#include "QVContactSelectionTree.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVMessagesRequests.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "QVWizardRequests.h"
#include "RecordingGateway.h"
#include "RowsetWriter.h"
#include "Screens.h"
#include "ctTree.h"
#include "frmQVChat.h"
#include "frmQVContactSelection.h"
#include "frmQVLeaveNote.h"
#include "modQVErrorManagement.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkProxy>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace
{

using Clicks = QList<QPair<int, int>>; // node, column
using Ticks = QList<int>;
using Calls = QList<QPair<int, bool>>; // node, remove

constexpr qint32 kMe = 12;

// One row of the list answer. A group row and its member rows carry the same groupSys and
// groupName; contactSys alone tells the two kinds apart.
struct Member {
    qint32 groupSys;
    QString groupName;
    qint32 contactSys; // 0 on a group row
    QString first;
    QString last;
    bool chat;
};

// Groups in the server's order, each followed by its members. Bo (22) is in three groups;
// the signed-in user (12) is in Sales; the Night group has nobody in chat.
//   0 My Friends, 1 Bo | 2 Sales, 3 Al, 4 Bo, 5 Me | 6 Support, 7 Cy, 8 Bo | 9 Night, 10 Di
const QList<Member> kFixture = {
    {0, "My Friends", 0, "", "", false},    {0, "My Friends", 22, "Bo", "Cole", true},
    {5, "Sales", 0, "", "", false},         {5, "Sales", 21, "Al", "Ames", false},
    {5, "Sales", 22, "Bo", "Cole", true},   {5, "Sales", kMe, "Ann", "Lee", true},
    {7, "Support", 0, "", "", false},       {7, "Support", 23, "Cy", "Dunn", false},
    {7, "Support", 22, "Bo", "Cole", true}, {9, "Night", 0, "", "", false},
    {9, "Night", 24, "Di", "Eve", false}};

rowset::Recordset ListRows(const QList<Member>& members)
{
    // AddRow below passes its values by position, so they have to stay in the order of these
    // column names.
    rowset::Recordset rows({"blnGroup", "GroupSys", "GroupName", "ContactSys", "UserSys",
                            "FirstName", "LastName", "UserName", "ChatStatus", "EmailAddress"});
    for (const Member& m : members) {
        const bool group = m.contactSys == 0;
        // UserSys is the contact number plus 100 and UserName the first name in lower case: Bo,
        // contact 22, becomes user 122 named "bo", which the chat test later reads back as
        // "bo122". Keeping the two numbers apart makes a mix-up of contact and user visible.
        rows.AddRow({group ? 1 : 0, m.groupSys, m.groupName, m.contactSys,
                     group ? 0 : m.contactSys + 100, m.first, m.last,
                     group ? QString() : m.first.toLower(), m.chat ? 1 : 0,
                     group ? QString() : m.first.toLower() + "@x.org"});
    }
    return rows;
}

// Answers from public fields that a test sets beforehand, and keeps the reported nodes in call
// order so that a test can compare the whole sequence, not just the final state.
class Wizard : public QVWizardRequests
{
public:
    // ticks() compares a data row's host with this object name to choose the calling form, so the
    // name must match the one in ticks_data.
    Wizard() { window.setObjectName(QStringLiteral("frmQVResourceWizard")); }
    QWidget* Window() override { return &window; }
    bool ExcludeMe() override { return excludeMe; }
    bool ExcludeMeWizard() override { return excludeMeWizard; }
    void ManageEventContactsCollection(int nIndex, bool blnRemove) override
    {
        calls.append({nIndex, blnRemove});
    }
    QList<qint32> EventContacts() override { return eventContacts; }
    std::shared_ptr<QVCollection<QVContact>> ContactList() override { return list; }

    QWidget window;
    bool excludeMe = false;
    bool excludeMeWizard = false;
    Calls calls;
    QList<qint32> eventContacts;
    std::shared_ptr<QVCollection<QVContact>> list;
};

// Keeps the collections handed over by an OK for statuses, so a test can inspect them after
// cmdOK_Click has returned.
class StatusRequests : public QVMessagesRequests
{
public:
    void ChangeMultipleStatuses(const QVCollection<QVContact>& contacts) override
    {
        received.append(contacts);
    }
    QList<QVCollection<QVContact>> received;
};

// Walks the nodes upwards from 0, so the result is in ascending order and includes ticked groups.
// Expected lists must be written in that order, since QCOMPARE on lists is sensitive to it.
Ticks Ticked(const ctTree& tree)
{
    Ticks ticked;
    for (int node = 0; node < tree.NodeCount(); ++node) {
        if (tree.Check(node, QVContactSelectionTree::SelectColumn) == 1)
            ticked.append(node);
    }
    return ticked;
}

} // namespace

// The contact tree's rules and the picker window against a loopback gateway page that answers
// the list query with a fixture of four groups in which one colleague is listed three times.
class tst_ContactSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ticks_data();
    void ticks();
    void aClickOnTheBoxTicksOnce();
    void listQueryAndOneLoadPerList();
    void halfLoadedListIsNotKept();
    void chatOnlyFilterAndBanding();
    void nobodyInChatCancelsThePicker();
    void eventContactsOnTheWizardsList();
    void theTreeTakesTheKeysOnOpening();
    void okNeedsATick();
    void eachTargetGetsItsOwnCopy();
    void screenshot();

private:
    frmQVContactSelection& Picker(int function);
    void Click(QVContactSelectionTree& tree, const Clicks& clicks);

    // Serves as the working directory during the run; QTemporaryDir removes it with its contents
    // when the test object is destroyed.
    QTemporaryDir m_folder;
    RecordingGateway m_server;
    // Message boxes requested since init or the last clear, oldest first. The answerer installed
    // in initTestCase fills it.
    QList<dialogs::BoxRequest> m_boxes;
    StatusRequests m_requests;
};

// Sets what holds for the whole run: a scratch working directory, the loopback server, the
// signed-in user, and handlers that keep boxes and error reports from leaving the test.
void tst_ContactSelection::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    // Requests to the loopback server must go direct; a proxy configured on the machine could
    // otherwise catch them.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    // Records the box and answers OK at once, so no test waits for somebody to press a button.
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return dialogs::vbOK;
    });
    // Some tests make a load fail on purpose; an empty sender lets the error handling run without
    // a report going out.
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(345, kMe, 991);
    QVMain::ActiveContact().ContactSys = kMe;
    QVMain::ActiveOrganization().OrganizationSys = 12;
}

// Qt Test calls this before each test function and also before each data row, so the rows of
// ticks() start from the same state.
void tst_ContactSelection::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    // The gateway object outlives a single test. Its flags are put back here so that a load that
    // failed in one test does not influence the next.
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    m_server.AnswerWith(ListRows(kFixture));
    m_server.ClearRequests();
    m_boxes.clear();
    m_requests.received.clear();
    QVMessagesRequests::Install(&m_requests);
}

// Runs even when a check has ended the test early, which is why the clearing up is here and not at
// the end of the test bodies. A Wizard is local to its test and already destroyed by now, so its
// pointer must not stay installed.
void tst_ContactSelection::cleanup()
{
    QVWizardRequests::Install(nullptr);
    QVMessagesRequests::Install(nullptr);
    frmQVContactSelection::Unload();
    frmQVLeaveNote::Unload();
    // Deleting a window takes it out of the collection, which counts from 1, so item 1 is the next
    // one until none is left.
    while (QVChatWindows::Open().Count() > 0)
        delete QVChatWindows::Open().Item(1);
}

// ContactFunction has to be set before LoadForm, because loading picks the title and the chat
// filter from it: 0 is a message, 1 a note, 2 statuses. Function 3 is set by
// LoadResourceContactSelection instead.
frmQVContactSelection& tst_ContactSelection::Picker(int function)
{
    frmQVContactSelection& picker = frmQVContactSelection::Form();
    picker.ContactFunction = function;
    picker.LoadForm();
    return picker;
}

// Emits the control's signal directly, without a mouse event, so nodes under collapsed groups can
// be clicked and the window need not be shown. Clicks run in list order, each on the state left by
// the one before.
void tst_ContactSelection::Click(QVContactSelectionTree& tree, const Clicks& clicks)
{
    for (const auto& [node, column] : clicks)
        emit tree.ContactTree()->NodeClicked(node, column);
}

// Each row gives the calling form, the clicks, the nodes ticked at the end and the calls the
// wizard should have received. Node numbers are those listed above kFixture.
void tst_ContactSelection::ticks_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("excludeMe");
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<Ticks>("ticked");
    QTest::addColumn<Calls>("wizardCalls");

    const QString any = QStringLiteral("frmQVView");
    const QString wizard = QStringLiteral("frmQVResourceWizard");
    // Node 4 is Bo in Sales, so 1 and 8 follow. Group 0 stays unticked although Bo is its only
    // member: ticks pass from a group down, not from members up.
    QTest::newRow("a contact ticks its copies in every group")
        << any << false << Clicks{{4, 2}} << Ticks{1, 4, 8} << Calls{};
    // The first click ticks 2, 3, 4 and 5 and, through Bo, 1 and 8. Unticking 8 then clears 1, 4
    // and 8 and also group 2, which is no longer complete, leaving Al (3) and the user (5).
    QTest::newRow("a copy unticked unticks all copies and their groups")
        << any << false << Clicks{{2, 2}, {8, 2}} << Ticks{3, 5} << Calls{};
    QTest::newRow("a group ticks its members and their copies")
        << any << false << Clicks{{6, 2}} << Ticks{1, 4, 6, 7, 8} << Calls{};
    QTest::newRow("members ticked by hand leave the group unticked")
        << any << false << Clicks{{7, 2}, {8, 2}} << Ticks{1, 4, 7, 8} << Calls{};
    QTest::newRow("a group unticked unticks its members and their copies")
        << any << false << Clicks{{6, 2}, {6, 2}} << Ticks{} << Calls{};
    QTest::newRow("column 1 of a group changes nothing")
        << any << false << Clicks{{2, 1}} << Ticks{} << Calls{};
    // Node 3 is toggled once and stays ticked; node 7 is toggled twice and ends as it began.
    QTest::newRow("column 1 of a contact toggles it")
        << any << false << Clicks{{3, 1}, {7, 1}, {7, 1}} << Ticks{3} << Calls{};
    QTest::newRow("no node") << any << false << Clicks{{-1, 2}} << Ticks{} << Calls{};
    // Only the clicked node is reported. Clicking 8 also ticks Bo's copies 1 and 4, yet the wizard
    // hears of 8 alone, once for the tick and once with remove set for the untick.
    QTest::newRow("wizard: each tick and untick reported by node")
        << wizard << false << Clicks{{5, 2}, {8, 2}, {8, 2}} << Ticks{5}
        << Calls{{5, false}, {8, false}, {8, true}};
    // The click on 5 has no effect and no call. The click on 2 reports the group, then Al and Bo,
    // and skips 5; Bo's copies 1 and 8 are ticked without a call of their own.
    QTest::newRow("wizard, exclude me: my node stays, my group ticks the others")
        << wizard << true << Clicks{{5, 2}, {2, 2}} << Ticks{1, 2, 3, 4, 8}
        << Calls{{2, false}, {3, false}, {4, false}};
    // Unticking a group unticks every member, the user's own node too.
    QTest::newRow("wizard, exclude me: a group unticked")
        << wizard << true << Clicks{{2, 2}, {2, 2}} << Ticks{}
        << Calls{{2, false}, {3, false}, {4, false}, {3, true}, {4, true}, {5, true}};
}

void tst_ContactSelection::ticks()
{
    QFETCH(QString, host);
    QFETCH(bool, excludeMe);
    QFETCH(Clicks, clicks);
    QFETCH(Ticks, ticked);
    QFETCH(Calls, wizardCalls);
    Wizard wizard;
    wizard.excludeMeWizard = excludeMe;
    // Installed for every row, even when another form is the caller. The empty call lists of those
    // rows thus show that the caller decides whether ticks are reported.
    QVWizardRequests::Install(&wizard);
    QWidget other;
    other.setObjectName(host);

    // Declared after both possible callers, so it is destroyed first and frmCalledFrom does not
    // outlive the widget it points to.
    QVContactSelectionTree tree;
    tree.frmCalledFrom = host == wizard.window.objectName() ? &wizard.window : &other;
    tree.BuildContactTree();
    QCOMPARE(tree.ContactTree()->NodeCount(), 11);
    Click(tree, clicks);
    QCOMPARE(Ticked(*tree.ContactTree()), ticked);
    QCOMPARE(wizard.calls, wizardCalls);
}

// Through the tree control's own click on the check box: the tick changes once.
void tst_ContactSelection::aClickOnTheBoxTicksOnce()
{
    QWidget management;
    management.setObjectName(QStringLiteral("frmQVCalendarManagement"));
    QVContactSelectionTree tree;
    tree.frmCalledFrom = &management;
    // Counts accepted changes, so that one mouse click handled twice would show up here even if
    // the ticks looked right.
    QSignalSpy accepted(&tree, &QVContactSelectionTree::ClickAccepted);
    tree.BuildContactTree();
    ctTree& inner = *tree.ContactTree();
    QCOMPARE(inner.ColumnWidth(2), 44);
    QCOMPARE(inner.ColumnWidth(3), 135);
    // An item under a collapsed parent has an empty visual rectangle, so the groups are opened
    // before the click position is worked out.
    for (int node = 0; node < inner.NodeCount(); ++node)
        inner.SetExpanded(node, true);
    // BuildContactTree leaves redrawing off; it must be on before the window is shown and clicked.
    inner.SetRedraw(true);
    tree.resize(500, 400);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));

    QTreeWidget* view = inner.View();
    QTreeWidgetItemIterator it(view);
    // The iterator visits a parent before its children, as the nodes are numbered, so four steps
    // from node 0 reach node 4, Bo in Sales.
    for (int n = 0; n < 4; ++n)
        ++it;
    // Header sections count from 0, so section 1 is the second column. The point is the middle of
    // that column at the height of Bo's row.
    const QPoint box(view->header()->sectionViewportPosition(1) +
                         view->header()->sectionSize(1) / 2,
                     view->visualItemRect(*it).center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(Ticked(inner), (Ticks{1, 4, 8}));
    QCOMPARE(inner.CurrentNode(), 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(Ticked(inner), Ticks{});
    // An untick is a change too.
    QCOMPARE(accepted.count(), 2);
}

// Pins down the query text and the layout of the nodes, then when a build asks the server again:
// only when colContacts is empty.
void tst_ContactSelection::listQueryAndOneLoadPerList()
{
    QVContactSelectionTree tree;
    tree.blnLimitMyFriendsToOrg = true;
    tree.BuildContactTree();
    QCOMPARE(m_server.Statements(),
             QStringList{QStringLiteral("EXECUTE qv_GetContactSelectionList 12, 345, 1")});
    ctTree& inner = *tree.ContactTree();
    QCOMPARE(inner.CellText(2, 3), QStringLiteral("  Sales"));
    QCOMPARE(inner.CellText(3, 3), QStringLiteral("       Ames"));
    QCOMPARE(inner.CellText(3, 4), QStringLiteral("  Al"));
    // Data text is key, group and contact separated by bars. A group has key 0 and contact 0; a
    // contact's key joins both numbers, P22G5 for Bo in Sales, which keeps Bo's three rows
    // distinct.
    QCOMPARE(inner.DataText(2), QStringLiteral("0|5|0"));
    QCOMPARE(inner.DataText(4), QStringLiteral("P22G5|5|22"));
    // Item data holds the group number on a group node and -1 on a contact node; the banding test
    // uses this to pick out contacts.
    QCOMPARE(inner.ItemData(2), 5);
    QCOMPARE(inner.ItemData(4), -1);
    QCOMPARE(inner.Parent(2), -1);
    QCOMPARE(inner.Parent(4), 2);
    QCOMPARE(inner.BackColor(2), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(inner.Expanded(0));
    QVERIFY(!inner.Expanded(2));
    QVERIFY(!inner.Redraw());

    // A second build, ticks and all, asks nothing and starts unticked; a second tree on the
    // same list numbers its nodes alike.
    emit inner.NodeClicked(2, 2);
    // Changing the limit alone does not cause a new query while the list is still filled.
    tree.blnLimitMyFriendsToOrg = false;
    tree.BuildContactTree();
    QVContactSelectionTree twin;
    twin.colContacts = tree.colContacts;
    twin.BuildContactTree();
    QCOMPARE(m_server.Statements().size(), 1);
    QCOMPARE(Ticked(inner), Ticks{});
    QCOMPARE(twin.ContactTree()->NodeCount(), inner.NodeCount());
    for (int node = 0; node < inner.NodeCount(); ++node)
        QCOMPARE(twin.ContactTree()->DataText(node), inner.DataText(node));

    // Emptying the list makes the next build ask again.
    tree.colContacts->Remove(1);
    while (tree.colContacts->Count() > 0)
        tree.colContacts->Remove(1);
    tree.BuildContactTree();
    QCOMPARE(m_server.Statements().size(), 2);
}

// A load that fails must leave the list empty, because a list with rows counts as loaded and would
// be reused on the next build.
void tst_ContactSelection::halfLoadedListIsNotKept()
{
    // A row twice fails the load half way.
    QList<Member> broken = kFixture;
    // Puts Al's Sales row in a second time right after the first, so four good rows precede the
    // one that repeats its key.
    broken.insert(4, kFixture.at(3));
    m_server.AnswerWith(ListRows(broken));
    QVContactSelectionTree tree;
    tree.BuildContactTree();
    QCOMPARE(tree.colContacts->Count(), 0);
    QCOMPARE(tree.ContactTree()->NodeCount(), 0);
    QVERIFY(!m_boxes.isEmpty());

    m_server.AnswerWith(ListRows(kFixture));
    tree.BuildContactTree();
    QCOMPARE(tree.colContacts->Count(), kFixture.size());
    QCOMPARE(m_server.Statements().size(), 2);
}

// Function 0 keeps contacts on chat and drops a group left without any, so Al, Cy, Di and the
// whole Night group vanish. Function 1 shows the full fixture.
void tst_ContactSelection::chatOnlyFilterAndBanding()
{
    const QColor yellow(0xFF, 0xFF, 0xC0);
    const QColor white(Qt::white);
    struct Case {
        int function;
        QString title;
        QStringList lastNames;
        QList<QColor> bands;
    };
    const QList<Case> cases = {
        {0,
         "Select Contacts for Sending an Instant Message",
         {"  My Friends", "       Cole", "  Sales", "       Cole", "       Lee", "  Support",
          "       Cole"},
         {yellow, yellow, white, yellow}},
        {1,
         "Select Contacts for Leaving a Note",
         {"  My Friends", "       Cole", "  Sales", "       Ames", "       Cole", "       Lee",
          "  Support", "       Dunn", "       Cole", "  Night", "       Eve"},
         {yellow, yellow, white, yellow, yellow, white, yellow}}};
    for (const Case& c : cases) {
        frmQVContactSelection& picker = Picker(c.function);
        QCOMPARE(picker.lblContactSelectionTitle->text(), c.title);
        const ctTree& tree = *picker.ucContactSelection->ContactTree();
        QStringList names;
        QList<QColor> bands;
        for (int node = 0; node < tree.NodeCount(); ++node) {
            names.append(tree.CellText(node, 3));
            // Only contact rows are banded. The colour starts again at yellow in each group: for
            // notes that is yellow, then yellow white yellow, then yellow white, then yellow.
            if (tree.ItemData(node) == -1)
                bands.append(tree.BackColor(node));
        }
        QCOMPARE(names, c.lastNames);
        QCOMPARE(bands, c.bands);
        // Redrawing comes back on once events run, so this check has to wait, whereas the title
        // and rows are ready when LoadForm returns.
        QTRY_VERIFY(tree.Redraw());
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(m_boxes.isEmpty());
        frmQVContactSelection::Unload();
    }
}

void tst_ContactSelection::nobodyInChatCancelsThePicker()
{
    QList<Member> offline = kFixture;
    for (Member& m : offline)
        m.chat = false;
    m_server.AnswerWith(ListRows(offline));
    // The cancelled picker is deleted once events run. The guarded pointer turns null at that
    // moment, so Cancel must be read before the first QTRY_VERIFY.
    QPointer<frmQVContactSelection> picker(&Picker(0));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt,
             QStringLiteral("Sorry, there are currently no users signed into chat."));
    QCOMPARE(m_boxes[0].title, QStringLiteral("Send Instant Message"));
    QCOMPARE(m_boxes[0].flags, int(dialogs::vbInformation));
    QVERIFY(picker->Cancel);
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_VERIFY(!picker);

    // A note with an empty list: an empty tree and no message.
    m_boxes.clear();
    m_server.AnswerWith(ListRows({}));
    frmQVContactSelection& note = Picker(1);
    QVERIFY(note.isVisible());
    QCOMPARE(note.ucContactSelection->ContactTree()->NodeCount(), 0);
    QVERIFY(m_boxes.isEmpty());
}

void tst_ContactSelection::eventContactsOnTheWizardsList()
{
    Wizard wizard;
    wizard.excludeMe = true;
    wizard.eventContacts = {22};
    QVWizardRequests::Install(&wizard);
    QVContactSelectionTree own;
    own.frmCalledFrom = &wizard.window;
    own.blnLimitMyFriendsToOrg = true;
    own.BuildContactTree();
    // Lends the wizard the list that is already loaded. With the requests cleared next, the empty
    // statement list further down proves that the picker used it without a query.
    wizard.list = own.colContacts;
    m_server.ClearRequests();

    frmQVContactSelection& picker = frmQVContactSelection::Form();
    // LoadResourceContactSelection runs a modal window and returns when that closes, so the checks
    // are queued beforehand and run inside its event loop. The cancel at the end of the lambda
    // lets the call return.
    QTimer::singleShot(0, &picker, [&] {
        ctTree& tree = *picker.ucContactSelection->ContactTree();
        QCOMPARE(picker.lblContactSelectionTitle->text(),
                 QStringLiteral("Select Contacts for this Event"));
        QCOMPARE(FormTag(&picker), QStringLiteral("MODAL"));
        // Contact 22 is preset through EventContacts, which ticks all three of Bo's nodes. These
        // presets are not reported: the final call list holds just the click on 7, and it stays
        // there after the cancel.
        QCOMPARE(Ticked(tree), (Ticks{1, 4, 8}));
        QVERIFY(!tree.NodeEnabled(5));
        QVERIFY(tree.NodeEnabled(4));
        emit tree.NodeClicked(7, 2);
        picker.cmdCancel_Click();
    });
    picker.LoadResourceContactSelection();
    QCOMPARE(m_server.Statements(), QStringList());
    QCOMPARE(picker.ContactFunction, 3);
    QCOMPARE(FormTag(&picker), QString());
    // Node 7 is Cy under Support in the wizard's own tree too.
    QCOMPARE(own.ContactTree()->DataText(7), QStringLiteral("P23G7|7|23"));
    QCOMPARE(wizard.calls, (Calls{{7, false}}));
}

// On opening the keys are the tree's: Down moves to the next contact, Space ticks it.
void tst_ContactSelection::theTreeTakesTheKeysOnOpening()
{
    // My Friends is expanded after a build, so Down from node 0 lands on Bo at node 1 and not on
    // the next group.
    frmQVContactSelection& picker = Picker(1);
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    ctTree& tree = *picker.ucContactSelection->ContactTree();
    QTRY_COMPARE(QApplication::focusWidget(), tree.View());
    QCOMPARE(tree.CurrentNode(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(tree.CurrentNode(), 1);
    const int before = tree.Check(1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(tree.Check(1, 2) != before);
}

void tst_ContactSelection::okNeedsATick()
{
    frmQVContactSelection& picker = Picker(1);
    picker.cmdOK_Click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].prompt,
             QStringLiteral("Sorry, you must select a contact name from the right panel to "
                            "continue"));
    QCOMPARE(m_boxes[0].title, QStringLiteral("No Contact Selected"));
    QVERIFY(picker.isVisible());
    QVERIFY(!frmQVLeaveNote::IsLoaded());
}

// Goes through OK for notes, statuses and chats in turn. Bo's copies count as one target, and
// targets come in node order.
void tst_ContactSelection::eachTargetGetsItsOwnCopy()
{
    // A note for Bo, ticked under three groups, and Al: one record each, the form's own.
    {
        frmQVContactSelection& picker = Picker(1);
        Click(*picker.ucContactSelection, {{1, 2}, {3, 2}});
        // Bo's record in the picker's own list, kept to show that the note holds a different
        // object for the same contact.
        const auto bo = picker.ucContactSelection->colContacts->Find(QStringLiteral("P22G0"));
        picker.cmdOK_Click();
        frmQVLeaveNote& note = frmQVLeaveNote::Form();
        QVERIFY(note.blnMultipleSend);
        QCOMPARE(note.colContactsSelected.Count(), 2);
        QCOMPARE(note.colContactsSelected.Item(1)->ContactSys, 22);
        QCOMPARE(note.colContactsSelected.Item(2)->ContactSys, 21);
        QVERIFY(note.colContactsSelected.Item(1) != bo);
        QCOMPARE(note.lblLeaveNoteTitle->text(),
                 QStringLiteral("Leave a Note for Bo Cole, Al Ames"));
        frmQVLeaveNote::Unload();
    }
    // The picker goes away after OK once events run. Waiting here and between the later steps
    // makes the next Picker call start with a fresh form.
    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    // Statuses of one contact: still a collection, handed over as copies.
    {
        frmQVContactSelection& picker = Picker(2);
        QCOMPARE(m_server.Statements().last(),
                 QStringLiteral("EXECUTE qv_GetContactSelectionList 12, 345, 1"));
        Click(*picker.ucContactSelection, {{7, 2}});
        picker.cmdOK_Click();
        QCOMPARE(m_requests.received.size(), 1);
        QCOMPARE(m_requests.received[0].Count(), 1);
        QCOMPARE(m_requests.received[0].Item(1)->ContactSys, 23);
    }
    // Chats: one partner by identity, several by copies; the next OK changes neither. The
    // user's own node, ticked with a group, is no partner: Sales (Bo and the user) is Bo. Cy
    // is on chat here: 0 My Friends, 1 Bo | 2 Sales, 3 Bo, 4 Me | 5 Support, 6 Cy, 7 Bo.
    QList<Member> chatting = kFixture;
    // Row 7 is Cy. With him on chat, Support has two possible partners, which the fourth picker
    // needs.
    chatting[7].chat = true;
    m_server.AnswerWith(ListRows(chatting));
    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    frmQVContactSelection& first = Picker(0);
    Click(*first.ucContactSelection, {{1, 2}});
    first.cmdOK_Click();
    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    frmQVContactSelection& second = Picker(0);
    Click(*second.ucContactSelection, {{2, 2}});
    second.cmdOK_Click();
    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    frmQVContactSelection& third = Picker(0);
    Click(*third.ucContactSelection, {{1, 2}});
    third.cmdOK_Click();

    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    frmQVContactSelection& fourth = Picker(0);
    // Ticks Support with Cy (6) and Bo (7), and Bo's copies 1 and 3. Five ticked nodes make two
    // partners, so a chat for several opens.
    Click(*fourth.ucContactSelection, {{5, 2}});
    fourth.cmdOK_Click();

    // Three OKs for Bo alone open three windows, with no reuse of the one already open, and the
    // fourth is the chat with Bo and Cy.
    QCOMPARE(QVChatWindows::Open().Count(), 4);
    for (int chat = 1; chat <= 3; ++chat) {
        frmQVChat* one = QVChatWindows::Open().Item(chat);
        QCOMPARE(one->lblTarquelTag->text(), QStringLiteral("bo122"));
        QCOMPARE(one->windowTitle(), QStringLiteral("Chat with Bo Cole"));
        QVERIFY(!one->blnMultipleSend);
    }
    frmQVChat* several = QVChatWindows::Open().Item(4);
    QVERIFY(several->blnMultipleSend);
    QCOMPARE(several->windowTitle(), QStringLiteral("Chat with Multiple Users"));
    QCOMPARE(several->colContactsSelected.Count(), 2);
    QCOMPARE(several->colContactsSelected.Item(1)->ContactSys, 22); // ticked in My Friends too
    QCOMPARE(several->colContactsSelected.Item(2)->ContactSys, 23);

    // The user alone is nobody to chat with.
    QTRY_VERIFY(!frmQVContactSelection::IsLoaded());
    frmQVContactSelection& alone = Picker(0);
    Click(*alone.ucContactSelection, {{4, 2}});
    // Leaves just the box raised by the next OK to be counted.
    m_boxes.clear();
    alone.cmdOK_Click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].title, QStringLiteral("No Contact Selected"));
    QCOMPARE(QVChatWindows::Open().Count(), 4);
}

void tst_ContactSelection::screenshot()
{
    frmQVContactSelection& picker = Picker(1);
    // Ticking Support also ticks Bo in Sales; both groups are opened so that the picture shows a
    // ticked group and a copy ticked in another one.
    Click(*picker.ucContactSelection, {{6, 2}});
    picker.ucContactSelection->ContactTree()->SetExpanded(2, true);
    picker.ucContactSelection->ContactTree()->SetExpanded(6, true);
    QTRY_VERIFY(picker.ucContactSelection->ContactTree()->Redraw());
    QVERIFY(SaveScreen(picker, QStringLiteral("frmQVContactSelection")));
}

// Supplies main with an application object for widgets. The include after it is needed because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ContactSelection)
#include "tst_contactselection.moc"
