#pragma once

#include "ChatCallbacks.h"
#include "Database.h"
#include "SessionStore.h"

class ChatService;

namespace qvserver
{

// The chat service's hooks into storage: a connection request is accepted only with a chat
// ticket of a live session (sessions/ChatTickets), whatever address it comes from; presence
// goes to users.chat_status. The callbacks run on the chat thread, which gets a database
// connection of its own.
ChatCallbacks MakeChatCallbacks(Database& database, const SessionStore& sessions);

// Sessions that end take their chat connections with them: a closed session's, a disabled
// user's or organisation's.
SessionEnds ChatSessionEnds(ChatService& chat);

} // namespace qvserver
