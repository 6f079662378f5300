#pragma once

#include "SessionStore.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qvserver
{

// One-time tickets that prove a session to the chat service. The table keeps the SHA-256 of
// each ticket with its session, user and organisation; a session holds at most one ticket,
// which lives kChatTicketSeconds and is gone once redeemed. All functions throw StorageError.
constexpr int kChatTicketSeconds = 60;

// A new ticket for the session, replacing the one it held; expired tickets are removed.
QString IssueChatTicket(const QSqlDatabase& db, const Session& session);

// Consumes the ticket: its session when the ticket was issued, has not expired and the session
// is still live in the store (open, within its idle time-out and lifetime, its user and
// organisation enabled); otherwise nothing.
std::optional<Session> RedeemChatTicket(const QSqlDatabase& db, const QString& ticket,
                                        const SessionStore& sessions);

} // namespace qvserver
