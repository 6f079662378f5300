/*
 * Runs a server on a test database, signs users in through its statements and queries that
 * database directly. StartOn comes before SignIn, whose organisation key SomeStatus needs.
 */
#include "JobsServer.h"

#include "Sql.h"

using namespace qvserver;

bool StartOn(ServerProcess& server, TestDatabase& db, const QByteArray& config)
{
    server.UseDatabase(db.UrlText());
    // Extra lines that come before any section header of their own still fall under [server].
    server.AppendConfig("[server]\ntimezone=UTC\n" + config);
    return server.Start(true);
}

SignedIn SignIn(ServerProcess& server, const QString& user)
{
    server.ForgetSession();
    // One arg call fills both places in a single pass, so a %2 inside the name stays untouched.
    const ServerProcess::Reply reply =
        server.Send(QStringLiteral("EXEC LoginCheck @UserName = '%1', @Password = '%2', "
                                   "@WindowsAuthentication = 0")
                        .arg(user, QLatin1StringView(ServerProcess::kDemoPassword)));
    return {reply.Field(QStringLiteral("UserSys")), reply.Field(QStringLiteral("ContactSys")),
            reply.Field(QStringLiteral("OrganizationSys")),
            reply.Field(QStringLiteral("SessionSys"))};
}

QVariant Scalar(TestDatabase& db, const QString& sql)
{
    return Sql(db.Db(), sql).Scalar();
}

QString SomeStatus(TestDatabase& db, const SignedIn& who)
{
    // MIN gives one row even when no status matches: NULL, hence an empty string.
    return Scalar(db, QStringLiteral("SELECT MIN(status_sys) FROM statuses WHERE "
                                     "organization_sys = %1 AND current_value = 1")
                          .arg(who.organizationSys))
        .toString();
}
