#pragma once

#include "Dispatcher.h"
#include "ProcedureRegistry.h"

namespace qvserver
{

// The server's dispatcher: the registry's procedures, and board reads from the board engine.
class ServerDispatcher : public Dispatcher
{
public:
    // lookup finds a procedure by name: the registry's FindProcedure unless a test gives another.
    ServerDispatcher(Database& database, const SessionStore& sessions,
                     const ProcedureSettings& settings,
                     StatementLimits limits = ProcedureStatementLimits(),
                     Lookup lookup = FindProcedure);
};

} // namespace qvserver
