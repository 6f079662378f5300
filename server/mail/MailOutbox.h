#pragma once

#include "Database.h"
#include "MailSender.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <atomic>
#include <chrono>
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
// A mail the relay keeps deferring is given up at its first deferral this long after its first.
constexpr std::chrono::hours kMostDeferredFor{72};

// Writes the message to the outbox (mail_outbox, queued at now), unless it waits there already
// (the same sender, recipient and text, neither sent nor given up: a request tried again);
// answers the key of the mail that waits. Without a relay its reason is recorded at once.
// Nothing is sent: inside a write transaction, the mail goes once that is committed (PostKept)
// or with the outbox.
QVariant KeepInOutbox(const QSqlDatabase& db, const MailSender& sender, const MailMessage& message,
                      const OutboxSender& from, const QString& now);

// KeepInOutbox, then the hand-over at once (the caller waits for the relay): for a call that
// holds no write lock. A mail the relay refuses is given up at once: the caller says so.
//
// Every hand-over claims the mail first (marked sent, claimed_at set and its outcome written
// as unknown until the relay answers), so that no other sender takes it; nothing is sent when
// another has. Sent: claimed_at cleared. Refused or deferred: put back with the reason and
// counted, given up at kMostRefusals refusals or kMostDeferredFor of deferrals. Not handed
// over (the relay not reached, the server stopping): put back with the reason. Of unknown
// outcome (the text went, no answer came), and a server stopped meanwhile: left marked sent
// and claimed, never sent again (at most once).
MailSender::Outcome SendThroughOutbox(const QSqlDatabase& db, const MailSender& sender,
                                      const MailMessage& message, const OutboxSender& from,
                                      const QTimeZone& zone);

// The hand-over on the sender's background thread, on that thread's connection of the
// database; done is called there with the outcome, or with nothing when another sender has the
// mail. A mail that finds kMostWaiting waiting is not claimed (done called at once with Failed)
// and waits for SendWaitingMail, as does one whose turn comes while the sender stops (done not
// called).
void PostKept(Database& database, MailSender& sender, const QVariant& mailSys,
              const MailMessage& message, const QTimeZone& zone,
              std::function<void(const std::optional<MailSender::Outcome>&)> done);

// What one round of SendWaitingMail did.
struct OutboxRound {
    int sent = 0;
    // A line for each mail refused, deferred for the first time, given up, or of unknown
    // outcome.
    QStringList notSent;
    QString stoppedBy; // why the round stopped before the end: the relay not reached
};

// Sends the mail that waits in the outbox, oldest first, when a relay is configured; a mail
// the relay refuses or defers is passed over (tried again in a later round, until it is given
// up), as is one of unknown outcome; the round stops only where the relay itself could not be
// reached or did not take the session (the rest wait for the next time) and once `stopping` is
// set or the sender stops. Each mail goes at most once, whoever else sends the outbox. `zone` is
// the server's, whose wall-clock times the outbox holds.
OutboxRound SendWaitingMail(const QSqlDatabase& db, const MailSender& sender, const QTimeZone& zone,
                            const std::atomic<bool>& stopping);

// A line for each mail still claimed: handed to the relay by a server that stopped or died
// before the answer came (or being handed over by another server now). Its outcome is unknown;
// it is not sent again.
QStringList MailOfUnknownOutcome(const QSqlDatabase& db);

// Deletes the mail sent or given up more than `keepDays` days ago (wall-clock times of `zone`),
// in batches, until done or `stopping`; mail that waits stays however old. Answers how many.
int DeleteFinishedMail(const QSqlDatabase& db, const QTimeZone& zone, int keepDays,
                       const std::atomic<bool>& stopping);

} // namespace qvserver
