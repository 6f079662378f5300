// The tree control as the contact picker drives it: building 2,000 contact nodes in 100 groups,
// and ticking a group of 100 members whose copies under other groups are kept in step.
#include "CpuControl.h"
#include "ctTree.h"

#include <QApplication>
#include <QStringView>
#include <benchmark/benchmark.h>

namespace
{

// Fewer contacts than nodes, so they repeat: 2,000 nodes over 400 contacts puts each contact on
// five nodes.
constexpr int kContacts = 400;

// Group g's members: group 0 has 100, the others share the rest of 2,000 contact nodes; every
// contact is listed under several groups.
QList<QList<int>> Groups(int groups, int nodes, int firstGroupSize)
{
    // Contacts are dealt in turn, wrapping at 400. With a first group of 100, contact 0 lands in
    // groups 0, 4, 8, 12 and 16. The remainder is spread over groups - 1, so at least two groups
    // are needed when nodes exceed the first group's size.
    QList<QList<int>> members(groups);
    int next = 0;
    for (int k = 0; k < firstGroupSize; ++k)
        members[0].append(next++ % kContacts);
    for (int n = firstGroupSize; n < nodes; ++n)
        members[1 + (n - firstGroupSize) % (groups - 1)].append(next++ % kContacts);
    return members;
}

// Clears rows and columns first, so it can run again on the same tree. It leaves redrawing off;
// the caller turns it back on.
void Build(ctTree& tree, const QList<QList<int>>& groups)
{
    tree.SetRedraw(false);
    tree.Clear();
    tree.ClearColumns();
    tree.SetCellSeparator(QStringLiteral(";"));
    tree.AddColumn(QString(), 14);
    tree.SetColumnCheckBox(tree.AddColumn(QStringLiteral("Select"), 50), true);
    tree.AddColumn(QStringLiteral(" Group / Last Name"), 150);
    tree.AddColumn(QStringLiteral(" First Name"), 125);
    for (int g = 0; g < groups.size(); ++g) {
        // The two leading separators leave the first two columns empty and put the text in the
        // third.
        const int group = tree.AddNode(QStringLiteral(";;  Group %1").arg(g), 0, 1);
        tree.SetItemData(group, g);
        tree.SetDataText(group, QStringLiteral("0|%1|0").arg(g));
        tree.SetStyle(group, 2);
        tree.SetBackColor(group, QColor(0xC0, 0xC0, 0xC0));
        tree.SetParentFlag(group, true);
        tree.SetCurrentNode(group);
        int shown = 0;
        for (int contact : groups.at(g)) {
            const int node =
                tree.AddNode(QStringLiteral(";;       Last%1;  First%1").arg(contact), 2, 2);
            // Members carry -1 and groups their own number, which is how AllOccurrences tells them
            // apart and why the search for 0 below finds the first group. The data text of contact
            // 5 in group 0 is "P5G0|0|5", its third field being the contact.
            tree.SetItemData(node, -1);
            tree.SetDataText(node, QStringLiteral("P%1G%2|%2|%1").arg(contact).arg(g));
            tree.SetBackColor(node, shown++ % 2 == 0 ? QColor(0xFF, 0xFF, 0xC0) : Qt::white);
        }
    }
    tree.SetExpanded(tree.FindItemData(0), true);
    tree.SetCurrentNode(0);
}

// Returns a view into dataText, valid only while that string lives; GroupTick therefore copies it
// before passing it on. Fewer than two bars give an empty view.
QStringView Field3(const QString& dataText)
{
    const qsizetype first = dataText.indexOf(u'|');
    const qsizetype second = dataText.indexOf(u'|', first + 1);
    if (first < 0 || second < 0)
        return {};
    const qsizetype end = dataText.indexOf(u'|', second + 1);
    return QStringView(dataText).mid(second + 1, end < 0 ? -1 : end - second - 1);
}

// Every copy of the contact ticked or unticked, and on untick its group node too.
void AllOccurrences(ctTree& tree, const QString& contact, int state)
{
    for (int node = 0; node < tree.NodeCount(); ++node) {
        // The -1 test is needed: a group's data text, such as "0|3|0", also has 0 as third field
        // and would pass for contact 0.
        if (tree.ItemData(node) != -1 || Field3(tree.DataText(node)) != contact)
            continue;
        tree.SetCheck(node, 2, state);
        if (state == 0)
            tree.SetCheck(tree.Parent(node), 2, 0);
    }
}

// Relies on members following their group directly, stopping at the first node with another
// parent. Each member triggers a scan of the whole tree: 100 members over 2,100 nodes make 210,000
// visits.
void GroupTick(ctTree& tree, int group, int state)
{
    tree.SetCheck(group, 2, state);
    for (int node = group + 1; node < tree.NodeCount() && tree.Parent(node) == group; ++node) {
        tree.SetCheck(node, 2, state);
        AllOccurrences(tree, Field3(tree.DataText(node)).toString(), state);
    }
}

void BM_BuildContactTree(benchmark::State& state)
{
    // A first group of 20 makes all 100 groups equal, as the other 1,980 nodes spread over 99.
    const QList<QList<int>> groups = Groups(100, 2000, 20);
    ctTree tree;
    tree.resize(460, 340);
    tree.show();
    for (auto _ : state) {
        Build(tree, groups);
        tree.SetRedraw(true);
        QApplication::processEvents();
    }
    state.counters["nodes"] = tree.NodeCount();
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_BuildContactTree)->Unit(benchmark::kMillisecond);

void BM_TickGroupOf100(benchmark::State& state)
{
    ctTree tree;
    tree.resize(460, 340);
    tree.show();
    Build(tree, Groups(100, 2000, 100));
    tree.SetRedraw(true);
    QApplication::processEvents();
    int tick = 1;
    for (auto _ : state) {
        GroupTick(tree, 0, tick);
        QApplication::processEvents();
        // Alternates tick and untick so that every iteration changes the tree; the figure is a
        // mean of both.
        tick = 1 - tick;
    }
    state.counters["nodes"] = tree.NodeCount();
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_TickGroupOf100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept, so the run can be watched on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
