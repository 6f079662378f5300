#pragma once

#include "ChatCallbacks.h"
#include "Database.h"
#include "SessionStore.h"

namespace qvserver
{

// The chat service's hooks into storage: a connection request is accepted only for a user
// with a live session opened from the same address; presence goes to users.chat_status.
// The callbacks run on the chat thread, which gets a database connection of its own.
ChatCallbacks MakeChatCallbacks(Database& database, const SessionStore& sessions);

} // namespace qvserver
