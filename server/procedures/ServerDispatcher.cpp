#include "ServerDispatcher.h"

#include "BoardEngine.h"

namespace qvserver
{

ServerDispatcher::ServerDispatcher(Database& database, const SessionStore& sessions,
                                   const ProcedureSettings& settings, StatementLimits limits,
                                   Lookup lookup)
    : Dispatcher(database, sessions, settings, limits, lookup,
                 std::make_unique<BoardEngine>(settings))
{
}

} // namespace qvserver
