#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetMarqueeSettings OrganizationSys: the organisation's marquee line (MarqueeText,
// MarqueeFontSize, MarqueeFontColorCode, MarqueeScrolling, MarqueeScrollRate,
// MarqueeFullScreenOnly), one row.
Procedure GetMarqueeSettings();

// qv_UpdateMarqueeSettings with its seven named values (@OrganizationSys, @MarqueeText,
// @MarqueeFontSize 8 to 90, @MarqueeFontColorCode, @MarqueeScrolling, @MarqueeScrollRate 1 to 20,
// @MarqueeFullScreenOnly): the session organisation's marquee, with a later SettingsDateUpdated
// so that every client's next poll reloads it. One row, Success 1.
Procedure UpdateMarqueeSettings();

} // namespace qvserver::procedures
