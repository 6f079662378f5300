// The provider's account search answered by the server: 10,000 customer accounts, the
// console's qv_GetCustomerInformation search with no filter and with a name filter, through the
// dispatcher (session, query, rows), the rowset text and its encipherment, as the gateway page
// answers it. SQLite in a temporary folder.

#include "CpuControl.h"
#include "Encryption.h"
#include "RowsetWriter.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int kAccounts = 10000;

// The constructor seeds a vendor, its two users and the accounts, then builds the dispatcher and
// signs the provider in, so that the searches need only the token. Member order matters: db is
// declared before calls, which is built on it, and so is destroyed after it.
struct Bench {
    Bench() : db(QStringLiteral("sqlite"))
    {
        const QSqlDatabase c = db.Db();
        const int vendor = SeedOrganization(c, QStringLiteral("Vendor"));
        SeedUser(c, vendor, QStringLiteral("provider"), QStringLiteral("pw-provider"),
                 {rights::groups::MasterAdministrators});
        const int representative =
            SeedUser(c, vendor, QStringLiteral("sales"), QStringLiteral("pw-sales")).contactSys;
        // One transaction around all the inserts spares SQLite a commit for each of the 10,000
        // rows. It is committed before the dispatcher is made.
        qvserver::WriteTransaction transaction(c, db.database().dialect());
        // The number is padded to five digits, so account 42 is "Customer 00042 Ltd". The name
        // search depends on this: "customer 01" fits 01000 to 01999, which is exactly 1,000
        // accounts. Changing the padding or kAccounts can change that count.
        for (int i = 0; i < kAccounts; ++i)
            qvserver::Sql(c, QStringLiteral(
                                 "INSERT INTO customer_accounts (organization_name, "
                                 "organization_key, sign_up_date, contact_first_name, "
                                 "contact_last_name, contact_email, contact_phone, city, "
                                 "country, account_message, card_last_four, card_expiration, "
                                 "account_rep_contact_sys) VALUES (:name, :key, "
                                 "'2024-01-01 09:00:00', 'Casey', :last, 'casey@customer.example', "
                                 "'555-0100', 'Harbour City', 'USA', 'Renewal in March', '4242', "
                                 "'1229', :rep)"))
                .Bind(QStringLiteral("name"),
                      QStringLiteral("Customer %1 Ltd").arg(i, 5, 10, QChar(u'0')))
                .Bind(QStringLiteral("key"), QStringLiteral("C%1").arg(i))
                .Bind(QStringLiteral("last"), QStringLiteral("Contact%1").arg(i % 97))
                .Bind(QStringLiteral("rep"), representative)
                .Exec();
        transaction.Commit();
        qvserver::ProcedureSettings settings;
        settings.intranet = false;
        settings.vendorOrganizationSys = vendor;
        // The same pass phrase as the cipher member below, with which Search enciphers the
        // answers.
        settings.payloadCipher = Encryption(QStringLiteral("bench pass phrase"));
        calls = std::make_unique<TestDispatcher>(db, settings);
        token = calls->SignIn(QStringLiteral("provider"), QStringLiteral("pw-provider"));
    }

    TestDatabase db;
    std::unique_ptr<TestDispatcher> calls;
    QString token;
    Encryption cipher{QStringLiteral("bench pass phrase")};
};

// Built on the first call and kept, so both benchmarks, and repeated runs of one, share a single
// seeding. The first call comes from inside a benchmark, when main's application object already
// exists.
Bench& Shared()
{
    static Bench bench;
    return bench;
}

// The name goes into the statement as it stands, so the caller passes SQL text: NULL for no
// filter, or a literal with its quotes. Shared() is called before the loop, which keeps the
// seeding out of the time.
void Search(benchmark::State& state, const QString& name, int expected)
{
    Bench& bench = Shared();
    const QString statement = QStringLiteral("EXEC qv_GetCustomerInformation NULL, 3, 3, 3, 30, "
                                             "3, NULL, NULL, NULL, %1, NULL, NULL, 0")
                                  .arg(name);
    for (auto _ : state) {
        const qvserver::Outcome outcome = bench.calls->Call(statement, bench.token);
        const QByteArray answer =
            bench.cipher.EncryptSQLBytes(rowset::WriteRowset(outcome.rowset).toLatin1());
        // A wrong count ends the run with an error, so that no figure is reported for a search
        // that failed or matched other rows.
        if (outcome.rowset.RecordCount() != expected) {
            state.SkipWithError("unexpected row count");
            return;
        }
        benchmark::DoNotOptimize(answer);
    }
    state.counters["rows"] = expected;
    state.counters["control_us"] = ControlMicroseconds();
}

void BM_SearchAllAccounts(benchmark::State& state)
{
    Search(state, QStringLiteral("NULL"), kAccounts);
}
BENCHMARK(BM_SearchAllAccounts)->Unit(benchmark::kMillisecond);

void BM_SearchAccountsByName(benchmark::State& state)
{
    // "Customer 001..." : 1,000 of the 10,000.
    Search(state, QStringLiteral("'customer 01'"), 1000);
}
BENCHMARK(BM_SearchAccountsByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No window is made here, so the core application is enough and no platform need be set.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
