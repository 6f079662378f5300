#pragma once

#include "ChatUser.h"

#include <QList>
#include <functional>
#include <optional>

// What the chat service asks of the rest of the server. Every callback runs on the chat
// service's own thread and must be safe to call from there.
struct ChatCallbacks {
    // Answers the user whose live session request.ticket proves, or nothing to refuse the
    // connection; the peer's address proves nothing. The service also refuses an answer whose
    // identity, ContactSys or OrganizationSys differ from the request's. Without this callback
    // every request is refused.
    std::function<std::optional<ChatUser>(const ChatConnectionRequest& request)> validateConnection;

    // Called when a user's first connection is accepted (true) and when the last one ends
    // (false). May be empty.
    std::function<void(const ChatUser& user, bool online)> recordPresence;

    // Optional: the UserSys of every user of the organisation with this identity. When empty,
    // a destination is matched against the identities of the connected users.
    std::function<QList<qint32>(qint32 organizationSys, const QString& identity)> resolveIdentity;

    // Optional: called on the service's thread as it ends, after the last of the others, to
    // release what they hold on that thread (its database connection).
    std::function<void()> threadEnding;
};
