/*
 * Answers which resources are taken between two times, by passing the call's arguments to the
 * booking query. It only reads and locks nothing, so a resource reported free can be taken before
 * the caller books it.
 */
#include "availability.h"

#include "Arguments.h"
#include "CalendarKeys.h"
#include "EventBookings.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// Shared by the answer and the refusal, so both have the same columns.
const QStringList kColumns = {QStringLiteral("ResourceSys"), QStringLiteral("ResourceName")};

rowset::Recordset ExecCheckResourceAvailability(ProcedureContext& context,
                                                const Arguments& arguments)
{
    const QString start = Sql::DateTimeText(arguments.DateTime(QStringLiteral("StartDateTime")));
    const QString end = Sql::DateTimeText(arguments.DateTime(QStringLiteral("EndDateTime")));
    // Stays unset for a NULL argument, which asks about all current resources. A text with
    // separators only, such as ";", gives an empty list and an empty answer.
    std::optional<QList<qint32>> keys;
    if (!arguments.IsNull(QStringLiteral("Resources")))
        keys = KeysOf(arguments.Text(QStringLiteral("Resources")), u';');
    rowset::Recordset answer(kColumns);
    for (const TakenResource& resource :
         TakenResources(context, keys, arguments.Int(QStringLiteral("EventSys")), start, end))
        answer.AddRow({resource.resourceSys, resource.name});
    return answer;
}

} // namespace

Procedure CheckResourceAvailability()
{
    Procedure procedure;
    // The handler does not read OrganizationSys itself; the query takes the organisation from the
    // context.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("EventSys")).Optional(0),
        Parameter::DateTime(QStringLiteral("StartDateTime")),
        Parameter::DateTime(QStringLiteral("EndDateTime")),
        Parameter::Text(QStringLiteral("Resources"), 4000).Nullable().Optional()};
    procedure.handler = ExecCheckResourceAvailability;
    procedure.refusalColumns = kColumns;
    return procedure;
}

} // namespace qvserver::procedures
