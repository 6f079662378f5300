/*
 * Reads one stored event, its resources or its contacts, each by the event's key. The three
 * handlers put the session's organisation into the query itself, so a key from elsewhere finds no
 * rows and is not refused. Resources and contacts share one query builder that differs only in
 * table and column names, and Read wraps each handler into a procedure with EventSys as its single
 * parameter.
 */
#include "Arguments.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "calendar.h"

namespace qvserver::procedures
{
namespace
{

// Used for the answer to a refusal, while a normal answer takes its names from the aliases in
// ExecEvent's SELECT. The two lists match in names and order and have to be changed together.
const QStringList kEventColumns = {QStringLiteral("EventSys"),
                                   QStringLiteral("OrganizationSys"),
                                   QStringLiteral("EventName"),
                                   QStringLiteral("EventDescription"),
                                   QStringLiteral("StartDateTime"),
                                   QStringLiteral("EndDateTime"),
                                   QStringLiteral("UserSys"),
                                   QStringLiteral("ContactSys"),
                                   QStringLiteral("AllDay"),
                                   QStringLiteral("ExcludeMe"),
                                   QStringLiteral("AddFutureStatus"),
                                   QStringLiteral("MeOnly"),
                                   QStringLiteral("FutureStatus"),
                                   QStringLiteral("AutoReturnStatus"),
                                   QStringLiteral("FutureStatusMessage"),
                                   QStringLiteral("PrivateNote"),
                                   QStringLiteral("EmailNote"),
                                   QStringLiteral("AutoAccept")};

rowset::Recordset ExecEvent(ProcedureContext& context, const Arguments& arguments)
{
    // The quoted aliases become the column names the client sees. COALESCE turns a missing status
    // key into 0, so neither status column is ever NULL.
    Sql query(
        context.Db(),
        QStringLiteral("SELECT event_sys AS \"EventSys\", organization_sys AS \"OrganizationSys\", "
                       "event_name AS \"EventName\", event_description AS \"EventDescription\", "
                       "start_date AS \"StartDateTime\", end_date AS \"EndDateTime\", "
                       "created_by_user_sys AS \"UserSys\", contact_sys AS \"ContactSys\", "
                       "all_day AS \"AllDay\", exclude_me AS \"ExcludeMe\", "
                       "add_future_status AS \"AddFutureStatus\", me_only AS \"MeOnly\", "
                       "COALESCE(status_sys, 0) AS \"FutureStatus\", "
                       "COALESCE(auto_return_status_sys, 0) AS \"AutoReturnStatus\", "
                       "future_status_message AS \"FutureStatusMessage\", "
                       "private_note AS \"PrivateNote\", email_note AS \"EmailNote\", "
                       "auto_accept AS \"AutoAccept\" FROM events "
                       "WHERE event_sys = :event AND organization_sys = :org"));
    query.Bind(QStringLiteral("event"), arguments.Int(QStringLiteral("EventSys")))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // These two names must match the aliases in the SELECT, since they pick out the columns to be
    // treated as dates.
    return DatedRowsetOf(query, {QStringLiteral("StartDateTime"), QStringLiteral("EndDateTime")});
}

// The event's resources or contacts of the organisation, in the order they were chosen.
rowset::Recordset Links(ProcedureContext& context, const Arguments& arguments, const char* table,
                        const char* column, const char* name)
{
    // Table and column names cannot be bound as values, so they are set into the text; they must
    // stay literals from this code. The one call to arg fills each marker, %2 in both of its
    // places. Rows with the same position fall back to the order of their keys.
    Sql query(context.Db(),
              QStringLiteral("SELECT event_sys AS \"EventSys\", %2 AS \"%3\" "
                             "FROM %1 WHERE event_sys = :event AND "
                             "organization_sys = :org ORDER BY position, %2")
                  .arg(QLatin1String(table), QLatin1String(column), QLatin1String(name)));
    query.Bind(QStringLiteral("event"), arguments.Int(QStringLiteral("EventSys")))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecEventResources(ProcedureContext& context, const Arguments& arguments)
{
    // The last name given here is the alias in the answer and must agree with the refusal columns
    // set in EventResources.
    return Links(context, arguments, "event_resources", "resource_sys", "ResourceSys");
}

rowset::Recordset ExecEventContacts(ProcedureContext& context, const Arguments& arguments)
{
    return Links(context, arguments, "event_contacts", "contact_sys", "ContactSys");
}

// Sets no storage mode and no refusal row, so both stay at the defaults of Procedure. That suits
// handlers that only select; one that writes would need more than this.
Procedure Read(Handler handler, QStringList columns)
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("EventSys"))};
    procedure.handler = handler;
    procedure.refusalColumns = std::move(columns);
    return procedure;
}

} // namespace

Procedure Event()
{
    return Read(ExecEvent, kEventColumns);
}

Procedure EventResources()
{
    return Read(ExecEventResources, {QStringLiteral("EventSys"), QStringLiteral("ResourceSys")});
}

Procedure EventContacts()
{
    return Read(ExecEventContacts, {QStringLiteral("EventSys"), QStringLiteral("ContactSys")});
}

} // namespace qvserver::procedures
