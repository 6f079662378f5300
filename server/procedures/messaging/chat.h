#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetChatTicket: one row, ChatTicket: a one-time ticket of the caller's session that the
// chat connection request carries (sessions/ChatTickets).
Procedure GetChatTicket();

} // namespace qvserver::procedures
