#pragma once

#include "MailSender.h"

#include <QSqlDatabase>
#include <QString>

namespace qvserver
{

// Who a mail of the outbox is sent for.
struct OutboxSender {
    qint32 organizationSys = 0;
    qint32 userSys = 0;
};

// Writes the message to the outbox (mail_outbox, queued at now), hands it to the relay and
// marks it sent at now; mail the relay did not take stays in the outbox with the reason.
MailSender::Outcome SendThroughOutbox(const QSqlDatabase& db, const MailSender& sender,
                                      const MailMessage& message, const OutboxSender& from,
                                      const QString& now);

} // namespace qvserver
