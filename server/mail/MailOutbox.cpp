#include "MailOutbox.h"

#include "Sql.h"

namespace qvserver
{

MailSender::Outcome SendThroughOutbox(const QSqlDatabase& db, const MailSender& sender,
                                      const MailMessage& message, const OutboxSender& from,
                                      const QString& now)
{
    const QVariant mailSys =
        Sql(db, QStringLiteral("INSERT INTO mail_outbox (organization_sys, user_sys, to_address, "
                               "to_name, from_name, reply_to, subject, body, queued_at) "
                               "VALUES (:org, :user, :to, COALESCE(:toName, ''), "
                               "COALESCE(:fromName, ''), COALESCE(:replyTo, ''), "
                               "COALESCE(:subject, ''), COALESCE(:body, ''), :now) "
                               "RETURNING mail_sys"))
            .Bind(QStringLiteral("org"), from.organizationSys)
            .Bind(QStringLiteral("user"), from.userSys)
            .Bind(QStringLiteral("to"), message.toAddress)
            .Bind(QStringLiteral("toName"), message.toName)
            .Bind(QStringLiteral("fromName"), message.fromName)
            .Bind(QStringLiteral("replyTo"), message.replyTo)
            .Bind(QStringLiteral("subject"), message.subject)
            .Bind(QStringLiteral("body"), message.body)
            .Bind(QStringLiteral("now"), now)
            .Scalar();
    const MailSender::Outcome outcome = sender.Send(message);
    Sql(db, outcome.sent()
                ? QStringLiteral("UPDATE mail_outbox SET sent_at = :now, last_error = '' "
                                 "WHERE mail_sys = :mail")
                : QStringLiteral("UPDATE mail_outbox SET last_error = :reason "
                                 "WHERE mail_sys = :mail"))
        .Bind(QStringLiteral("mail"), mailSys)
        .Bind(outcome.sent() ? QStringLiteral("now") : QStringLiteral("reason"),
              outcome.sent() ? now : outcome.reason)
        .Exec();
    return outcome;
}

} // namespace qvserver
