#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetMarqueeSettings OrganizationSys: the organisation's marquee line (MarqueeText,
// MarqueeFontSize, MarqueeFontColorCode, MarqueeScrolling, MarqueeScrollRate), one row.
Procedure GetMarqueeSettings();

} // namespace qvserver::procedures
