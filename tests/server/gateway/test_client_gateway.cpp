#include "Dialogs.h"
#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "ServerProcess.h"

#include <QNetworkProxy>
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

private:
    RecordsetPtr Load(const QString& statement)
    {
        QString sql = statement;
        qint32 estimate = 0;
        return QVMain::DataAccess().LoadADOFromWeb(sql, estimate);
    }

    ServerProcess m_server;
    QStringList m_boxes;
};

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

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_server.DatabasePath());
    QVERIFY(db.open());
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT user_sys, message FROM anomalies")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), userSys);
    QCOMPARE(query.value(1).toString(), QStringLiteral("It's a test:"));
}

QTEST_MAIN(ClientGatewayTest)
#include "test_client_gateway.moc"
