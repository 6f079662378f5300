#pragma once

#include "Database.h"
#include "MailSender.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <atomic>
#include <functional>
#include <optional>

namespace qvserver
{

// Who a mail of the outbox is sent for.
struct OutboxSender {
    qint32 organizationSys = 0;
    qint32 userSys = 0;
};

// A mail the relay refused this often is given up: it waits no more, its last reason kept.
constexpr int kMostRefusals = 3;

// Writes the message to the outbox (mail_outbox, queued at now), unless it waits there already
// unsent (the same sender, recipient and text: a request tried again); answers the key of the
// mail that waits. Without a relay its reason is recorded at once. Nothing is sent: inside a
// write transaction, the mail goes once that is committed (PostKept) or with the outbox.
QVariant KeepInOutbox(const QSqlDatabase& db, const MailSender& sender, const MailMessage& message,
                      const OutboxSender& from, const QString& now);

// Hands a kept mail to the relay and records what became of it: claimed first (marked sent,
// and claimed_at set until the relay answers), so that no other sender takes it; nothing when
// another has. Sent: claimed_at cleared. Not sent: put back with the reason, a refusal counted.
// A server stopped meanwhile leaves the mail marked sent and claimed, its outcome unknown: it
// is never sent again (at most once).
std::optional<MailSender::Outcome> SendKept(const QSqlDatabase& db, const MailSender& sender,
                                            const QVariant& mailSys, const MailMessage& message,
                                            const QString& now);

// KeepInOutbox, then SendKept at once (the caller waits for the relay): for a call that holds
// no write lock. A mail the relay refuses is given up at once: the caller says so.
MailSender::Outcome SendThroughOutbox(const QSqlDatabase& db, const MailSender& sender,
                                      const MailMessage& message, const OutboxSender& from,
                                      const QString& now);

// SendKept on the sender's background thread, on that thread's connection of the database;
// done is called there with the outcome, or with nothing when another sender has the mail. A
// mail that finds kMostWaiting waiting is not claimed (done called at once with Failed) and
// waits for SendWaitingMail, as does one whose turn comes while the sender stops (done not
// called).
void PostKept(Database& database, MailSender& sender, const QVariant& mailSys,
              const MailMessage& message, const QTimeZone& zone,
              std::function<void(const std::optional<MailSender::Outcome>&)> done);

// What one round of SendWaitingMail did.
struct OutboxRound {
    int sent = 0;
    QStringList notSent; // a line for each mail the relay refused, and for each given up
    QString stoppedBy;   // why the round stopped before the end: the relay not reached
};

// Sends the mail that waits in the outbox, oldest first, when a relay is configured; a mail
// the relay refuses is passed over (given up at its kMostRefusals-th refusal); the round stops
// at the first mail the relay could not be reached for (the rest wait for the next time) and
// once `stopping` is set. Each mail goes through SendKept, so at most once, whoever else sends
// the outbox. `zone` is the server's, whose wall-clock times the outbox holds.
OutboxRound SendWaitingMail(const QSqlDatabase& db, const MailSender& sender, const QTimeZone& zone,
                            const std::atomic<bool>& stopping);

} // namespace qvserver
