// The resource tree's build from its cached list of 1,000 records listed children first, the
// worst order for its passes; and the My Customers list built from the real server with 10,000
// customers in the demo organisation.

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "CpuControl.h"
#include "QVResourceTree.h"
#include "ctTree.h"
#include "frmQVAdmin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace
{

// `types` resource types in chains `depth` deep, each with resources up to `nodes` records in
// all; listed deepest first, so each pass places only one more level.
std::shared_ptr<QVCollection<QVResource>> ChildrenFirst(int nodes, int types, int depth)
{
    QList<std::shared_ptr<QVResource>> records;
    for (int type = 1; type <= types; ++type) {
        auto record = std::make_shared<QVResource>();
        record->ResourceType = 1;
        record->ResourceTypeSys = type;
        record->ParentResourceTypeSys = (type - 1) % depth == 0 ? 0 : type - 1;
        record->ResourceName = QStringLiteral("Type %1").arg(type);
        records << record;
    }
    for (int resource = 1; resource <= nodes - types; ++resource) {
        auto record = std::make_shared<QVResource>();
        record->ResourceSys = resource;
        record->ResourceTypeSys = 1 + (resource % types);
        record->ResourceName = QStringLiteral("Resource %1").arg(resource);
        record->ModelNumber = QStringLiteral("M-%1").arg(resource);
        records << record;
    }
    // Deepest first: resources, then the types from the bottom of each chain up.
    std::reverse(records.begin(), records.end());
    auto list = std::make_shared<QVCollection<QVResource>>();
    for (const auto& record : std::as_const(records))
        list->Add(record, record->Key());
    return list;
}

void BM_BuildResourceTree(benchmark::State& state)
{
    QVResourceTree tree;
    tree.resize(650, 350);
    tree.ResourceTreeType = int(state.range(1));
    tree.colResources = ChildrenFirst(1000, 100, int(state.range(0)));
    tree.show();
    for (auto _ : state) {
        tree.BuildResourceTree(true);
        QApplication::processEvents(); // the first paint of the rebuilt tree
        benchmark::DoNotOptimize(tree.ResourceTree()->NodeCount());
    }
    state.counters["nodes"] = tree.ResourceTree()->NodeCount();
    state.counters["control_us"] = ControlMicroseconds();
}
// Chains of 10 and of 100 types (100 passes), in administration and in calendar mode.
BENCHMARK(BM_BuildResourceTree)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({10, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Adds customers to the demo organisation up to `customers`, straight in the server's database.
bool SeedCustomers(const QString& databasePath, int customers)
{
    const QString name = QStringLiteral("resourcetree-bench-seed");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT organization_sys FROM users ORDER BY user_sys LIMIT 1"));
            q.next();
            const QVariant org = q.value(0);
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE organization_sys = ? AND "
                                     "current_value = 1"));
            q.addBindValue(org);
            q.exec();
            q.next();
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO accounts (organization_sys, account_name, "
                                          "city) VALUES (?, ?, 'Portsmouth')"));
            ok = true;
            for (int count = q.value(0).toInt(); ok && count < customers; ++count) {
                insert.addBindValue(org);
                insert.addBindValue(
                    QStringLiteral("Customer %1 Ltd").arg(count, 5, 10, QChar('0')));
                ok = insert.exec();
            }
            ok = ok && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void BM_BuildCustomerList(benchmark::State& state)
{
    ClientAgainstServer client;
    if (!client.Start()) {
        state.SkipWithError("no server");
        return;
    }
    if (!SeedCustomers(client.Server().DatabasePath(), int(state.range(0)))) {
        state.SkipWithError("customers not seeded");
        return;
    }
    QElapsedTimer signIn;
    signIn.start();
    const bool signedIn = client.SignIn(QStringLiteral("admin"), 120000);
    state.counters["signInMs"] = double(signIn.elapsed());
    if (!signedIn) {
        state.SkipWithError("no sign-in");
        return;
    }
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.show();
    for (auto _ : state) {
        admin.BuildCustomerList(QString());
        QApplication::processEvents();
        benchmark::DoNotOptimize(admin.lstMyCustomers->count());
    }
    state.counters["rows"] = admin.lstMyCustomers->count();
    state.counters["control_us"] = ControlMicroseconds();
    delete &admin;
    client.SignOut();
}
BENCHMARK(BM_BuildCustomerList)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
