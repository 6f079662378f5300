/*
 * Runs the carrier procedure through ServerDispatcher against a seeded database, once for each
 * backend row. It calls the same statement before and after a sign-in, passing on the session
 * cookie that LoginCheck returns, and checks the order, key range and domain of the rows that the
 * client's carrier combo is filled from.
 */
#include "ServerDispatcher.h"
#include "SessionStore.h"
#include "TestDatabase.h"
#include "TestSeed.h"

#include <QTest>

using namespace qvserver;

namespace
{

QStringList Column(const rowset::Recordset& rows, const QString& column)
{
    QStringList values;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        // A null field is turned into visible text, so an absent column shows up in the failed
        // comparison instead of crashing the test.
        const rowset::Field* field = rows.FieldAt(row, rows.ColumnIndex(column));
        values << (field ? field->Value().toString() : QStringLiteral("<missing>"));
    }
    return values;
}

} // namespace

// qv_GetMobileCarriers through the dispatcher, on both backends.
class LookupsServerTest : public QObject
{
    Q_OBJECT

private slots:
    void mobileCarriers_data() { AddBackendRows(); }
    void mobileCarriers();
};

void LookupsServerTest::mobileCarriers()
{
    QV_FETCH_BACKEND(db);
    SessionStore sessions{3600};
    ProcedureSettings settings;
    ServerDispatcher dispatcher(db.database(), sessions, settings);
    const auto call = [&](const QString& statement, const QString& token) {
        return dispatcher.Run({statement, QStringLiteral("127.0.0.1"), token});
    };
    const QString statement = QStringLiteral("EXEC qv_GetMobileCarriers ");

    // Before sign-in: the empty refusal rowset, with the columns the client reads.
    const Outcome refused = call(statement, {});
    QCOMPARE(refused.kind, Outcome::Kind::Rowset);
    QCOMPARE(refused.rowset.RecordCount(), 0);
    // Refusal is not an error outcome: the caller gets zero rows but still three columns, so code
    // that looks up columns by name keeps working.
    QCOMPARE(refused.rowset.ColumnCount(), 3);

    // The organization is created first, since the user is seeded into it.
    SeedUser(db.Db(), SeedOrganization(db.Db(), QStringLiteral("Org")), QStringLiteral("ann"),
             QStringLiteral("pw-Ann1"));
    const Outcome signedIn =
        call(QStringLiteral("EXEC LoginCheck @UserName = 'ann', @Password = 'pw-Ann1'"), {});
    QVERIFY(signedIn.sessionCookie && !signedIn.sessionCookie->isEmpty());

    // Same statement as before; only the session token turns the refusal into data.
    const Outcome carriers = call(statement, *signedIn.sessionCookie);
    QCOMPARE(carriers.kind, Outcome::Kind::Rowset);
    const QStringList names = Column(carriers.rowset, QStringLiteral("MobileCarrierName"));
    QCOMPARE(names.size(), 8);
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(names, sorted);
    QCOMPARE(names.first(), QStringLiteral("AT&T"));
    const QStringList keys = Column(carriers.rowset, QStringLiteral("MobileCarrierSys"));
    // Keys have to be positive and fit a signed 16-bit number, because the client leaves out a
    // larger one such as 70000.
    for (const QString& key : keys)
        QVERIFY2(key.toInt() > 0 && key.toInt() <= 32767, qPrintable(key));
    // A set drops duplicates, so equal sizes mean that the keys are unique.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QCOMPARE(Column(carriers.rowset, QStringLiteral("MobileCarrierEmailDomain"))
                 .at(names.indexOf(QStringLiteral("Verizon"))),
             QStringLiteral("vtext.com"));

    // Arguments are not taken.
    QCOMPARE(call(QStringLiteral("EXEC qv_GetMobileCarriers 1"), *signedIn.sessionCookie)
                 .rowset.RecordCount(),
             0);
}

QTEST_GUILESS_MAIN(LookupsServerTest)
#include "tst_lookups_server.moc"
