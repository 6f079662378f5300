/*
 * Answers a reachability check with one row whose Result is 1, using no storage; the refusal row
 * set up for it carries 0.
 */
#include "network.h"

#include "Rowsets.h"

namespace qvserver::procedures
{
namespace
{

rowset::Recordset ExecCheckNetwork(ProcedureContext&, const Arguments&)
{
    return OneRow({QStringLiteral("Result")}, {1});
}

} // namespace

Procedure CheckNetwork()
{
    Procedure procedure;
    procedure.storage = Storage::None;
    procedure.handler = ExecCheckNetwork;
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
