#include "MenuKey.h"
#include "ctTree.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

namespace
{

// A list as the contact picker gets it: a group row, then its members.
struct Row {
    bool group;
    int key; // GroupSys of a group, ContactSys of a member
    QString name;
};

const QList<Row> kList = {
    {true, 7, QStringLiteral("Sales")},   {false, 12, QStringLiteral("Able")},
    {false, 14, QStringLiteral("Baker")}, {true, 9, QStringLiteral("Empty")},
    {true, 0, QStringLiteral("Friends")}, {false, 14, QStringLiteral("Baker")},
};

// Fills a tree as the picker does: four columns, a check box in column 2, a group node made
// current before its members, a group without members removed again.
void Fill(ctTree& tree, const QList<Row>& rows)
{
    tree.Clear();
    tree.ClearColumns();
    tree.SetCellSeparator(QStringLiteral(";"));
    tree.AddColumn(QString(), 14);
    tree.SetColumnCheckBox(tree.AddColumn(QStringLiteral("Select"), 50), true);
    tree.AddColumn(QStringLiteral(" Group / Last Name"), 150);
    tree.AddColumn(QStringLiteral(" First Name"), 125);
    int group = -1;
    int groupKey = 0;
    int members = 0;
    for (const Row& row : rows) {
        if (row.group) {
            if (group >= 0 && members == 0)
                tree.RemoveNode(group);
            group = tree.AddNode(QStringLiteral(";;  ") + row.name, 0, 1);
            tree.SetItemData(group, row.key);
            tree.SetDataText(group, QStringLiteral("0|%1|0").arg(row.key));
            tree.SetParentFlag(group, true);
            tree.SetCurrentNode(group);
            groupKey = row.key;
            members = 0;
            continue;
        }
        const int node = tree.AddNode(QStringLiteral(";;       ") + row.name + u';', 2, 2);
        tree.SetItemData(node, -1);
        tree.SetDataText(node, QStringLiteral("P%1G%2|%2|%1").arg(row.key).arg(groupKey));
        ++members;
    }
    if (group >= 0 && members == 0)
        tree.RemoveNode(group);
}

QStringList DataTexts(const ctTree& tree)
{
    QStringList texts;
    for (int node = 0; node < tree.NodeCount(); ++node)
        texts << QStringLiteral("%1:%2").arg(tree.Parent(node)).arg(tree.DataText(node));
    return texts;
}

// The centre of a node's cell, in the tree's viewport.
QPoint CellCentre(const ctTree& tree, int node, int column)
{
    QTreeWidget* view = tree.View();
    QTreeWidgetItemIterator it(view);
    for (int seen = 0; *it && seen < node; ++seen)
        ++it;
    return {view->header()->sectionViewportPosition(column - 1) +
                view->header()->sectionSize(column - 1) / 2,
            view->visualItemRect(*it).center().y()};
}

// The luminance contrast of two colours (1 for the same, 21 for black on white).
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the colour of a cell's corner and any pixel of its text.
double TextContrast(const ctTree& tree, int node, int column)
{
    QTreeWidget* view = tree.View();
    QTreeWidgetItemIterator it(view);
    for (int seen = 0; *it && seen < node; ++seen)
        ++it;
    const QRect row = view->visualItemRect(*it);
    const QRect cell(view->header()->sectionViewportPosition(column - 1), row.top(),
                     view->header()->sectionSize(column - 1), row.height());
    const QImage picture = view->viewport()->grab(cell).toImage();
    const QColor back = picture.pixelColor(picture.width() - 2, 1);
    double best = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            best = std::max(best, Contrast(back, picture.pixelColor(x, y)));
    return best;
}

} // namespace

class ctTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void nodesAreNumberedAcrossLevelsInDisplayOrder();
    void cellsItemDataAndDataText();
    void checkStatesArePerNodeAndColumn();
    void twoTreesFromOneListNumberTheirNodesAlike();
    void aClickChangesATickOnlyThroughTheHost();
    void redrawSwitch();
    void lookupAndWalkAfterInsertsAndRemovals();
    void switchedOffBoxesTitleAndDropTarget();
    void theMenuKeyAsksTheCurrentNodesMenuUnderIt();
    void disabledNamesStayReadableOnTheirBackColours();
};

void ctTreeTest::nodesAreNumberedAcrossLevelsInDisplayOrder()
{
    ctTree tree;
    tree.AddColumn(QStringLiteral("Name"), 100);
    QCOMPARE(tree.AddNode(QStringLiteral("A"), 0, 1), 0);
    tree.SetCurrentNode(0);
    QCOMPARE(tree.AddNode(QStringLiteral("a1"), 2, 2), 1);
    QCOMPARE(tree.AddNode(QStringLiteral("a2"), 2, 2), 2);
    QCOMPARE(tree.AddNode(QStringLiteral("B"), 0, 1), 3);
    // A is still the current node: the new member goes under A, after its members, and B
    // moves down.
    QCOMPARE(tree.AddNode(QStringLiteral("a3"), 2, 2), 3);
    QCOMPARE(tree.CellText(4, 1), QStringLiteral("B"));
    tree.SetCurrentNode(4);
    QCOMPARE(tree.AddNode(QStringLiteral("b1"), 2, 2), 5);
    QCOMPARE(tree.AddNode(QStringLiteral("b1x"), 0, 3), 6);
    QCOMPARE(tree.AddNode(QStringLiteral("orphan"), 0, 5), -1);
    QCOMPARE(tree.AddNode(QStringLiteral("none"), 0, 0), -1);

    QCOMPARE(tree.NodeCount(), 7);
    const QList<int> parents = {-1, 0, 0, 0, -1, 4, 5};
    for (int node = 0; node < tree.NodeCount(); ++node)
        QCOMPARE(tree.Parent(node), parents.at(node));
    QCOMPARE(tree.Parent(-1), -1);
    QCOMPARE(tree.Parent(7), -1);
    QCOMPARE(tree.Level(6), 3);
    QCOMPARE(tree.Kind(1), 2);

    // Removing A takes its members; B's nodes move up.
    tree.RemoveNode(0);
    QCOMPARE(tree.NodeCount(), 3);
    QCOMPARE(tree.CellText(0, 1), QStringLiteral("B"));
    QCOMPARE(tree.Parent(2), 1);
    tree.Clear();
    QCOMPARE(tree.NodeCount(), 0);
    QCOMPARE(tree.CurrentNode(), -1);
}

void ctTreeTest::cellsItemDataAndDataText()
{
    ctTree tree;
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(tree.AddColumn(QStringLiteral("C%1").arg(column), 40), column);
    tree.SetCellSeparator(QStringLiteral(";"));
    const int node = tree.AddNode(QStringLiteral(";;  Sales"), 0, 1);
    QCOMPARE(tree.CellText(node, 1), QString());
    QCOMPARE(tree.CellText(node, 3), QStringLiteral("  Sales"));
    tree.SetCellSeparator(QStringLiteral("|"));
    const int other = tree.AddNode(QStringLiteral("x;y|z"), 0, 1);
    QCOMPARE(tree.CellText(other, 1), QStringLiteral("x;y"));
    QCOMPARE(tree.CellText(other, 2), QStringLiteral("z"));

    tree.SetItemData(node, 7);
    tree.SetItemData(other, -1);
    tree.SetDataText(other, QStringLiteral("P12G7|7|12"));
    QCOMPARE(tree.ItemData(node), 7);
    QCOMPARE(tree.DataText(other), QStringLiteral("P12G7|7|12"));
    QCOMPARE(tree.FindItemData(-1), other);
    QCOMPARE(tree.FindItemData(0), -1);
    tree.SetItemData(other, 7);
    QCOMPARE(tree.FindItemData(7), node); // the first of two

    tree.SetBackColor(node, QColor(0xFF, 0xFF, 0xC0));
    QCOMPARE(tree.BackColor(node), QColor(0xFF, 0xFF, 0xC0));
    tree.SetParentFlag(node, true);
    tree.SetStyle(node, 2);
    tree.SetNodeEnabled(other, false);
    QVERIFY(tree.ParentFlag(node) && !tree.ParentFlag(other));
    QCOMPARE(tree.Style(node), 2);
    QVERIFY(tree.NodeEnabled(node) && !tree.NodeEnabled(other));
}

void ctTreeTest::checkStatesArePerNodeAndColumn()
{
    ctTree tree;
    tree.AddColumn(QString(), 10);
    tree.AddColumn(QStringLiteral("Select"), 10);
    tree.SetColumnCheckBox(2, true);
    tree.AddNode(QStringLiteral("a"), 0, 1);
    tree.AddNode(QStringLiteral("b"), 0, 1);
    tree.SetCheck(0, 2, 1);
    tree.SetCheck(1, 1, 1);
    QCOMPARE(tree.Check(0, 2), 1);
    QCOMPARE(tree.Check(0, 1), 0);
    QCOMPARE(tree.Check(1, 1), 1); // kept in a column without boxes too
    QCOMPARE(tree.Check(1, 2), 0);
    // Only the box column shows a box.
    QTreeWidgetItem* first = tree.View()->topLevelItem(0);
    QCOMPARE(first->data(1, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!first->data(0, Qt::CheckStateRole).isValid());
    tree.SetCheck(0, 2, 0);
    QCOMPARE(first->data(1, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // No such node or column: nothing, and nothing read.
    tree.SetCheck(5, 2, 1);
    tree.SetCheck(0, 3, 1);
    QCOMPARE(tree.Check(5, 2), 0);
    QCOMPARE(tree.Check(0, 3), 0);
}

void ctTreeTest::twoTreesFromOneListNumberTheirNodesAlike()
{
    ctTree first;
    ctTree second;
    Fill(first, kList);
    Fill(second, kList);
    Fill(second, kList); // a second fill of the same tree starts afresh
    const QStringList expected = {QStringLiteral("-1:0|7|0"), QStringLiteral("0:P12G7|7|12"),
                                  QStringLiteral("0:P14G7|7|14"), QStringLiteral("-1:0|0|0"),
                                  QStringLiteral("3:P14G0|0|14")};
    QCOMPARE(DataTexts(first), expected);
    QCOMPARE(DataTexts(second), expected);
    QCOMPARE(first.FindItemData(0), 3);
    QCOMPARE(second.CellText(2, 3), QStringLiteral("       Baker"));
    QCOMPARE(second.CellText(2, 4), QString());
}

void ctTreeTest::aClickChangesATickOnlyThroughTheHost()
{
    ctTree tree;
    Fill(tree, kList);
    tree.resize(400, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.View()->expandAll();
    QSignalSpy boxes(&tree, &ctTree::CheckBoxClicked);
    QSignalSpy clicks(&tree, &ctTree::NodeClicked);
    QWidget* viewport = tree.View()->viewport();

    // Without a host's rules a click on the box changes nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(tree, 1, 2));
    QCOMPARE(tree.Check(1, 2), 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first(), (QVariantList{1, 2, false}));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.first(), (QVariantList{1, 2}));

    // A host that toggles on the node click: each click changes the tick exactly once.
    connect(&tree, &ctTree::NodeClicked, &tree, [&tree](int node, int column) {
        if (column == 2)
            tree.SetCheck(node, 2, tree.Check(node, 2) ? 0 : 1);
    });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(tree, 1, 2));
    QCOMPARE(tree.Check(1, 2), 1);
    QCOMPARE(boxes.last(), (QVariantList{1, 2, false}));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(tree, 1, 2));
    QCOMPARE(tree.Check(1, 2), 0);
    QCOMPARE(boxes.last(), (QVariantList{1, 2, true}));
    // Space on the current node is a click on its box, whatever cell is current: the host's
    // rules tick it, the view's own toggle never runs; with a modifier it does nothing.
    tree.SetCurrentNode(1);
    QTest::keyClick(tree.View(), Qt::Key_Space);
    QCOMPARE(tree.Check(1, 2), 1);
    QCOMPARE(boxes.last(), (QVariantList{1, 2, false}));
    QCOMPARE(clicks.last(), (QVariantList{1, 2}));
    tree.View()->setCurrentItem(tree.View()->currentItem(), 2);
    QTest::keyClick(tree.View(), Qt::Key_Space);
    QCOMPARE(tree.Check(1, 2), 0);
    QTest::keyClick(tree.View(), Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(tree.Check(1, 2), 0);
    QCOMPARE(boxes.size(), 5);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, CellCentre(tree, 4, 3));
    QCOMPARE(clicks.last(), (QVariantList{4, 3}));
    QCOMPARE(boxes.size(), 5);
}

void ctTreeTest::redrawSwitch()
{
    ctTree tree;
    QSignalSpy entered(&tree, &ctTree::MouseEntered);
    tree.SetRedraw(false);
    QVERIFY(!tree.Redraw());
    QVERIFY(!tree.View()->updatesEnabled());
    tree.SetRedraw(true);
    QVERIFY(tree.View()->updatesEnabled());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tree.View()->viewport(), &enter);
    QCOMPARE(entered.size(), 1);
}

void ctTreeTest::lookupAndWalkAfterInsertsAndRemovals()
{
    ctTree tree;
    tree.AddColumn(QString(), 100);
    // A child added under an earlier parent goes after that parent's children: later nodes
    // move down, and the look-up follows them.
    const int a = tree.AddChildNode(-1, QStringLiteral("A"), 0);
    const int b = tree.AddChildNode(-1, QStringLiteral("B"), 0);
    tree.SetItemData(a, -1);
    tree.SetItemData(b, -2);
    tree.SetItemData(tree.AddChildNode(b, QStringLiteral("B1"), 0), 20);
    tree.SetItemData(tree.AddChildNode(a, QStringLiteral("A1"), 0), 10);
    tree.SetItemData(tree.AddChildNode(a, QStringLiteral("A2"), 0), 20); // a second 20
    QStringList names;
    for (int node = 0; node < tree.NodeCount(); ++node)
        names << tree.CellText(node, 1);
    QCOMPARE(names, (QStringList{"A", "A1", "A2", "B", "B1"}));
    QCOMPARE(tree.FindItemData(-2), 3);
    QCOMPARE(tree.FindItemData(20), 2); // the first in display order
    QCOMPARE(tree.FirstChild(0), 1);
    QCOMPARE(tree.NextSibling(1), 2);
    QCOMPARE(tree.NextSibling(2), -1);
    QCOMPARE(tree.NextSibling(0), 3);
    QCOMPARE(tree.FirstChild(4), -1);
    QCOMPARE(tree.ChildCount(0), 2);
    QCOMPARE(tree.AddChildNode(9, QStringLiteral("none"), 0), -1);
    // Removing a subtree takes its item data out of the look-up.
    tree.RemoveNode(0);
    QCOMPARE(tree.NodeCount(), 2);
    QCOMPARE(tree.FindItemData(10), -1);
    QCOMPARE(tree.FindItemData(20), 1);
    QCOMPARE(tree.FindItemData(-2), 0);
    tree.SetItemData(1, 30);
    QCOMPARE(tree.FindItemData(20), -1);
    QCOMPARE(tree.FindItemData(30), 1);
    tree.Clear();
    QCOMPARE(tree.FindItemData(30), -1);
}

void ctTreeTest::switchedOffBoxesTitleAndDropTarget()
{
    ctTree tree;
    tree.resize(300, 200);
    tree.SetColumnCheckBox(tree.AddColumn(QString(), 200), true);
    for (const char* name : {"A", "B", "C"})
        tree.AddChildNode(-1, QString::fromLatin1(name), 0);
    QTreeWidget* view = tree.View();
    const auto box = [&](int node) {
        return view->topLevelItem(node)->data(0, Qt::CheckStateRole);
    };
    QVERIFY(box(1).isValid());
    tree.SetCheckBoxEnabled(1, false);
    QVERIFY(!tree.CheckBoxEnabled(1));
    QVERIFY(!box(1).isValid());
    tree.SetCheck(1, 1, 1);
    QCOMPARE(tree.Check(1, 1), 1); // kept, though not shown

    QVERIFY(!tree.TitleVisible());
    tree.ShowTitle(true);
    tree.SetTitle(QStringLiteral("Title"));
    QVERIFY(tree.TitleVisible());
    QCOMPARE(tree.Title(), QStringLiteral("Title"));

    tree.SetDragEnabled(true);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const int y =
        view->viewport()->mapTo(&tree, view->visualItemRect(view->topLevelItem(2)).center()).y();
    QCOMPARE(tree.DragFeedback(y, ctTree::DragOverNode), 2);
    QCOMPARE(view->topLevelItem(2)->data(0, Qt::BackgroundRole).value<QBrush>(),
             tree.palette().highlight());
    QCOMPARE(tree.DragFeedback(y, ctTree::DragLeave), -1);
    QCOMPARE(tree.DragFeedback(tree.height() - 2, ctTree::DragOverNode), -1);
    QCOMPARE(tree.DropFeedback(y), 2);
    QVERIFY(!view->topLevelItem(2)->data(0, Qt::BackgroundRole).isValid());
}

// The right button asks the menu of the node under the pointer, there; the menu key that of the
// current node, under it, wherever the pointer is; with no current node, at the tree's corner.
void ctTreeTest::theMenuKeyAsksTheCurrentNodesMenuUnderIt()
{
    ctTree tree;
    Fill(tree, kList);
    tree.resize(400, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.View()->expandAll();
    QSignalSpy menus(&tree, &ctTree::RightClicked);
    QTreeWidget* view = tree.View();
    QWidget* viewport = view->viewport();

    const QPoint pressed = CellCentre(tree, 2, 3);
    QTest::mousePress(viewport, Qt::RightButton, {}, pressed);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, pressed);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.last(), QVariantList{2});
    QCOMPARE(tree.MenuPosition(), viewport->mapToGlobal(pressed));

    tree.SetCurrentNode(1);
    PressMenuKey(*view);
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.last(), QVariantList{1});
    QCOMPARE(tree.MenuPosition(), BelowRow(*view, view->currentIndex()));

    tree.SetCurrentNode(-1);
    PressMenuKey(*view);
    QCOMPARE(menus.last(), QVariantList{-1});
    QCOMPARE(tree.MenuPosition(), viewport->mapToGlobal(QPoint(0, 0)));
}

// A disabled tree, or a disabled node, keeps its names readable on the rows' own colours (the
// picker's grey group rows, its yellow and white member rows), as an enabled one does.
void ctTreeTest::disabledNamesStayReadableOnTheirBackColours()
{
    ctTree tree;
    Fill(tree, kList);
    const QList<QColor> backs = {QColor(0xC0, 0xC0, 0xC0), QColor(0xFF, 0xFF, 0xC0), Qt::white};
    const QList<int> rows = {0, 1, 2};
    for (int i = 0; i < rows.size(); ++i)
        tree.SetBackColor(rows.at(i), backs.at(i));
    tree.resize(400, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.View()->expandAll();
    tree.SetCurrentNode(-1);
    tree.View()->clearSelection();

    const auto readable = [&](const char* state) {
        for (int node : rows) {
            const double contrast = TextContrast(tree, node, 3);
            if (contrast < 3.0) {
                qWarning("%s: node %d has a contrast of %.2f", state, node, contrast);
                return false;
            }
        }
        return true;
    };
    QVERIFY(readable("enabled"));
    tree.setEnabled(false);
    QVERIFY(readable("tree disabled"));
    tree.setEnabled(true);
    for (int node : rows)
        tree.SetNodeEnabled(node, false);
    QVERIFY(readable("nodes disabled"));
}

QTEST_MAIN(ctTreeTest)
#include "tst_ctTree.moc"
