// One refresh of the resource wizard's advanced page (four availability checks, the marks of
// the resource tree, the day's conflicting events) against the real server on SQLite, with the
// demo organisation grown to 200 resources and 10,000 events.

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "CpuControl.h"
#include "QVResourceTree.h"
#include "RegionalDateTime.h"
#include "ctDays.h"
#include "ctTree.h"
#include "frmQVResourceWizard.h"
#include "modQVRegistry.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace
{

const QDate kDay = QDate::currentDate().addDays(30);

// Resources up to `resources` under one new type, and `events` events from 60 days before to
// 300 days after kDay, each booking two of them; the first three resources are busy on kDay.
bool Seed(const QString& databasePath, int resources, int events, QList<qint32>& booked)
{
    const QString name = QStringLiteral("wizard-bench-seed");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT organization_sys, contact_sys FROM users WHERE "
                                  "user_name = 'anna.becker'"));
            q.next();
            const QVariant org = q.value(0);
            const QVariant contact = q.value(1);
            db.transaction();
            ok = org.isValid() &&
                 q.exec(QStringLiteral("INSERT INTO resource_types (organization_sys, name) VALUES "
                                       "(%1, 'Bench Rooms')")
                            .arg(org.toInt()));
            const int type = q.lastInsertId().toInt();
            QList<qint32> keys;
            q.exec(QStringLiteral("SELECT COUNT(*) FROM resources WHERE organization_sys = %1")
                       .arg(org.toInt()));
            q.next();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO resources (organization_sys, "
                                          "resource_type_sys, name) VALUES (?, ?, ?)"));
            for (int count = q.value(0).toInt(); ok && count < resources; ++count) {
                insert.addBindValue(org);
                insert.addBindValue(type);
                insert.addBindValue(QStringLiteral("Bench room %1").arg(count, 3, 10, QChar('0')));
                ok = insert.exec();
                keys << insert.lastInsertId().toInt();
            }
            QSqlQuery event(db);
            event.prepare(QStringLiteral(
                "INSERT INTO events (organization_sys, event_name, event_description, start_date, "
                "end_date, contact_sys, date_updated) VALUES (?, ?, 'Bench', ?, ?, ?, ?)"));
            QSqlQuery booking(db);
            booking.prepare(QStringLiteral("INSERT INTO event_resources (event_sys, resource_sys, "
                                           "organization_sys, position) VALUES (?, ?, ?, ?)"));
            for (int i = 0; ok && i < events && !keys.isEmpty(); ++i) {
                const QDateTime start(kDay.addDays(i % 360 - 60), QTime(7 + i % 11, (i * 15) % 60));
                event.addBindValue(org);
                event.addBindValue(QStringLiteral("Bench event %1").arg(i));
                event.addBindValue(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                event.addBindValue(
                    start.addSecs(5400).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                event.addBindValue(contact);
                event.addBindValue(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                ok = event.exec();
                const int eventSys = event.lastInsertId().toInt();
                for (int r = 0; ok && r < 2; ++r) {
                    booking.addBindValue(eventSys);
                    booking.addBindValue(keys[(i * 7 + r * 13) % keys.size()]);
                    booking.addBindValue(org);
                    booking.addBindValue(r);
                    ok = booking.exec();
                }
            }
            ok = ok && db.commit();
            booked = keys.mid(0, 3);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void BM_AdvancedPageRefresh(benchmark::State& state)
{
    ClientAgainstServer client;
    if (!client.Start()) {
        state.SkipWithError("no server");
        return;
    }
    QList<qint32> booked;
    if (!Seed(client.Server().DatabasePath(), 200, 10000, booked)) {
        state.SkipWithError("not seeded");
        return;
    }
    if (!client.SignIn(QStringLiteral("anna.becker"), 120000)) {
        state.SkipWithError("no sign-in");
        return;
    }
    modQVRegistry::SetRegistryString(modQVRegistry::HKEY_CURRENT_USER,
                                     modQVRegistry::GetRegistryPath(),
                                     QStringLiteral("ResourceSkipWelcome"), QStringLiteral("1"));
    frmQVResourceWizard& w = frmQVResourceWizard::Form();
    const QDateTime start(kDay, QTime(10, 0));
    w.LoadForm(QStringLiteral("Bench"), text::RegionalDateTimeText(start),
               text::RegionalDateTimeText(start.addSecs(3600)));
    w.cmdSkipWizard->click();
    ctTree* tree = w.ucResourceTree->ResourceTree();
    for (const qint32 resource : booked) {
        const int node = tree->FindItemData(resource);
        tree->SetCheck(node, 1, 1);
        w.ManageEventResourcesCollection(3, node, false);
    }
    for (auto _ : state) {
        w.ConfigureAvailableTimes(false);
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.ctAvailableTimes->ItemCount());
    }
    state.counters["conflicts"] = w.ctAvailableTimes->ItemCount() - 1;
    state.counters["treeNodes"] = tree->NodeCount();
    state.counters["control_us"] = ControlMicroseconds();
    delete &w;
    client.SignOut();
}
BENCHMARK(BM_AdvancedPageRefresh)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
