#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// SetSession @SessionSys, @Action (1 open, 0 close), @HostName, @ClientVersion: the caller's own
// session only. Open marks it confirmed with the client's host and version; close ends it at
// once (its cookie counts no more, its chat connections are dropped). One row: Result = 1, or 0
// when refused.
Procedure SetSession();

} // namespace qvserver::procedures
