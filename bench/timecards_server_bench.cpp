// Time cards against the real server on SQLite, through the client's gateway: 1,000 employees
// with 14 days of status history (about six changes a working day). Storing one card per
// employee as the Create wizard sends it (one header, one detail per non-zero cell, each answer
// read), and reading each employee's history as the computation does (the status in force at the
// start, then the changes of the range).

#include "BuiltServerBench.h"
#include "ClientAgainstServer.h"
#include "CpuControl.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVUser.h"
#include "StaffSeed.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kDays = 14;
const QDate kFirstDay(2024, 6, 3); // a Monday

// Fills the demo organisation up to `employees` staff, each with the history of the two weeks:
// on working days In, Lunch, In, Meeting, In, Out; straight in the server's database.
bool SeedEmployees(const QString& databasePath, int employees)
{
    return SeedStaff(
        databasePath, employees, [](QSqlDatabase& db, const QVariant& contactSys, int count) {
            QSqlQuery entry(db);
            entry.prepare(QStringLiteral(
                "INSERT INTO status_history (contact_sys, organization_sys, status_sys, "
                "time_stamp, paid) SELECT c.contact_sys, s.organization_sys, s.status_sys, ?, "
                "s.paid FROM statuses s JOIN contacts c ON c.organization_sys = "
                "s.organization_sys WHERE c.contact_sys = ? AND s.status = ?"));
            bool ok = true;
            for (int day = 0; ok && day < kDays; ++day) {
                const QDate date = kFirstDay.addDays(day);
                if (date.dayOfWeek() > 5)
                    continue;
                const int shift = (count + day) % 30;
                const std::pair<const char*, int> changes[] = {
                    {"In", 8 * 60 + shift},       {"Lunch", 12 * 60 + shift},
                    {"In", 12 * 60 + 45 + shift}, {"Meeting", 14 * 60 + shift},
                    {"In", 15 * 60 + shift},      {"Out", 17 * 60 + 2 * shift}};
                for (const auto& [status, minute] : changes) {
                    entry.addBindValue(QDateTime(date, QTime(0, 0))
                                           .addSecs(minute * 60)
                                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    entry.addBindValue(contactSys);
                    entry.addBindValue(QString::fromLatin1(status));
                    ok = ok && entry.exec();
                }
            }
            return ok;
        });
}

QList<qint32> Employees(ClientAgainstServer& client)
{
    QList<qint32> keys;
    const QString name = QStringLiteral("timecards-bench-read");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(client.Server().DatabasePath());
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT c.contact_sys FROM contacts c JOIN users u ON "
                                  "u.contact_sys = c.contact_sys WHERE u.guest = 0 "
                                  "ORDER BY c.contact_sys"));
            while (q.next())
                keys << q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return keys;
}

qint32 PayrollType(ClientAgainstServer& client, const char* flag)
{
    return client
        .Scalar(QStringLiteral("SELECT MIN(payroll_type_sys) FROM payroll_types WHERE %1 = 1")
                    .arg(QLatin1StringView(flag)))
        .toInt();
}

// A date literal as QVDataAccess::DBInDate writes it; client and server share one zone here.
QString Literal(const QDate& date, const QTime& time = QTime(0, 0))
{
    return u'\'' + QDateTime(date, time).toString(QStringLiteral("yyyyMMdd HH:mm")) + u'\'';
}

RecordsetPtr Load(const QString& statement, qint32 estimate)
{
    QString g_strSQL = statement;
    return QVMain::DataAccess().LoadADOFromWeb(g_strSQL, estimate);
}

struct Seeded {
    ClientAgainstServer client;
    QList<qint32> employees;
    bool ok = false;
};

bool Start(Seeded& seeded, int employees)
{
    seeded.ok = seeded.client.Start() &&
                SeedEmployees(seeded.client.Server().DatabasePath(), employees) &&
                seeded.client.SignIn(QStringLiteral("admin"));
    seeded.employees = Employees(seeded.client);
    return seeded.ok;
}

// The cards of every employee: one header, then the regular hours of each working day, the
// lunch and, on two days a week, overtime, as non-zero cells of the paid-time table.
void BM_StoreTimeCards(benchmark::State& state)
{
    Seeded seeded;
    if (!Start(seeded, int(state.range(0)))) {
        state.SkipWithError("no server, no seed or no sign-in");
        return;
    }
    QVDataAccess& da = QVMain::DataAccess();
    const QString org = QString::number(QVMain::ActiveOrganization().OrganizationSys);
    const QString user = QString::number(QVMain::ActiveUser().UserSys());
    const QString regular = QString::number(PayrollType(seeded.client, "regular"));
    const QString overtime = QString::number(PayrollType(seeded.client, "overtime"));
    const QString start = Literal(kFirstDay);
    const QString end = Literal(kFirstDay.addDays(kDays - 1));
    qint64 requests = 0, failures = 0;
    for (auto _ : state) {
        for (qint32 employee : seeded.employees) {
            const RecordsetPtr header =
                Load(QStringLiteral("EXEC qv_TimeCardCreate ") + QString::number(employee) + u',' +
                         org + u',' + user + u',' + start + u',' + end +
                         QStringLiteral(",1,15,1,8,1,40,0,0,0,12,0,60,0,0"),
                     0);
            ++requests;
            const qint32 card = header && !header->Eof()
                                    ? da.DBOLong(header->Fields(QStringLiteral("TimeCardSys")))
                                    : 0;
            if (card == 0) {
                ++failures;
                continue;
            }
            const QString key = QString::number(card);
            for (int day = 0; day < kDays; ++day) {
                const QDate date = kFirstDay.addDays(day);
                if (date.dayOfWeek() > 5)
                    continue;
                const QString workDate = Literal(date);
                QStringList cells = {regular + u',' + workDate + QStringLiteral(",7.25,0"),
                                     QStringLiteral("4,") + workDate + QStringLiteral(",0.75,0")};
                if (day % 7 < 2)
                    cells << overtime + u',' + workDate + QStringLiteral(",1.5,0");
                for (const QString& cell : cells) {
                    const RecordsetPtr answer = Load(
                        QStringLiteral("EXEC qv_TimeCardDetailCreate ") + key + u',' + cell, 20);
                    ++requests;
                    if (!answer || answer->Eof() ||
                        da.DBOLong(answer->Fields(QStringLiteral("Result"))) != 1)
                        ++failures;
                }
            }
        }
    }
    seeded.client.SignOut();
    state.counters["requests"] = double(requests) / double(state.iterations());
    state.counters["failures"] = double(failures);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_StoreTimeCards)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

// What the computation reads: the chosen employees' contact details, then for every employee
// the status in force when the range starts and the changes of the 14 days, through the last
// minute.
void BM_ReadTimeAndAttendance(benchmark::State& state)
{
    Seeded seeded;
    if (!Start(seeded, int(state.range(0)))) {
        state.SkipWithError("no server, no seed or no sign-in");
        return;
    }
    QVDataAccess& da = QVMain::DataAccess();
    const QString org = QString::number(QVMain::ActiveOrganization().OrganizationSys);
    const QString start = Literal(kFirstDay);
    const QString end = Literal(kFirstDay.addDays(kDays - 1), QTime(23, 59));
    QStringList keys;
    for (qint32 employee : seeded.employees)
        keys << QString::number(employee);
    qint64 rows = 0, contacts = 0;
    for (auto _ : state) {
        rows = 0;
        const RecordsetPtr chosen = Load(QStringLiteral("EXEC qv_GetContactInfoFromList ") +
                                             da.DBIn(keys.join(u','), false, false),
                                         0);
        contacts = chosen ? chosen->RecordCount() : 0;
        for (qint32 employee : seeded.employees) {
            const QString contact = QString::number(employee);
            const RecordsetPtr previous =
                Load(QStringLiteral("EXEC qv_GetPreviousStatus ") + contact + QStringLiteral(", ") +
                         start + QStringLiteral(", 1"),
                     0);
            benchmark::DoNotOptimize(previous);
            const RecordsetPtr history =
                Load(QStringLiteral("EXECUTE qv_GetReportTimeAndAttendance ") + contact + u',' +
                         start + QStringLiteral(", ") + end + QStringLiteral(", ") + org,
                     15);
            if (history)
                for (; !history->Eof(); history->MoveNext()) {
                    benchmark::DoNotOptimize(da.DBOLong(history->Fields(QStringLiteral("Paid"))));
                    ++rows;
                }
        }
    }
    seeded.client.SignOut();
    state.counters["rows"] = double(rows);
    state.counters["contacts"] = double(contacts);
    state.counters["control_us"] = ControlMicroseconds();
}
BENCHMARK(BM_ReadTimeAndAttendance)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return RunAgainstBuiltServer(argc, argv);
}
