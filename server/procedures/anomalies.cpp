/*
 * Stores error reports sent by clients as rows of the anomalies table. A report must first pass
 * two rate limits, one for its address and one for all reports together; its texts are then
 * shortened and inserted with the time, the address and, where there is a session, its user and
 * organisation. The client gets the same empty answer whether the report was stored or dropped.
 */
#include "anomalies.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "ServerLog.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// What is kept of each text of a report.
constexpr int kMessageCap = 1000;
constexpr int kProcedureCap = 200;
constexpr int kVersionCap = 100;
constexpr int kStatementCap = 4000;
constexpr int kHostCap = 255;

// The address's own limit is taken first, so reports it drops do not use up the allowance shared
// by everyone. A warning is written just for the FirstDenied verdict, which keeps a flood of
// reports from flooding the log too.
bool Admitted(ProcedureContext& context)
{
    const ProcedureContext::Services& services = context.services();
    const auto perAddress = services.anomaliesPerAddress.Take(context.ClientAddress());
    if (perAddress != RateLimiter::Verdict::Allowed) {
        if (perAddress == RateLimiter::Verdict::FirstDenied)
            qCWarning(serverLog).noquote()
                << "LogAnomaly: reports from" << context.ClientAddress() << "dropped (rate limit)";
        return false;
    }
    // The fixed key puts the reports of all addresses under a single count.
    const auto total = services.anomaliesTotal.Take(QStringLiteral("*"));
    if (total != RateLimiter::Verdict::Allowed) {
        if (total == RateLimiter::Verdict::FirstDenied)
            qCWarning(serverLog) << "LogAnomaly: reports dropped (overall rate limit)";
        return false;
    }
    return true;
}

rowset::Recordset ExecLogAnomaly(ProcedureContext& context, const Arguments& arguments)
{
    if (!Admitted(context))
        return rowset::Recordset();
    // Keeps the start of a text: of a Message of 1500 characters the first 1000 remain, and a
    // shorter one is unchanged.
    const auto text = [&](const char* name, int cap) {
        return arguments.Text(QString::fromLatin1(name)).left(cap);
    };
    Sql insert(context.Db(),
               QStringLiteral("INSERT INTO anomalies (logged_at, client_address, user_sys, "
                              "organization_sys, reported_contact_sys, message, error_number, "
                              "procedure_name, program_version, statement_copy, host_name) "
                              "VALUES (:at, :address, :user, :org, :contact, :message, :number, "
                              ":procedure, :version, :statement, :host)"));
    // Without a session the user and organisation are stored as NULL, so errors from before a
    // login can be recorded. The contact is whatever the report names and is not compared with the
    // session.
    insert.Bind(QStringLiteral("at"), context.ServerNowText())
        .Bind(QStringLiteral("address"), context.ClientAddress())
        .Bind(QStringLiteral("user"),
              context.HasSession() ? QVariant(context.UserSys()) : QVariant())
        .Bind(QStringLiteral("org"),
              context.HasSession() ? QVariant(context.OrganizationSys()) : QVariant())
        .Bind(QStringLiteral("contact"), arguments.Value(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("message"), text("Message", kMessageCap))
        .Bind(QStringLiteral("number"), arguments.Int(QStringLiteral("ErrorNumber")))
        .Bind(QStringLiteral("procedure"), text("ProcedureName", kProcedureCap))
        .Bind(QStringLiteral("version"), text("ProgramVersion", kVersionCap))
        .Bind(QStringLiteral("statement"), text("StatementCopy", kStatementCap))
        .Bind(QStringLiteral("host"), text("HostName", kHostCap))
        .Exec();
    return rowset::Recordset();
}

} // namespace

Procedure LogAnomaly()
{
    Procedure procedure;
    // 65536, far above the largest cap of 4000, so that an overlong text is accepted and shortened
    // by the handler instead of costing the whole report.
    const int literal = 64 * 1024;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("Message"), literal).EmptyIsNull(),
        Parameter::Int(QStringLiteral("ErrorNumber")).EmptyIsNull(),
        Parameter::Text(QStringLiteral("ProcedureName"), literal).EmptyIsNull(),
        Parameter::Text(QStringLiteral("ProgramVersion"), literal).EmptyIsNull(),
        Parameter::Int(QStringLiteral("ContactSys")).EmptyIsNull(),
        Parameter::Text(QStringLiteral("StatementCopy"), literal).EmptyIsNull(),
        Parameter::Text(QStringLiteral("HostName"), literal).EmptyIsNull(),
    };
    // A stored report is a single INSERT, so there is nothing to group in a transaction.
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecLogAnomaly;
    return procedure;
}

} // namespace qvserver::procedures
