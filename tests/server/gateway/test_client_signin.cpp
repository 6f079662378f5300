/*
 * Runs the client's login code against a real server and checks the state it leaves in the active
 * user, organisation and contact. The preparation sends registry and settings access to temporary
 * places, points the client at the server, and opens a second connection to the server's database.
 * Each data row then resets the accounts through that connection, optionally disables one, and
 * signs in. Rows share the server, the database and the client's global objects, so the reset at
 * the start of signIn is what keeps them independent.
 */
#include "Dialogs.h"
#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVFunctionsCipher.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"
#include "Registry.h"
#include "ServerProcess.h"
#include "frmQVMain.h"
#include "modQVErrorManagement.h"

#include <QNetworkProxy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The client's sign-in against the real server with its demo organisation: the right
// password, a wrong one, a disabled user and a user of a disabled organisation. Procedures the
// server does not have yet are refused and reported; the sign-in goes on without their data.
class ClientSignInTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signIn_data();
    void signIn();

private:
    // Uses the connection named "check", which initTestCase has to have opened before.
    void Execute(const QString& statement)
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("check"));
        QSqlQuery query(db);
        QVERIFY2(query.exec(statement), qPrintable(statement));
    }

    ServerProcess m_server;
    // Holds the registry hives for the run and is deleted with the test object, so the settings of
    // the person running the test are not touched.
    QTemporaryDir m_hives;
    QStringList m_reports;
};

void ClientSignInTest::initTestCase()
{
    // Has to come before client code asks for a standard path, so that it gets test locations and
    // not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    registry::setHiveRoot(registry::Hive::CurrentUser, m_hives.filePath(QStringLiteral("user")));
    registry::setHiveRoot(registry::Hive::LocalMachine,
                          m_hives.filePath(QStringLiteral("machine")));
    dialogs::SetAnswerer([](const dialogs::BoxRequest&) { return int(dialogs::vbOK); });
    // Error reports are collected here and not sent, so a refused procedure does not fail the
    // sign-in test.
    modQVErrorManagement::SetReportSender([this](QString& report) { m_reports << report; });
    QVERIFY2(m_server.Start(true), qPrintable(m_server.Output()));
    QVFunctionsCipher::SetPassPhrase(QString::fromLatin1(ServerProcess::kPassPhrase));
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port());
    const QString key = QStringLiteral("Software\\Tarquel\\Quorvane");
    registry::createKey(registry::Hive::CurrentUser, key);
    // The address goes to the registry as well as to the live settings, so both sources name the
    // test server.
    registry::setTextValue(registry::Hive::CurrentUser, key, QStringLiteral("WebAddress"), address);
    QVMain::Settings().SetWebAddress(address);
    QVMain::Settings().AutoStatusIn = false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_server.DatabasePath());
    QVERIFY(db.open());
}

void ClientSignInTest::signIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("disable");
    QTest::addColumn<QVUser::LoginResult>("result");
    using Result = QVUser::LoginResult;
    // Rows carry the statement as text, and signIn runs it after its reset. An empty text means
    // nothing is disabled.
    const QString disableUser =
        QStringLiteral("UPDATE users SET current_value = 0 WHERE user_name_key = 'admin'");
    const QString disableOrganisation =
        QStringLiteral("UPDATE organizations SET current_value = 0 WHERE organization_sys = "
                       "(SELECT organization_sys FROM users WHERE user_name_key = 'admin')");
    const QString demo = QString::fromLatin1(ServerProcess::kDemoPassword);
    QTest::newRow("right password") << demo << "" << Result::SignedIn;
    QTest::newRow("wrong password") << "not-it"
                                    << "" << Result::Refused;
    // Only the right password learns that the account is disabled.
    QTest::newRow("disabled user") << demo << disableUser << Result::Disabled;
    // Must look like any wrong password: the answer may not reveal that the account exists but is
    // disabled.
    QTest::newRow("disabled user, wrong password") << "not-it" << disableUser << Result::Refused;
    QTest::newRow("disabled organisation") << demo << disableOrganisation << Result::Disabled;
}

void ClientSignInTest::signIn()
{
    QFETCH(QString, password);
    QFETCH(QString, disable);
    QFETCH(QVUser::LoginResult, result);
    const bool accepted = result == QVUser::LoginResult::SignedIn;
    // A row that disabled something leaves it so in the database, hence both tables are enabled
    // again before the row's own change.
    Execute(QStringLiteral("UPDATE users SET current_value = 1"));
    Execute(QStringLiteral("UPDATE organizations SET current_value = 1"));
    if (!disable.isEmpty())
        Execute(disable);

    QVUser& user = QVMain::ActiveUser();
    // The user object is global and may still hold the previous row's sign-in.
    user.Logout();
    QVMain::DataAccess().ConnectionEnabled = true;
    QCOMPARE(user.Login(QStringLiteral("admin"), password, false), result);
    QCOMPARE(user.ValidUser(), accepted);
    // Refused and Disabled are treated alike here: no valid user and a key of 0 may remain.
    if (!accepted) {
        QCOMPARE(user.UserSys(), 0);
        return;
    }
    QVERIFY(user.UserSys() > 0);
    QVERIFY(user.SessionSys() > 0);
    QVERIFY(QVMain::ActiveOrganization().OrganizationSys > 0);
    QCOMPARE(QVMain::ActiveContact().ContactSys, user.ContactSys());
    QVERIFY(!QVMain::ActiveContact().FullName().trimmed().isEmpty());
    // Reports are printed for information and do not fail the row; the text is cut to 300
    // characters.
    for (const QString& report : std::as_const(m_reports))
        qInfo("reported: %s", qPrintable(report.left(300)));
    m_reports.clear();
    user.Logout();
    QVERIFY(!user.ValidUser());
}

QTEST_MAIN(ClientSignInTest)
#include "test_client_signin.moc"
