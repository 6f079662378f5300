/*
 * Answers the reconnect probe with a constant row, without a session check or a database.
 */
#include "network.h"

#include "RowsetWriter.h"
#include "Rowsets.h"
#include "SharedAnswer.h"

namespace qvserver::procedures
{
namespace
{

rowset::Recordset NetworkAnswer()
{
    return OneRow({QStringLiteral("Result")}, {1});
}

rowset::Recordset ExecCheckNetwork(ProcedureContext&, const Arguments&)
{
    return NetworkAnswer();
}

} // namespace

Procedure CheckNetwork()
{
    Procedure procedure;
    procedure.storage = Storage::None;
    procedure.handler = ExecCheckNetwork;
    // Built from the same NetworkAnswer as the handler's reply, so the prepared text and the
    // handler cannot drift apart. A refusal has the same column with 0 in place of 1.
    procedure.fixedAnswer = std::make_shared<const SharedAnswer>(
        [] { return rowset::WriteRowset(NetworkAnswer()).toLatin1(); });
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
