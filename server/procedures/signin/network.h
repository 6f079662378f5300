#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_CheckNetwork: the reconnect probe; one row, Result 1. Touches no storage.
Procedure CheckNetwork();

} // namespace qvserver::procedures
