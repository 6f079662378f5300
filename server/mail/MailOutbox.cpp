#include "MailOutbox.h"

#include "Sql.h"
#include "StorageError.h"

namespace qvserver
{
namespace
{

// Mail read from the outbox at a time.
constexpr int kBatch = 100;

// Binds the sender and the message's fields, which the outbox's rows hold.
Sql& BindMessage(Sql& query, const MailMessage& message, const OutboxSender& from)
{
    return query.Bind(QStringLiteral("org"), from.organizationSys)
        .Bind(QStringLiteral("user"), from.userSys)
        .Bind(QStringLiteral("to"), message.toAddress)
        .Bind(QStringLiteral("toName"), message.toName)
        .Bind(QStringLiteral("fromName"), message.fromName)
        .Bind(QStringLiteral("replyTo"), message.replyTo)
        .Bind(QStringLiteral("subject"), message.subject)
        .Bind(QStringLiteral("body"), message.body);
}

// The unsent copy of the message in the outbox, if one waits there.
QVariant WaitingCopy(const QSqlDatabase& db, const MailMessage& message, const OutboxSender& from)
{
    Sql query(db, QStringLiteral("SELECT mail_sys FROM mail_outbox WHERE sent_at IS NULL AND "
                                 "organization_sys = :org AND user_sys = :user AND "
                                 "to_address = :to AND to_name = COALESCE(:toName, '') AND "
                                 "from_name = COALESCE(:fromName, '') AND reply_to = "
                                 "COALESCE(:replyTo, '') AND subject = COALESCE(:subject, '') "
                                 "AND body = COALESCE(:body, '') ORDER BY mail_sys LIMIT 1"));
    return BindMessage(query, message, from).Scalar();
}

void RecordReason(const QSqlDatabase& db, const QVariant& mailSys, const QString& reason)
{
    Sql(db, QStringLiteral("UPDATE mail_outbox SET last_error = :reason WHERE mail_sys = :mail"))
        .Bind(QStringLiteral("reason"), reason)
        .Bind(QStringLiteral("mail"), mailSys)
        .Exec();
}

} // namespace

QVariant KeepInOutbox(const QSqlDatabase& db, const MailSender& sender, const MailMessage& message,
                      const OutboxSender& from, const QString& now)
{
    QVariant mailSys = WaitingCopy(db, message, from);
    if (mailSys.isNull()) {
        Sql insert(db, QStringLiteral("INSERT INTO mail_outbox (organization_sys, user_sys, "
                                      "to_address, to_name, from_name, reply_to, subject, body, "
                                      "queued_at) VALUES (:org, :user, :to, COALESCE(:toName, ''), "
                                      "COALESCE(:fromName, ''), COALESCE(:replyTo, ''), "
                                      "COALESCE(:subject, ''), COALESCE(:body, ''), :now) "
                                      "RETURNING mail_sys"));
        mailSys = BindMessage(insert, message, from).Bind(QStringLiteral("now"), now).Scalar();
    }
    if (!sender.Configured())
        RecordReason(db, mailSys, sender.Send(message).reason);
    return mailSys;
}

std::optional<MailSender::Outcome> SendKept(const QSqlDatabase& db, const MailSender& sender,
                                            const QVariant& mailSys, const MailMessage& message,
                                            const QString& now)
{
    if (!sender.Configured())
        return sender.Send(message);
    Sql claim(db, QStringLiteral("UPDATE mail_outbox SET sent_at = :now, claimed_at = :now "
                                 "WHERE mail_sys = :mail AND sent_at IS NULL RETURNING mail_sys"));
    claim.Bind(QStringLiteral("now"), now).Bind(QStringLiteral("mail"), mailSys).Exec();
    const bool claimed = claim.Next();
    claim.Query().finish();
    if (!claimed)
        return std::nullopt;
    const MailSender::Outcome outcome = sender.Send(message);
    Sql(db, outcome.sent()
                ? QStringLiteral("UPDATE mail_outbox SET claimed_at = NULL, last_error = '' "
                                 "WHERE mail_sys = :mail")
                : QStringLiteral("UPDATE mail_outbox SET sent_at = NULL, claimed_at = NULL, "
                                 "last_error = :reason, refusals = refusals + :refused "
                                 "WHERE mail_sys = :mail"))
        .Bind(QStringLiteral("mail"), mailSys)
        .Bind(QStringLiteral("reason"), outcome.reason)
        .Bind(QStringLiteral("refused"), outcome.kind == MailSender::Outcome::Kind::Refused ? 1 : 0)
        .Exec();
    return outcome;
}

MailSender::Outcome SendThroughOutbox(const QSqlDatabase& db, const MailSender& sender,
                                      const MailMessage& message, const OutboxSender& from,
                                      const QString& now)
{
    const QVariant mailSys = KeepInOutbox(db, sender, message, from, now);
    const MailSender::Outcome outcome =
        SendKept(db, sender, mailSys, message, now)
            .value_or(MailSender::Outcome{MailSender::Outcome::Kind::Failed,
                                          QStringLiteral("the same mail is being sent")});
    if (outcome.kind == MailSender::Outcome::Kind::Refused)
        Sql(db, QStringLiteral("UPDATE mail_outbox SET refusals = :most WHERE mail_sys = :mail"))
            .Bind(QStringLiteral("most"), kMostRefusals)
            .Bind(QStringLiteral("mail"), mailSys)
            .Exec();
    return outcome;
}

void PostKept(Database& database, MailSender& sender, const QVariant& mailSys,
              const MailMessage& message, const QTimeZone& zone,
              std::function<void(const std::optional<MailSender::Outcome>&)> done)
{
    const bool posted = sender.Run([&database, &sender, mailSys, message, zone, done] {
        if (sender.Stopping())
            return; // it waits in the outbox for the next start
        std::optional<MailSender::Outcome> outcome;
        try {
            outcome = SendKept(database.Connection(), sender, mailSys, message,
                               Sql::DateTimeText(Sql::WallClockNow(zone)));
        } catch (const StorageError& failure) {
            outcome = MailSender::Outcome{MailSender::Outcome::Kind::Failed, failure.Text()};
        }
        done(outcome);
    });
    if (!posted)
        done(MailSender::Outcome{MailSender::Outcome::Kind::Failed,
                                 QStringLiteral("too many mails are waiting")});
}

OutboxRound SendWaitingMail(const QSqlDatabase& db, const MailSender& sender, const QTimeZone& zone,
                            const std::atomic<bool>& stopping)
{
    OutboxRound round;
    if (!sender.Configured())
        return round;
    struct Waiting {
        QVariant mailSys;
        MailMessage message;
        int refusals = 0;
    };
    qint64 after = 0;
    while (!stopping) {
        QVector<Waiting> waiting;
        Sql query(db, QStringLiteral("SELECT mail_sys, to_address, to_name, from_name, reply_to, "
                                     "subject, body, refusals FROM mail_outbox WHERE sent_at IS "
                                     "NULL AND refusals < :most AND mail_sys > :after ORDER BY "
                                     "mail_sys LIMIT :batch"));
        query.Bind(QStringLiteral("most"), kMostRefusals)
            .Bind(QStringLiteral("after"), after)
            .Bind(QStringLiteral("batch"), kBatch)
            .Exec();
        while (query.Next()) {
            Waiting mail;
            mail.mailSys = query.Value(0);
            mail.message.toAddress = query.Value(1).toString();
            mail.message.toName = query.Value(2).toString();
            mail.message.fromName = query.Value(3).toString();
            mail.message.replyTo = query.Value(4).toString();
            mail.message.subject = query.Value(5).toString();
            mail.message.body = query.Value(6).toString();
            mail.refusals = query.Value(7).toInt();
            waiting.append(mail);
        }
        query.Query().finish();
        for (const Waiting& mail : waiting) {
            if (stopping)
                return round;
            after = mail.mailSys.toLongLong();
            const std::optional<MailSender::Outcome> outcome = SendKept(
                db, sender, mail.mailSys, mail.message, Sql::DateTimeText(Sql::WallClockNow(zone)));
            if (!outcome)
                continue; // another sender has it
            if (outcome->sent()) {
                ++round.sent;
            } else if (outcome->kind == MailSender::Outcome::Kind::Refused) {
                const bool givenUp = mail.refusals + 1 >= kMostRefusals;
                round.notSent << QStringLiteral("mail %1 to %2 %3 - %4")
                                     .arg(after)
                                     .arg(mail.message.toAddress,
                                          givenUp ? QStringLiteral("given up after %1 refusals")
                                                        .arg(kMostRefusals)
                                                  : QStringLiteral("refused"),
                                          outcome->reason);
            } else {
                round.stoppedBy = outcome->reason; // the relay is not reached now
                return round;
            }
        }
        if (waiting.size() < kBatch)
            break;
    }
    return round;
}

} // namespace qvserver
