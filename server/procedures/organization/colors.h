#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// sp_GetColorList <OrganizationSys>: the session organisation's named colours in display order
// (ColorCode, ColorName); an organisation without any gets the default palette first.
Procedure GetColorList();

} // namespace qvserver::procedures
