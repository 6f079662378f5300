/*
 * Runs one user account through its life against a started server process: the administrator signs
 * in and adds the user, she signs in, the administrator disables her, and her next sign-in finds
 * no row. Keys taken from one reply go into later statements, so the steps cannot be reordered.
 * The last part opens the server's SQLite database directly, because the replies alone do not show
 * whether her session row was closed.
 */
#include "Recordset.h"
#include "ServerProcess.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace
{

// Send takes no session argument, so a sign-in changes who the following statements run as. That
// is why the administrator signs in again before qv_UsersRemove: the last sign-in was the new
// user's.
ServerProcess::Reply SignIn(ServerProcess& server, const QString& user, const QString& password)
{
    server.ForgetSession();
    return server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                                      "@WindowsAuthentication = 0")
                           .arg(user, password));
}

} // namespace

// The user administration through the real server: the add and the password change run where
// the gateway hashes passwords, in a write transaction.
class UserAdminGatewayTest : public QObject
{
    Q_OBJECT

private slots:
    void anAddedUserSignsInUntilDisabled();
};

void UserAdminGatewayTest::anAddedUserSignsInUntilDisabled()
{
    ServerProcess server;
    QVERIFY2(server.Start(true), qPrintable(server.Output()));
    const QString demoPassword = QLatin1StringView(ServerProcess::kDemoPassword);
    const ServerProcess::Reply admin = SignIn(server, QStringLiteral("admin"), demoPassword);
    QVERIFY(admin.ok());
    const QString org = admin.Field(QStringLiteral("OrganizationSys"));
    const QString adminUser = admin.Field(QStringLiteral("UserSys"));

    const ServerProcess::Reply added = server.Send(
        QStringLiteral("EXEC qv_InsertUpdateUser NULL,'nora.ode','Tide 42',NULL,%1,'Nora',"
                       "'Ode','Pilot','','','','','nora@demo.example','','','','','','','','',"
                       "'','','','','','1',%2,0, '0',0, 0")
            .arg(org, adminUser));
    QCOMPARE(added.Field(QStringLiteral("Success")), QStringLiteral("1"));
    const QString userSys = added.Field(QStringLiteral("UserSys"));
    const QString contactSys = added.Field(QStringLiteral("ContactSys"));
    // The reply to the add must not echo the password it was sent.
    QVERIFY(!added.deciphered.contains(QStringLiteral("Tide 42")));

    const ServerProcess::Reply nora =
        SignIn(server, QStringLiteral("nora.ode"), QStringLiteral("Tide 42"));
    QCOMPARE(nora.Field(QStringLiteral("UserSys")), userSys);

    QVERIFY(SignIn(server, QStringLiteral("admin"), demoPassword).ok());
    QCOMPARE(server
                 .Send(QStringLiteral("EXEC qv_UsersRemove %1,%2,%3,%4")
                           .arg(userSys, contactSys, org, adminUser))
                 .Field(QStringLiteral("Success")),
             QStringLiteral("1"));
    QCOMPARE(SignIn(server, QStringLiteral("nora.ode"), QStringLiteral("Tide 42"))
                 .Field(QStringLiteral("UserSys")),
             QStringLiteral("<no row>"));

    // Her session was closed, not only left unusable while she is disabled.
    const QString connection = QUuid::createUuid().toString();
    {
        // The handle and the query live in an inner block because QSqlDatabase::removeDatabase
        // must run when no object uses the connection any more. The random name keeps it apart
        // from other connections in the process.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(server.DatabasePath());
        QVERIFY(db.open());
        QSqlQuery open(db);
        QVERIFY(open.exec(QStringLiteral("SELECT COUNT(*) FROM sessions WHERE user_sys = %1 "
                                         "AND closed_at IS NULL")
                              .arg(userSys)));
        QVERIFY(open.next());
        QCOMPARE(open.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(connection);
}

QTEST_GUILESS_MAIN(UserAdminGatewayTest)
#include "test_user_admin_gateway.moc"
