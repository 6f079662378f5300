// The Users tab's list built from the real server: 1,000 users of the demo organisation, the
// request, the 27 columns of each row, the three check-lists and the first row's ticks.

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "QVReportList.h"
#include "frmQVAdmin.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace
{

// Fills the demo organisation up to `users` users, straight in the server's database.
bool SeedUsers(const QString& databasePath, int users)
{
    const QString name = QStringLiteral("admin-bench-seed");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT organization_sys, password_hash FROM users "
                                  "ORDER BY user_sys LIMIT 1"));
            q.next();
            const QVariant org = q.value(0);
            const QVariant hash = q.value(1);
            // The users the list shows: enabled staff of the organisation.
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM users WHERE organization_sys = ? AND "
                                     "guest = 0 AND current_value = 1"));
            q.addBindValue(org);
            q.exec();
            q.next();
            db.transaction();
            QSqlQuery contact(db);
            contact.prepare(QStringLiteral(
                "INSERT INTO contacts (organization_sys, first_name, last_name, ext, date_added) "
                "VALUES (?, ?, ?, ?, '2024-01-01 00:00:00') RETURNING contact_sys"));
            QSqlQuery user(db);
            user.prepare(QStringLiteral(
                "INSERT INTO users (contact_sys, organization_sys, user_name, user_name_key, "
                "password_hash, date_added) VALUES (?, ?, ?, ?, ?, '2024-01-01 00:00:00')"));
            ok = true;
            for (int count = q.value(0).toInt(); ok && count < users; ++count) {
                contact.addBindValue(org);
                contact.addBindValue(QStringLiteral("Person%1").arg(count));
                contact.addBindValue(QStringLiteral("Staff%1").arg(count % 97));
                contact.addBindValue(QString::number(1000 + count));
                ok = contact.exec() && contact.next();
                const QVariant contactSys = contact.value(0);
                contact.finish();
                user.addBindValue(contactSys);
                user.addBindValue(org);
                user.addBindValue(QStringLiteral("bench%1").arg(count));
                user.addBindValue(QStringLiteral("bench%1").arg(count));
                user.addBindValue(hash);
                ok = ok && user.exec();
            }
            ok = ok && db.commit();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void BM_BuildUserTab(benchmark::State& state)
{
    ClientAgainstServer client;
    if (!client.Start() || !SeedUsers(client.Server().DatabasePath(), int(state.range(0))) ||
        !client.SignIn(QStringLiteral("admin"))) {
        state.SkipWithError("no server, no seed or no sign-in");
        return;
    }
    frmQVAdmin& admin = frmQVAdmin::Form();
    admin.show();
    for (auto _ : state) {
        qint32 all = 0;
        admin.BuildUserTab(QString(), all);
        benchmark::DoNotOptimize(admin.lsvUsers->RowCount());
    }
    state.counters["rows"] = admin.lsvUsers->RowCount();
    state.counters["columns"] = admin.lsvUsers->columnCount();
    delete &admin;
    client.SignOut();
}
BENCHMARK(BM_BuildUserTab)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
