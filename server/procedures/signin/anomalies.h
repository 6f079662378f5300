#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// LogAnomaly: stores one anomaly report (seven positional values). Needs no session, so the
// reports are rate-limited per client address and in all, and every text is capped.
Procedure LogAnomaly();

} // namespace qvserver::procedures
