#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetOrganizationSettings <OrganizationSys>: the session organisation's settings row (every
// switch, SupportToEmail, the marquee).
Procedure GetOrganizationSettings();

// UPDATE OrganizationSettings SET <switch> = 0|1, ... [, SupportToEmail = 't']
// WHERE OrganizationSys = n (raw.OrganizationSettings): the switches named, of the session's
// organisation. A hosted installation refuses the switches that reach other organisations and
// the support address; the address is empty or one e-mail address. One row, Success 1.
Procedure UpdateOrganizationSettings();

} // namespace qvserver::procedures
