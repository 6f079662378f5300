/*
 * Lets a client confirm or end its own session. The session number is compared with the caller's
 * before the action is looked at, so neither branch can touch another session. Both actions answer
 * Result 1; a refusal has the same column with 0.
 */
#include "session.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <QDateTime>

namespace qvserver::procedures
{
namespace
{

// These values are part of the call: clients send them as the Action argument.
constexpr int kActionClose = 0;
constexpr int kActionOpen = 1;

rowset::Recordset ExecSetSession(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 sessionSys = arguments.Int(QStringLiteral("SessionSys"));
    if (sessionSys != context.SessionSys())
        throw Refusal(QStringLiteral("session %1 is not the caller's (%2)")
                          .arg(sessionSys)
                          .arg(context.SessionSys()));
    const qint32 action = arguments.Int(QStringLiteral("Action"));
    if (action == kActionOpen) {
        // Opening creates no session; it marks the existing row. Calling it again overwrites the
        // time, host and version with the latest ones.
        Sql(context.Db(), QStringLiteral("UPDATE sessions SET confirmed_at = :now, "
                                         "host_name = :host, client_version = :version "
                                         "WHERE session_sys = :s"))
            .Bind(QStringLiteral("now"), QDateTime::currentSecsSinceEpoch())
            .Bind(QStringLiteral("host"), arguments.Text(QStringLiteral("HostName")))
            .Bind(QStringLiteral("version"), arguments.Text(QStringLiteral("ClientVersion")))
            .Bind(QStringLiteral("s"), sessionSys)
            .Exec();
    } else if (action == kActionClose) {
        // Ends the session in the store and then empties the client's cookie, so the browser or
        // client stops presenting the old token.
        context.sessions().Close(context.Db(), sessionSys);
        context.SetSessionCookie(QString());
    } else {
        // Any other number is refused, so a mistyped action neither confirms nor closes the
        // session.
        throw Refusal(QStringLiteral("unknown session action %1").arg(action));
    }
    return OneRow({QStringLiteral("Result")}, {1});
}

} // namespace

Procedure SetSession()
{
    Procedure procedure;
    // The host and version may be left out, as a close does not use them; an open without them
    // stores the default.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("SessionSys")),
        Parameter::Int(QStringLiteral("Action")),
        Parameter::Text(QStringLiteral("HostName"), 255).Optional(QString()),
        Parameter::Text(QStringLiteral("ClientVersion"), 50).Optional(QString()),
    };
    // A write transaction: the sessions held in memory are dropped once it commits.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecSetSession;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
