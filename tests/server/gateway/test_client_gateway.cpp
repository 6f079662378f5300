#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVGatewayEvents.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "ServerProcess.h"

#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The client's own gateway (QVDataAccess) against the real server: the cipher, the form body,
// the rowset and the session cookie must all agree between the two.
class ClientGatewayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheVersionAndTheProbe();
    void signsInAndKeepsTheSession();
    void aStatementTriedAgainAfterAStallRunsOnce();

private:
    RecordsetPtr Load(const QString& statement)
    {
        QString sql = statement;
        qint32 estimate = 0;
        return QVMain::DataAccess().LoadADOFromWeb(sql, estimate);
    }

    // The first column of the first row of a query on the server's database; -1 when none.
    int Scalar(const QString& sql, const QVariant& value)
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("check"));
        if (!db.isValid()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(m_server.DatabasePath());
        }
        if (!db.open())
            return -1;
        QSqlQuery query(db);
        query.prepare(sql);
        query.addBindValue(value);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    ServerProcess m_server;
    QStringList m_boxes;
};

namespace
{

// Calls back on each trace line of a request sent with the debug flag.
class TraceWatch : public QVGatewayEvents
{
public:
    explicit TraceWatch(std::function<void(const QString&)> line) : m_line(std::move(line)) {}
    void DebugLine(const QString& strLine) override { m_line(strLine); }

private:
    std::function<void(const QString&)> m_line;
};

} // namespace

void ClientGatewayTest::initTestCase()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    dialogs::SetAnswerer([this](const dialogs::BoxRequest& box) {
        m_boxes << box.prompt;
        return dialogs::vbOK;
    });
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    QVMain::Settings().SetWebAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port()));
}

void ClientGatewayTest::readsTheVersionAndTheProbe()
{
    const RecordsetPtr version = Load(QStringLiteral("EXECUTE qv_VersionCheck"));
    QVERIFY(version);
    QVERIFY(
        !QVMain::DataAccess().DBOStr(version->Fields(QStringLiteral("VersionString"))).isEmpty());
    QCOMPARE(QVMain::DataAccess().DBOStr(version->Fields(QStringLiteral("FTPPassword"))),
             QString());

    const RecordsetPtr probe = Load(QStringLiteral("EXEC qv_CheckNetwork"));
    QVERIFY(probe);
    QCOMPARE(QVMain::DataAccess().DBOLong(probe->Fields(QStringLiteral("Result"))), 1);
    QVERIFY(QVMain::DataAccess().ConnectionEnabled);
    QVERIFY(m_boxes.isEmpty());
}

void ClientGatewayTest::signsInAndKeepsTheSession()
{
    QVDataAccess& gateway = QVMain::DataAccess();
    const RecordsetPtr login = Load(
        QStringLiteral("EXEC LoginCheck @UserName = %1, @Password = %2, @WindowsAuthentication = 0")
            .arg(gateway.DBIn(QStringLiteral("admin")),
                 gateway.DBIn(QString::fromLatin1(ServerProcess::kDemoPassword))));
    QVERIFY(login);
    QVERIFY(!login->Eof());
    const qint32 userSys = gateway.DBOLong(login->Fields(QStringLiteral("UserSys")));
    QVERIFY(userSys > 0);
    QVERIFY(gateway.DBOLong(login->Fields(QStringLiteral("SessionSys"))) > 0);

    // The report goes with the session cookie the sign-in set.
    QString report =
        QStringLiteral("EXECUTE LogAnomaly %1,91,%2,%3,0,%4,%5")
            .arg(gateway.DBIn(QStringLiteral("It's a test: ")),
                 gateway.DBIn(QStringLiteral("frmTest:Run")),
                 gateway.DBIn(QStringLiteral("Quorvane 1.0.0")),
                 gateway.DBIn(QStringLiteral("EXEC qv_X")), gateway.DBIn(QStringLiteral("desk")));
    qint32 estimate = 0;
    gateway.ExecuteSQLFromWeb(report, estimate);

    QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM anomalies WHERE message = ?"),
                    QStringLiteral("It's a test:")),
             1);
    QSqlQuery query(QSqlDatabase::database(QStringLiteral("check")));
    QVERIFY(query.exec(QStringLiteral("SELECT user_sys, message FROM anomalies")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), userSys);
    QCOMPARE(query.value(1).toString(), QStringLiteral("It's a test:"));
}

// The server stalls past the client's time-out with a note queued, and goes on once the client
// has sent it again: the queued copies are tries of one call, and the note is stored once, the
// client reading the answer of the run that was made.
void ClientGatewayTest::aStatementTriedAgainAfterAStallRunsOnce()
{
    QVDataAccess& gateway = QVMain::DataAccess();
    const RecordsetPtr login = Load(
        QStringLiteral("EXEC LoginCheck @UserName = %1, @Password = %2, @WindowsAuthentication = 0")
            .arg(gateway.DBIn(QStringLiteral("admin")),
                 gateway.DBIn(QString::fromLatin1(ServerProcess::kDemoPassword))));
    QVERIFY(login && !login->Eof());
    const qint32 contactSys =
        Scalar(QStringLiteral("SELECT contact_sys FROM users WHERE user_name = ?"),
               QStringLiteral("admin"));
    QVERIFY(contactSys > 0);
    const QString text = QStringLiteral("Sent while the server stalled");
    const auto note = [&] {
        return QStringLiteral("EXEC qv_AddContactNote %1,%2,0,0")
            .arg(contactSys)
            .arg(gateway.DBIn(text));
    };
    const auto notes = [&] {
        return Scalar(QStringLiteral("SELECT COUNT(*) FROM contact_notes WHERE note_text = ?"),
                      text);
    };

    int sends = 0;
    TraceWatch watch([&](const QString& line) {
        if (line.endsWith(QLatin1String(" - XML Data Sent")) && ++sends == 2)
            m_server.Resume();
    });
    QVGatewayEvents::Install(&watch);
    const auto restore = qScopeGuard([&] {
        QVGatewayEvents::Install(nullptr);
        m_server.Resume();
    });
    QString statement = note();
    qint32 estimate = 0;
    m_server.Pause();
    const RecordsetPtr answer = gateway.LoadADOFromWeb(statement, estimate, false, true);

    QVERIFY2(sends >= 2, qPrintable(m_boxes.join(QLatin1Char('\n'))));
    QVERIFY(!gateway.LastStatementLost);
    QVERIFY(answer && !answer->Eof());
    QCOMPARE(gateway.DBOLong(answer->Fields(QStringLiteral("Result"))), 1);
    QCOMPARE(notes(), 1);
    // A later call is a call of its own, and runs.
    statement = note();
    QVERIFY(gateway.LoadADOFromWeb(statement, estimate));
    QCOMPARE(notes(), 2);
}

QTEST_MAIN(ClientGatewayTest)
#include "test_client_gateway.moc"
