/*
 * Stores the error reports that clients send, with or without a session, while keeping the table
 * small. A report first has to pass the rate limits, then is matched against recent rows, and only
 * a new one is inserted, after which the oldest rows are removed. The client gets the same empty
 * answer whether its report was dropped, counted or stored.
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

// The same report from the same source within this window only counts up its first row.
constexpr int kRepeatWindowSeconds = 3600;

// A signed-in user's reports are limited per user; reports without a session per address and,
// since anyone can send them, also in all.
bool Admitted(ProcedureContext& context)
{
    const ProcedureContext::Services& services = context.services();
    const QString source = context.HasSession() ? QStringLiteral("user %1").arg(context.UserSys())
                                                : context.ClientAddress();
    const auto perSource = services.anomaliesPerAddress.Take(source);
    if (perSource != RateLimiter::Verdict::Allowed) {
        if (perSource == RateLimiter::Verdict::FirstDenied)
            qCWarning(serverLog).noquote()
                << "LogAnomaly: reports of" << source << "dropped (rate limit)";
        return false;
    }
    if (context.HasSession())
        return true;
    const auto total = services.anomaliesTotal.Take(QStringLiteral("*"));
    if (total != RateLimiter::Verdict::Allowed) {
        if (total == RateLimiter::Verdict::FirstDenied)
            qCWarning(serverLog) << "LogAnomaly: reports without a session dropped (rate limit)";
        return false;
    }
    return true;
}

rowset::Recordset ExecLogAnomaly(ProcedureContext& context, const Arguments& arguments)
{
    if (!Admitted(context))
        return rowset::Recordset();
    // Longer texts are cut, not refused. Both statements bind the cut text, so a 5,000-character
    // statement still matches the row that kept its first 4,000.
    const auto text = [&](const char* name, int cap) {
        return arguments.Text(QString::fromLatin1(name)).left(cap);
    };
    // Binds the values that the UPDATE and the INSERT share. A field added here needs its
    // placeholder in both statements.
    const auto bindReport = [&](Sql& query) -> Sql& {
        return query.Bind(QStringLiteral("address"), context.ClientAddress())
            .Bind(QStringLiteral("message"), text("Message", kMessageCap))
            .Bind(QStringLiteral("number"), arguments.Int(QStringLiteral("ErrorNumber")))
            .Bind(QStringLiteral("procedure"), text("ProcedureName", kProcedureCap))
            .Bind(QStringLiteral("version"), text("ProgramVersion", kVersionCap))
            .Bind(QStringLiteral("statement"), text("StatementCopy", kStatementCap))
            .Bind(QStringLiteral("host"), text("HostName", kHostCap));
    };

    // Tries to count the report on an existing row before inserting one. The reported contact is
    // not compared, so reports that differ only there count as the same. logged_at stays that of
    // the first report: if it came at 10:00, a repeat at 10:59 is counted and one at 11:01 gets a
    // new row.
    Sql repeat(context.Db(),
               QStringLiteral("UPDATE anomalies SET report_count = report_count + 1 "
                              "WHERE client_address = :address AND COALESCE(user_sys, 0) = :user "
                              "AND message = :message AND error_number = :number "
                              "AND procedure_name = :procedure AND program_version = :version "
                              "AND statement_copy = :statement AND host_name = :host "
                              "AND logged_at >= :since"));
    bindReport(repeat)
        .Bind(QStringLiteral("user"), context.HasSession() ? context.UserSys() : 0)
        .Bind(QStringLiteral("since"),
              Sql::DateTimeText(context.ServerNow().addSecs(-kRepeatWindowSeconds)))
        .Exec();
    if (repeat.RowsAffected() > 0)
        return rowset::Recordset();

    Sql insert(context.Db(),
               QStringLiteral("INSERT INTO anomalies (logged_at, client_address, user_sys, "
                              "organization_sys, reported_contact_sys, message, error_number, "
                              "procedure_name, program_version, statement_copy, host_name) "
                              "VALUES (:at, :address, :user, :org, :contact, :message, :number, "
                              ":procedure, :version, :statement, :host) RETURNING anomaly_sys"));
    bindReport(insert)
        .Bind(QStringLiteral("at"), context.ServerNowText())
        .Bind(QStringLiteral("user"),
              context.HasSession() ? QVariant(context.UserSys()) : QVariant())
        .Bind(QStringLiteral("org"),
              context.HasSession() ? QVariant(context.OrganizationSys()) : QVariant())
        .Bind(QStringLiteral("contact"), arguments.Value(QStringLiteral("ContactSys")));
    const qint64 added = insert.Scalar().toLongLong();

    // The table keeps the newest reports up to its cap.
    Sql(context.Db(), QStringLiteral("DELETE FROM anomalies WHERE anomaly_sys <= :oldest"))
        .Bind(QStringLiteral("oldest"), added - context.settings().anomalyRowCap)
        .Exec();
    return rowset::Recordset();
}

} // namespace

Procedure LogAnomaly()
{
    Procedure procedure;
    // Far wider than the caps above, so that long texts reach the handler and are cut there.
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
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecLogAnomaly;
    return procedure;
}

} // namespace qvserver::procedures
