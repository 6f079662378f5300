#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_VersionCheck: the latest client version, the oldest still allowed, and where the update
// is fetched; always one row with a non-empty VersionString. FTPPassword is always empty.
Procedure VersionCheck();

} // namespace qvserver::procedures
