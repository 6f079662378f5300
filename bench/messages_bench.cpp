// The messages windows at size: the notes grid filled with 1,000 notes, and the contact tree
// built with 2,000 contact nodes in 100 groups and a group of 100 members ticked through its
// rules, copies under other groups kept in step.
#include "CpuControl.h"
#include "QVContactSelectionTree.h"
#include "QVNotes.h"
#include "SpreadGrid.h"
#include "ctTree.h"
#include "frmQVReadNotes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kGroups = 100;
constexpr int kNodes = 2000;
constexpr int kFirstGroup = 100;
constexpr int kContacts = 400;

// Group 0 has 100 members, the others share the rest; every contact is listed several times.
std::shared_ptr<QVCollection<QVContact>> ContactList()
{
    auto list = std::make_shared<QVCollection<QVContact>>();
    int next = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_shared<QVContact>();
        group->Group = 1;
        group->GroupSys = g;
        group->ContactSys = 0;
        group->GroupName = QStringLiteral("Group %1").arg(g);
        list->Add(group, group->Key());
        const int members = g == 0 ? kFirstGroup
                                   : (kNodes - kFirstGroup) / (kGroups - 1) +
                                         (g <= (kNodes - kFirstGroup) % (kGroups - 1));
        for (int m = 0; m < members; ++m) {
            auto contact = std::make_shared<QVContact>();
            contact->GroupSys = g;
            contact->ContactSys = 1 + (next++ % kContacts);
            contact->FirstName = QStringLiteral("First%1").arg(contact->ContactSys);
            contact->LastName = QStringLiteral("Last%1").arg(contact->ContactSys);
            contact->ChatStatus = true;
            list->Add(contact, contact->Key());
        }
    }
    return list;
}

void BM_NotesGridFill(benchmark::State& state)
{
    QList<QVNotes> notes;
    for (int n = 1; n <= 1000; ++n) {
        QVNotes note;
        note.NoteSys = QString::number(n);
        note.DateAdded = QStringLiteral("2026-04-24 09:15:00");
        note.LeftByName = QStringLiteral("Cy Dunn");
        note.LeftBySys = QStringLiteral("31");
        note.MessageText = QStringLiteral("Note number %1 about the quarterly review").arg(n);
        note.DateRead = n % 3 == 0 ? QString() : QStringLiteral("2026-04-24 10:00:00");
        note.EventRequest = n % 5 == 0 ? 1 : 0;
        note.EventStatus = qint16(n % 3);
        notes.append(note);
    }
    frmQVReadNotes window;
    for (auto _ : state) {
        window.gridNotes->SetMaxRows(0);
        window.gridNotes->SetMaxCols(5);
        qint32 row = 0;
        for (const QVNotes& note : notes) {
            ++row;
            window.AddNoteRow(note, row);
        }
        benchmark::DoNotOptimize(window.gridNotes->MaxRows());
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_NotesGridFill)->Unit(benchmark::kMillisecond);

void BM_ContactTreeBuild(benchmark::State& state)
{
    QVContactSelectionTree tree;
    tree.colContacts = ContactList();
    for (auto _ : state) {
        tree.BuildContactTree();
        benchmark::DoNotOptimize(tree.ContactTree()->NodeCount());
    }
    state.counters["nodes"] = tree.ContactTree()->NodeCount();
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ContactTreeBuild)->Unit(benchmark::kMillisecond);

// Each iteration ticks group 0 (or unticks it, every other time) by a click.
void BM_GroupTick(benchmark::State& state)
{
    QVContactSelectionTree tree;
    tree.colContacts = ContactList();
    tree.BuildContactTree();
    ctTree& inner = *tree.ContactTree();
    for (auto _ : state) {
        emit inner.NodeClicked(0, 2);
        benchmark::DoNotOptimize(inner.Check(1, 2));
    }
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_GroupTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
