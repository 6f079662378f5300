/*
 * Exercises the resource tree control against a local gateway: how the list becomes nodes, which
 * clicks change checks and what they report, and which drops turn into a move statement. Tree()
 * builds a control in a given mode, and the tests then raise its signals, send real mouse clicks
 * or call its drag handlers. Reports arrive in m_hosts, installed as the receiver for both request
 * interfaces, while statements are read from m_server and messages from m_boxes. The numbers in
 * the tables are node positions in display order, from 0 for Equipment to 6 for Hall.
 */
#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVResourceTree.h"
#include "QVResourceTreeRequests.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "RecordingGateway.h"
#include "ResourceFixture.h"
#include "Screens.h"
#include "Twips.h"
#include "ctTree.h"
#include "modQVErrorManagement.h"

#include <QDir>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace
{

// What the hosts were told, in order: "+n" a check set on node n, "-n" cleared, "T" the
// wizard's available times recomputed.
using Reports = QStringList;
using Nodes = QList<int>;

// One step of a click table: a click on a node, the inner tree's expand notification, or a
// mouse button going down.
struct Step {
    // SwitchOff disables a node's check box. MouseDown concerns no node, so its steps carry -1.
    enum Kind { Click, Expand, MouseDown, SwitchOff } kind;
    int node;
};
using Steps = QList<Step>;

Step click(int node)
{
    return {Step::Click, node};
}

// Plays both hosts at once, so that check reports and recomputations fall into one list and their
// relative order can be compared.
class Hosts : public QVCalendarResourceRequests, public QVWizardResourceRequests
{
public:
    void ManageSelectedResourcesCollection(qint32 nIndex, bool blnRemove) override
    {
        reports << (blnRemove ? "-" : "+") + QString::number(nIndex);
    }
    void ManageEventResourcesCollection(qint32 ResourceTreeType, qint32 nIndex,
                                        bool blnRemove) override
    {
        // The mode is kept apart from the report text; clicks() compares it with the mode of the
        // tree under test.
        types << ResourceTreeType;
        reports << (blnRemove ? "-" : "+") + QString::number(nIndex);
    }
    void ConfigureAvailableTimes(bool blnSkipResourceAvailCheck) override
    {
        // No expected list contains "T!", so a recomputation that skips the availability check
        // makes its row fail.
        reports << (blnSkipResourceAvailCheck ? "T!" : "T");
    }

    Reports reports;
    QList<qint32> types;
};

// Nodes come out in ascending order whatever order they were checked in, so expected lists have to
// be sorted.
Nodes Checked(const ctTree& tree)
{
    Nodes checked;
    for (int node = 0; node < tree.NodeCount(); ++node) {
        if (tree.Check(node, 1) == 1)
            checked << node;
    }
    return checked;
}

QStringList Names(const ctTree& tree)
{
    QStringList names;
    for (int node = 0; node < tree.NodeCount(); ++node)
        names << tree.CellText(node, 1);
    return names;
}

// The middle of a node's row, in twips from the control's top left corner.
int NodeTwips(QVResourceTree& control, int node)
{
    QTreeWidget* view = control.ResourceTree()->View();
    QTreeWidgetItem* item = view->topLevelItem(0);
    // Counting rows downwards matches the node numbers as long as every node is expanded: Rooms,
    // node 5, is reached after five steps, past Equipment and its four descendants. A collapsed
    // node would shift the count.
    for (int i = 0; i < node; ++i)
        item = view->itemBelow(item);
    const QPoint centre = view->visualItemRect(item).center();
    // visualItemRect() gives viewport coordinates, whereas the drag handlers take a height from
    // the top of the control.
    return PixelsToTwips(view->viewport()->mapTo(&control, centre).y());
}

int EmptySpaceTwips(QVResourceTree& control)
{
    // Four pixels above the lower edge lies below the last row, provided the control is tall
    // enough for the rows to leave space there.
    return PixelsToTwips(control.height() - 4);
}

} // namespace

// Lets QtTest keep a Steps column in its data tables. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Step)

// The resource tree against a loopback gateway page that answers the list query with the
// fixture: its build passes, the click rules with their reports, and drag and drop.
class tst_ResourceTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buildPlacesChildrenFirstAndLeavesOutOrphansAndCycles();
    void buildReusesItsCacheAndSelectsByItemData();
    void emptyListAndTitle();
    void clicks_data();
    void clicks();
    void aRealClickChangesACheckOnceAndTheExpanderNever();
    void selectAll_data();
    void selectAll();
    void drops_data();
    void drops();
    void aRefusedMoveIsToldAndTheTreeWaitsDisabled();
    void screenshot();

private:
    // Modes used below: 0 a plain tree, 1 administration with dragging, 2 the wizard's resource
    // page, 3 the wizard's tree with available times, 4 the calendar.
    QVResourceTree& Tree(qint32 mode, bool title = false);

    QTemporaryDir m_folder;
    RecordingGateway m_server;
    QList<dialogs::BoxRequest> m_boxes;
    Hosts m_hosts;
    // Holds one control at a time: a new call of Tree() destroys the one before, and references
    // into it end there.
    std::unique_ptr<QVResourceTree> m_tree;
};

void tst_ResourceTree::initTestCase()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(m_server.Start());
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes.append(box);
        return dialogs::vbOK;
    });
    modQVErrorManagement::SetReportSender([](QString&) {});
    QVMain::ActiveUser().SetSignedIn(345, 77, 991);
    QVMain::ActiveOrganization().OrganizationSys = 12;
}

void tst_ResourceTree::init()
{
    QVMain::Settings().SetWebAddress(m_server.Address());
    QVDataAccess& gateway = QVMain::DataAccess();
    gateway.ConnectionEnabled = true;
    gateway.OnceConnected = true;
    gateway.blnErrored = false;
    // The same rows answer every request, a move included, where an answer holding rows counts as
    // accepted.
    m_server.AnswerWith(ResourceRows(ResourceFixture()));
    m_server.ClearRequests();
    m_boxes.clear();
    // Assigning empties the lists but keeps the object's address, which is what gets installed
    // below.
    m_hosts = Hosts();
    QVCalendarResourceRequests::Install(&m_hosts);
    QVWizardResourceRequests::Install(&m_hosts);
}

void tst_ResourceTree::cleanup()
{
    // The hosts are detached before the tree goes, so that nothing raised during its destruction
    // is reported.
    QVCalendarResourceRequests::Install(nullptr);
    QVWizardResourceRequests::Install(nullptr);
    m_tree.reset();
}

QVResourceTree& tst_ResourceTree::Tree(qint32 mode, bool title)
{
    m_tree = std::make_unique<QVResourceTree>();
    m_tree->resize(400, 300);
    // The mode has to be set before the build, since check boxes and dragging depend on it.
    m_tree->ResourceTreeType = mode;
    m_tree->BuildResourceTree(title);
    return *m_tree;
}

void tst_ResourceTree::buildPlacesChildrenFirstAndLeavesOutOrphansAndCycles()
{
    QVResourceTree& control = Tree(1, true);
    const ctTree& tree = *control.ResourceTree();
    QCOMPARE(m_server.Statements(), QStringList{"EXECUTE qv_GetResourceList 12"});
    // Depth first, each node followed by what hangs below it; the other tests refer to nodes by
    // these positions.
    QCOMPARE(Names(tree),
             (QStringList{"Equipment", "Laptop", "Projectors", "Beamer", "Lamp", "Rooms", "Hall"}));
    QList<int> levels, parents;
    QList<qint32> data;
    for (int node = 0; node < tree.NodeCount(); ++node) {
        levels << tree.Level(node);
        parents << tree.Parent(node);
        data << tree.ItemData(node);
    }
    // Lamp stands at level 4 because its parent is Beamer, itself a resource.
    QCOMPARE(levels, (QList<int>{1, 2, 2, 3, 4, 1, 2}));
    QCOMPARE(parents, (QList<int>{-1, 0, 0, 2, 3, -1, 5}));
    // The type and the resource of key 2 each have their node.
    QCOMPARE(data, (QList<qint32>{-1, 2, -2, 10, 12, -3, 13}));
    // Resources keep their key as item data and types take it negated, so key 2 finds Laptop at
    // node 1 and -2 finds Projectors at node 2.
    QCOMPARE(tree.FindItemData(2), 1);
    QCOMPARE(tree.FindItemData(-2), 2);
    // The fields are type flag, resource key, type key, name, description, model and serial
    // number. Laptop is resource 2 in type 1; Projectors is type 2, with 0 as its resource key.
    QCOMPARE(tree.DataText(1), QStringLiteral("0|2|1|Laptop|Laptop notes|M-Laptop|S-Laptop|"));
    QCOMPARE(tree.DataText(2), QStringLiteral("1|0|2|Projectors||||"));
    // The cache keeps every row, those left out included, under its key.
    QCOMPARE(control.colResources->Count(), ResourceFixture().size());
    QVERIFY(control.colResources->Contains("T2") && control.colResources->Contains("R2"));
    // Neither -7 nor 11 occurs in the item data above: these two rows are cached without getting a
    // node.
    QVERIFY(control.colResources->Contains("T7") && control.colResources->Contains("R11"));
    // Bands by display number, types grey; every node expanded; none current.
    QCOMPARE(tree.BackColor(1), QColor(Qt::white));
    QCOMPARE(tree.BackColor(4), QColor(255, 255, 192));
    QCOMPARE(tree.BackColor(2), QColor(192, 192, 192));
    for (int node = 0; node < tree.NodeCount(); ++node)
        QVERIFY(tree.Expanded(node) || tree.ChildCount(node) == 0);
    QCOMPARE(tree.CurrentNode(), -1);
    // Painting must be on again once the build is finished.
    QVERIFY(tree.Redraw());
}

void tst_ResourceTree::buildReusesItsCacheAndSelectsByItemData()
{
    QVResourceTree& control = Tree(4);
    // Forgets the query of the first build, so that an empty list proves the second one came from
    // the cache.
    m_server.ClearRequests();
    control.BuildResourceTree(false, 10);
    QVERIFY(m_server.Statements().isEmpty());
    // The 10 given to the build is item data, not a position; it belongs to Beamer, node 3.
    QCOMPARE(control.ResourceTree()->CurrentNode(), 3);
    control.BuildResourceTree(false, 999);
    // A value without a node leaves nothing current instead of keeping node 3.
    QCOMPARE(control.ResourceTree()->CurrentNode(), -1);
    // Two trees given one list cost one request.
    QVResourceTree second;
    // Both controls now point to one collection, so the second finds its rows there before its
    // first build.
    second.colResources = control.colResources;
    second.ResourceTreeType = 2;
    second.BuildResourceTree(true);
    QVERIFY(m_server.Statements().isEmpty());
    QCOMPARE(second.ResourceTree()->NodeCount(), 7);
    // An emptied cache is read again.
    control.colResources->Remove(1);
    // Position 1 is removed over and over because the remaining rows move up.
    while (control.colResources->Count() > 0)
        control.colResources->Remove(1);
    control.BuildResourceTree(false);
    QCOMPARE(m_server.Statements(), QStringList{"EXECUTE qv_GetResourceList 12"});
}

void tst_ResourceTree::emptyListAndTitle()
{
    // Has to come before Tree(), whose build sends the query at once.
    m_server.AnswerWith(ResourceRows({}));
    QVResourceTree& control = Tree(2, true);
    const ctTree& tree = *control.ResourceTree();
    QCOMPARE(tree.NodeCount(), 0);
    QCOMPARE(tree.CurrentNode(), -1);
    QVERIFY(tree.TitleVisible());
    QCOMPARE(tree.Title(), QStringLiteral("Resources and Resource Types"));
    control.BuildResourceTree(false);
    QVERIFY(!tree.TitleVisible());
    // Mode 0 is a plain tree: no boxes, no drag.
    m_server.AnswerWith(ResourceRows(ResourceFixture()));
    // This call destroys the first control, so control and tree must not be used from here on.
    QVResourceTree& plain = Tree(0);
    QVERIFY(!plain.ResourceTree()->ColumnCheckBox(1));
    QVERIFY(!plain.ResourceTree()->DragEnabled());
    // Comes after the checks on plain, because this call replaces that control.
    QVERIFY(Tree(4).ResourceTree()->ColumnCheckBox(1));
    QVERIFY(Tree(1).ResourceTree()->DragEnabled());
}

void tst_ResourceTree::clicks_data()
{
    QTest::addColumn<qint32>("mode");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Nodes>("checked");
    QTest::addColumn<Reports>("reports");

    // The clicked node is reported first, then its descendants in display order.
    QTest::newRow("a type checks its subtree, nested levels included")
        << 4 << Steps{click(2)} << Nodes{2, 3, 4} << Reports{"+2", "+3", "+4"};
    // After the node itself its ancestors follow from the nearest to the top: 3, 2, 0. They get a
    // clearing report although they were never checked.
    QTest::newRow("a resource unchecked clears every ancestor, checked or not")
        << 4 << Steps{click(4), click(4)} << Nodes{} << Reports{"+4", "-4", "-3", "-2", "-0"};
    // Unchecking a middle node reports the node, then its ancestors, then its descendants: -2, -0,
    // then -3 and -4. Laptop, node 1, is neither and keeps its check.
    QTest::newRow("the top type, then a middle type unchecked")
        << 4 << Steps{click(0), click(2)} << Nodes{1}
        << Reports{"+0", "+1", "+2", "+3", "+4", "-2", "-0", "-3", "-4"};
    // Node 3 changes neither with its parent nor by its own click, and node 4 below it is passed
    // over too, which leaves node 2 as the sole change.
    QTest::newRow("a switched-off box is skipped with its subtree")
        << 4 << Steps{{Step::SwitchOff, 3}, click(2), click(3)} << Nodes{2} << Reports{"+2"};
    // The expand notification makes the control swallow the next click. If it swallowed both,
    // there would be no "+6"; if none, the second would have cleared the node again.
    QTest::newRow("a click after an expand is ignored, the next one counts")
        << 4 << Steps{{Step::Expand, 5}, click(6), click(6)} << Nodes{6} << Reports{"+6"};
    // A button going down begins a new click, so the pending ignore is dropped and this one click
    // on node 6 counts.
    QTest::newRow("a mouse button going down disarms the ignore")
        << 4 << Steps{{Step::Expand, 5}, {Step::MouseDown, -1}, click(6)} << Nodes{6}
        << Reports{"+6"};
    QTest::newRow("no node") << 4 << Steps{click(-1)} << Nodes{} << Reports{};
    // The first click on node 1 is swallowed after the expand and brings no "T", so there is one
    // "T" for each of the two clicks that took effect.
    QTest::newRow("wizard tree: the available times follow each handled click, once")
        << 3 << Steps{click(2), {Step::Expand, 0}, click(1), click(1)} << Nodes{1, 2, 3, 4}
        << Reports{"+2", "+3", "+4", "T", "+1", "T"};
    QTest::newRow("wizard resource page: reports, no recomputation")
        << 2 << Steps{click(5)} << Nodes{5, 6} << Reports{"+5", "+6"};
    // This mode and mode 0 change no checks; for both, clicks() verifies that node 2 became
    // current.
    QTest::newRow("administration: a click only selects")
        << 1 << Steps{click(2)} << Nodes{} << Reports{};
    QTest::newRow("plain tree") << 0 << Steps{click(2)} << Nodes{} << Reports{};
}

void tst_ResourceTree::clicks()
{
    QFETCH(qint32, mode);
    QFETCH(Steps, steps);
    QVResourceTree& control = Tree(mode);
    ctTree& tree = *control.ResourceTree();
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Click:
            // The signals are raised directly, so the rules are tested apart from row geometry and
            // focus.
            emit tree.NodeClicked(step.node, 1);
            break;
        case Step::Expand:
            emit tree.NodeExpanded(step.node);
            break;
        case Step::MouseDown:
            emit tree.MouseDown();
            break;
        case Step::SwitchOff:
            tree.SetCheckBoxEnabled(step.node, false);
            break;
        }
    }
    QTEST(Checked(tree), "checked");
    QTEST(m_hosts.reports, "reports");
    // The list stays empty for a tree that does not report through the event interface, and the
    // loop then checks nothing.
    for (qint32 type : std::as_const(m_hosts.types))
        QCOMPARE(type, mode);
    if (mode <= 1)
        QCOMPARE(tree.CurrentNode(), 2);
}

void tst_ResourceTree::aRealClickChangesACheckOnceAndTheExpanderNever()
{
    QVResourceTree& control = Tree(4);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QTreeWidget* view = control.ResourceTree()->View();
    // Second child of Equipment, so node 2 in the expected lists.
    QTreeWidgetItem* projectors = view->topLevelItem(0)->child(1);
    const QRect row = view->visualItemRect(projectors);
    // The expander stands left of the row's indentation.
    const QPoint expander(row.left() - view->indentation() / 2, row.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, expander);
    // Shows that the click did reach the expander; otherwise the missing reports below would prove
    // nothing.
    QVERIFY(!projectors->isExpanded());
    QCOMPARE(Checked(*control.ResourceTree()), Nodes{});
    QCOMPARE(m_hosts.reports, Reports{});
    // The box itself, then the name: each click changes the check once.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = row;
    // Without this feature the style assumes no check box and gives no usable rectangle for it.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    // Projectors is collapsed by now, yet its hidden descendants 3 and 4 are checked with it.
    QCOMPARE(Checked(*control.ResourceTree()), (Nodes{2, 3, 4}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(row.right() - 20, row.center().y()));
    QCOMPARE(Checked(*control.ResourceTree()), Nodes{});
    // A click handled twice would show up here as extra reports.
    QCOMPARE(m_hosts.reports, (Reports{"+2", "+3", "+4", "-2", "-0", "-3", "-4"}));
}

void tst_ResourceTree::selectAll_data()
{
    QTest::addColumn<qint32>("mode");
    QTest::addColumn<bool>("select");
    QTest::addColumn<Reports>("reports");
    // Every node is reported, even though none was checked before.
    QTest::newRow("calendar, unselect all")
        << 4 << false << Reports{"-0", "-1", "-2", "-3", "-4", "-5", "-6"};
    QTest::newRow("calendar, select all")
        << 4 << true << Reports{"+0", "+1", "+2", "+3", "+4", "+5", "+6"};
    // The boxes change all the same: selectAll() expects seven checks in this mode.
    QTest::newRow("wizard reports nothing") << 3 << true << Reports{};
}

void tst_ResourceTree::selectAll()
{
    QFETCH(qint32, mode);
    QFETCH(bool, select);
    QVResourceTree& control = Tree(mode);
    // Unlike a click, selecting all does not pass over a switched-off box, so the count still
    // reaches seven and "+3" is reported.
    control.ResourceTree()->SetCheckBoxEnabled(3, false);
    control.SelectAllResources(select);
    QCOMPARE(Checked(*control.ResourceTree()).size(), select ? 7 : 0);
    QTEST(m_hosts.reports, "reports");
}

void tst_ResourceTree::drops_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("target"); // -1 empty space
    QTest::addColumn<QStringList>("statements");

    const QString list = QStringLiteral("EXECUTE qv_GetResourceList 12");
    // @SelectedType and @SelectedSys describe the node being moved, @DraggedSys the type it lands
    // on: Laptop, resource 2, goes to Rooms, type 3.
    QTest::newRow("a resource under another type")
        << 1 << 5
        << QStringList{"EXEC qv_MoveResource @SelectedType = 0, @SelectedSys = 2, @DraggedSys = 3",
                       list};
    QTest::newRow("a type under another type")
        << 5 << 2
        << QStringList{"EXEC qv_MoveResource @SelectedType = 1, @SelectedSys = 3, @DraggedSys = 2",
                       list};
    // A target of 0 stands for the top level.
    QTest::newRow("a type on empty space goes to the top")
        << 2 << -1
        << QStringList{"EXEC qv_MoveResource @SelectedType = 1, @SelectedSys = 2, @DraggedSys = 0",
                       list};
    QTest::newRow("a type under its own descendant is sent: the server refuses it")
        << 0 << 2
        << QStringList{"EXEC qv_MoveResource @SelectedType = 1, @SelectedSys = 1, @DraggedSys = 2",
                       list};
    // From here on the drop would change nothing or has no usable source or target, so no
    // statement goes out and the list is not read again.
    QTest::newRow("on its own parent") << 1 << 0 << QStringList{};
    QTest::newRow("a top type on empty space") << 0 << -1 << QStringList{};
    QTest::newRow("a resource on empty space") << 6 << -1 << QStringList{};
    QTest::newRow("onto a resource") << 2 << 6 << QStringList{};
    QTest::newRow("nothing dragged") << -1 << 5 << QStringList{};
}

void tst_ResourceTree::drops()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QVResourceTree& control = Tree(1, true);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    ctTree& tree = *control.ResourceTree();
    // Remembered as item data, because positions may change when the tree is rebuilt after a move.
    const qint32 draggedData = tree.ItemData(dragged);
    // The control takes the current node as the one being dragged.
    tree.SetCurrentNode(dragged);
    m_server.ClearRequests();
    const int y = target < 0 ? EmptySpaceTwips(control) : NodeTwips(control, target);
    // The handlers are called in the order of a real drag: over the target first, then the drop at
    // the same height.
    control.ctResourceTree_DragOver(nullptr, 0, y, ctTree::DragOverNode);
    control.ctResourceTree_DragDrop(nullptr, 0, y);
    QTEST(m_server.Statements(), "statements");
    QVERIFY(m_boxes.isEmpty());
    // After a move the rebuilt tree has the dragged node current again; the drops that send
    // nothing are left out.
    if (!m_server.Statements().isEmpty())
        QCOMPARE(tree.ItemData(tree.CurrentNode()), draggedData);
    QVERIFY(tree.isEnabled());
}

void tst_ResourceTree::aRefusedMoveIsToldAndTheTreeWaitsDisabled()
{
    QVResourceTree& control = Tree(1, true);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    control.ResourceTree()->SetCurrentNode(1);
    // Starts as true, so the test also fails if the move never reaches the server.
    bool enabledWhileMoving = true;
    // Answers the move with a set without rows, which means refusal, and other statements with the
    // full list. It runs while the drop waits for its reply, which is the moment to look at the
    // tree's enabled state.
    m_server.SetResponder([&](const LocalHttpServer::Request& request) {
        if (RequestStatement(request).startsWith("EXEC qv_MoveResource")) {
            enabledWhileMoving = control.ResourceTree()->isEnabled();
            return EncipheredAnswer(rowset::WriteRowset(rowset::Recordset({"Result"})));
        }
        return EncipheredAnswer(rowset::WriteRowset(ResourceRows(ResourceFixture())));
    });
    const int y = NodeTwips(control, 5);
    control.ctResourceTree_DragOver(nullptr, 0, y, ctTree::DragOverNode);
    control.ctResourceTree_DragDrop(nullptr, 0, y);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().prompt, QStringLiteral("Sorry, the server did not move it there."));
    QCOMPARE(control.ResourceTree()->NodeCount(), 7);
    // No second drag or menu while the move waited.
    QVERIFY(!enabledWhileMoving);
    QVERIFY(control.ResourceTree()->isEnabled());
}

void tst_ResourceTree::screenshot()
{
    QVResourceTree& control = Tree(2, true);
    // At 15 twips to the pixel this makes a square of 267 pixels.
    control.resize(TwipsToPixels(4005), TwipsToPixels(4005));
    // Gives the picture three kinds of box: 2, 3 and 4 checked, Hall's disabled and the rest
    // clear.
    emit control.ResourceTree()->NodeClicked(2, 1);
    control.ResourceTree()->SetCheckBoxEnabled(6, false);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    QVERIFY(SaveScreen(control, QStringLiteral("QVResourceTree")));
}

QTEST_MAIN(tst_ResourceTree)
#include "tst_resourcetree.moc"
