#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetMobileCarriers: every mobile carrier (MobileCarrierSys, MobileCarrierName,
// MobileCarrierEmailDomain), by name.
Procedure GetMobileCarriers();

} // namespace qvserver::procedures
