/*
 * Sends mail on three paths. A password reminder posts a notice in the background and gives the
 * same answer however the request turns out. A client's mail goes through SendAsSessionUser, which
 * waits for the relay and reports the mail's fate. MailAfterCommit serves calls that write: it
 * stores the message first and hands it to the relay after the commit. The two session paths share
 * FromSessionUser and WithinShare, so the sender and the limit are the same on both. The limiters
 * held in the context's services carry their counts from call to call.
 */
#include "mail.h"

#include "Arguments.h"
#include "MailOutbox.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "ServerLog.h"
#include "Sql.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// Recipient, subject and reason pass through LogText because they can hold text that came from a
// client or from the relay.
void LogNotSent(const char* what, const MailMessage& message, const MailSender::Outcome& outcome)
{
    qCWarning(serverLog).noquote()
        << what << "to" << LogText(message.toAddress) << "subject" << LogText(message.subject)
        << "not sent -" << LogText(outcome.reason);
}

// Admitted by both limits; a first denial is logged.
bool Admitted(RateLimiter& limiter, const QString& key, const QString& what)
{
    // Only Allowed lets the caller go on. FirstDenied is a denial too, told apart so that a run of
    // denied requests leaves one warning and not one for each request.
    const RateLimiter::Verdict verdict = limiter.Take(key);
    if (verdict == RateLimiter::Verdict::FirstDenied)
        qCWarning(serverLog).noquote() << what << "dropped (rate limit)";
    return verdict == RateLimiter::Verdict::Allowed;
}

rowset::Recordset ExecPasswordReminder(ProcedureContext& context, const Arguments& arguments)
{
    // Built before anything is looked up, so an unknown name, a missing support address, a reached
    // limit and a posted notice all return this same row.
    const rowset::Recordset answer = OneRow({QStringLiteral("Result")}, {1});
    const QString userName = arguments.Text(QStringLiteral("UserName")).trimmed();
    // The LEFT JOIN keeps a user whose organisation has no settings row: the support address is
    // then null and the case is logged below, where an inner join would make it look like an
    // unknown name.
    Sql query(context.Db(),
              QStringLiteral("SELECT u.user_name AS \"UserName\", c.first_name AS \"FirstName\", "
                             "c.last_name AS \"LastName\", c.email_address AS \"EmailAddress\", "
                             "o.org_name AS \"OrgName\", s.support_to_email AS \"SupportToEmail\" "
                             "FROM users u "
                             "JOIN organizations o ON o.organization_sys = u.organization_sys "
                             "JOIN contacts c ON c.contact_sys = u.contact_sys "
                             "LEFT JOIN organization_settings s "
                             "ON s.organization_sys = u.organization_sys "
                             "WHERE u.user_name_key = :key AND u.current_value = 1 "
                             "AND o.current_value = 1"));
    // The key is the trimmed name in folded case, so " Ann " looks for "ann".
    query.Bind(QStringLiteral("key"), userName.toCaseFolded()).Exec();
    if (!query.Next())
        return answer;
    // The record holds its own copy of the values, so they stay readable after finish() has closed
    // the query.
    const QSqlRecord user = query.Query().record();
    query.Query().finish();
    const auto text = [&](const char* column) {
        return user.value(QString::fromLatin1(column)).toString().trimmed();
    };
    const QString support = text("SupportToEmail");
    if (support.isEmpty()) {
        qCInfo(serverLog).noquote() << "password reminder for" << LogText(text("UserName"))
                                    << "not sent - the organisation has no support address";
        return answer;
    }
    const ProcedureContext::Services& services = context.services();
    // The name's limiter is asked first, and the || stops there when it denies. Repeated requests
    // for one name therefore take nothing more from the total, which all names share under the key
    // "*".
    if (!Admitted(services.remindersPerName, userName.toCaseFolded(),
                  QStringLiteral("password reminders for ") + LogText(text("UserName"))) ||
        !Admitted(services.remindersTotal, QStringLiteral("*"),
                  QStringLiteral("password reminders")))
        return answer;

    const QString fullName = (text("FirstName") + u' ' + text("LastName")).trimmed();
    MailMessage message;
    message.toAddress = support;
    message.toName = QStringLiteral("Help Desk");
    message.fromName = QStringLiteral("Quorvane");
    if (IsPlainAddress(text("EmailAddress")))
        message.replyTo = text("EmailAddress");
    message.subject = QStringLiteral("Quorvane password reminder request: ") + text("UserName");
    // One arg call with all five strings fills the placeholders in a single pass, so a name that
    // contains "%3" is left as it is; chained calls would replace inside it. A user without first
    // and last name is shown by the email address.
    message.body =
        QStringLiteral("The user \"%1\" (%2) of %3 asked for a password reminder on %4, from "
                       "the address %5.\n\n"
                       "Passwords are kept only as salted hashes and cannot be sent. If the "
                       "request is genuine, please set a new password for this user and pass it "
                       "on in person.\n")
            .arg(text("UserName"), fullName.isEmpty() ? text("EmailAddress") : fullName,
                 text("OrgName"), context.ServerNowText(), context.ClientAddress());
    // The callback holds its own copy of the message, since it can run after this function has
    // returned.
    services.mail.Post(message, [message](const MailSender::Outcome& outcome) {
        if (outcome.sent())
            qCInfo(serverLog).noquote()
                << "password reminder notice sent to" << LogText(message.toAddress);
        else
            LogNotSent("password reminder notice", message, outcome);
    });
    return answer;
}

// True when the address is the organisation's support address or a current contact's.
bool MayReceive(ProcedureContext& context, const QString& address)
{
    // Both sides are compared in lower case and the stored address is trimmed as well, so the
    // caller must pass a trimmed address. A null address in the table matches nothing.
    Sql query(context.Db(),
              QStringLiteral("SELECT 1 FROM organization_settings WHERE organization_sys = :org "
                             "AND lower(trim(support_to_email)) = :address "
                             "UNION ALL SELECT 1 FROM contacts WHERE organization_sys = :org "
                             "AND current_value = 1 AND lower(trim(email_address)) = :address"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("address"), address.toLower())
        .Exec();
    return query.Next();
}

rowset::Recordset ExecSendEmail(ProcedureContext& context, const Arguments& arguments)
{
    const auto text = [&](const char* name) {
        return arguments.Text(QString::fromLatin1(name)).trimmed();
    };
    MailMessage message;
    message.toAddress = text("ToAddress");
    message.toName = text("ToName");
    message.subject = text("Subject");
    // The body is not trimmed here, unlike the other fields. The sender arguments are not read,
    // because FromSessionUser fills in the sender.
    message.body = arguments.Text(QStringLiteral("Body"));
    if (message.toAddress.isEmpty())
        throw Refusal(QStringLiteral("no recipient"));
    // Checked before SendAsSessionUser, so a recipient that is refused takes nothing from the
    // user's share of mail.
    if (!MayReceive(context, message.toAddress))
        throw Refusal(QStringLiteral("%1 is not an address of organisation %2")
                          .arg(LogText(message.toAddress))
                          .arg(context.OrganizationSys()));

    const MailFate fate = SendAsSessionUser(context, message, "mail");
    // Sent answers 1 and 0, Kept answers 0 and 1, and NotKept answers 0 and 0.
    return OneRow({QStringLiteral("Result"), QStringLiteral("Kept")},
                  {fate == MailFate::Sent ? 1 : 0, fate == MailFate::Kept ? 1 : 0});
}

// The message from the session's user's contact: named, with the reply address when it is a
// plain one.
MailMessage FromSessionUser(ProcedureContext& context, MailMessage message)
{
    // When no contact row is found, the message goes on with the sender fields it came with.
    Sql sender(context.Db(), QStringLiteral("SELECT first_name, last_name, email_address "
                                            "FROM contacts WHERE contact_sys = :contact"));
    sender.Bind(QStringLiteral("contact"), context.ContactSys()).Exec();
    if (sender.Next()) {
        // The outer trim removes the joining space when one part is empty: "" and "Lee" give
        // "Lee".
        message.fromName =
            (sender.Value(0).toString().trimmed() + u' ' + sender.Value(1).toString().trimmed())
                .trimmed();
        const QString address = sender.Value(2).toString().trimmed();
        if (IsPlainAddress(address))
            message.replyTo = address;
    }
    return message;
}

bool WithinShare(ProcedureContext& context, const char* what)
{
    // The limiter's key is the user alone; what goes into the log text and does not open a
    // separate share for each kind of mail.
    return Admitted(
        context.services().mailPerUser, QString::number(context.UserSys()),
        QStringLiteral("%1 of user %2").arg(QLatin1StringView(what)).arg(context.UserSys()));
}

} // namespace

MailFate SendAsSessionUser(ProcedureContext& context, MailMessage message, const char* what)
{
    message = FromSessionUser(context, std::move(message));
    // The share is taken before the outcome is known, so a mail that the relay then refuses has
    // counted too. Over the share, nothing reaches the outbox.
    if (!WithinShare(context, what))
        return MailFate::NotKept;
    const MailSender::Outcome outcome = SendThroughOutbox(
        context.Db(), context.services().mail, message,
        {context.OrganizationSys(), context.UserSys()}, context.settings().timeZone);
    if (outcome.sent())
        return MailFate::Sent;
    LogNotSent(what, message, outcome);
    // Refused, it is given up; of unknown outcome, it may have gone and is not sent again.
    return outcome.kind == MailSender::Outcome::Kind::Refused ||
                   outcome.kind == MailSender::Outcome::Kind::Unknown
               ? MailFate::NotKept
               : MailFate::Kept;
}

bool MailAfterCommit(ProcedureContext& context, MailMessage message, const char* what)
{
    message = FromSessionUser(context, std::move(message));
    if (!WithinShare(context, what))
        return false;
    const ProcedureContext::Services& services = context.services();
    // Written through the call's own database connection, so the stored message is committed or
    // rolled back together with the call's other writes. The returned key tells PostKept which
    // message to send.
    const QVariant mailSys =
        KeepInOutbox(context.Db(), services.mail, message,
                     {context.OrganizationSys(), context.UserSys()}, context.ServerNowText());
    // Without a relay there is nothing to hand over after the commit. The message stays in the
    // outbox, Send supplies the reason for the log, and the answer is still true because false
    // stands for the user's share alone.
    if (!services.mail.Configured()) {
        LogNotSent(what, message, services.mail.Send(message));
        return true;
    }
    // The database and the mail service are captured by reference and must outlive the background
    // work; message, key and zone are copied so that it does not need the context. Only the
    // pointer of what is copied, so callers must pass text that lasts, such as a string literal.
    context.AfterCommit([&database = services.database, &sender = services.mail, mailSys, message,
                         zone = context.settings().timeZone, what] {
        PostKept(database, sender, mailSys, message, zone,
                 [message, what](const std::optional<MailSender::Outcome>& outcome) {
                     // An empty outcome is passed over without a log line, as is a sent one.
                     if (outcome && !outcome->sent())
                         LogNotSent(what, message, *outcome);
                 });
    });
    return true;
}

Procedure PasswordReminder()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Text(QStringLiteral("UserName"), 100)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecPasswordReminder;
    // The same answer whatever was asked.
    procedure.refusalColumns = {QStringLiteral("Result")};
    procedure.refusalRow = {1};
    return procedure;
}

Procedure SendEmail()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Text(QStringLiteral("ToAddress"), 254),
        Parameter::Text(QStringLiteral("Subject"), 200),
        Parameter::Text(QStringLiteral("Body"), 20000),
        // The sender as the client names it; the mail names the session's user instead.
        Parameter::Text(QStringLiteral("FromName"), 200),
        Parameter::Text(QStringLiteral("FromAddress"), 254),
        // The client always sends NULL in these two; nothing is read from them.
        Parameter::Text(QStringLiteral("Extra1"), 254).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Extra2"), 254).Nullable().Optional(),
        Parameter::Text(QStringLiteral("ToName"), 200).Optional(QString()),
        Parameter::Int(QStringLiteral("UserSys")).Optional(0).OwnedOrNone(OwnedKey::User),
    };
    // Not a transaction: the handler waits for the relay, and a transaction would hold the write
    // lock for as long.
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecSendEmail;
    procedure.refusalColumns = {QStringLiteral("Result"), QStringLiteral("Kept")};
    procedure.refusalRow = {0, 0};
    return procedure;
}

} // namespace qvserver::procedures
