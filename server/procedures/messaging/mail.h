#pragma once

#include "MailMessage.h"
#include "Procedure.h"

namespace qvserver::procedures
{

// qv_PasswordReminder @UserName (before sign-in): answers Result 1 whatever the name, at once.
// For an enabled user of an enabled organisation with a support address (SupportToEmail), that
// address is sent a notice naming the user (in the background, at most one a quarter of an
// hour per name and twenty an hour in all). No password is ever sent or read: there is none
// to read, only its hash.
Procedure PasswordReminder();

// qv_SendEmail <to address>, <subject>, <body>, <from name>, <from address>, NULL, NULL,
// <to name>, <UserSys> (any session): sends the mail through the server's relay, from the
// session's user (their name and address, whatever the arguments say), to the organisation's
// support address or a contact of the organisation, through the outbox (mail_outbox). One
// row: Result 1 when the relay took it, else 0; Kept 1 when it was not sent but waits in the
// outbox and goes once a relay takes it (no relay, the relay not reached), else 0. Neither when
// it is not kept: refused (by the relay too) or more than the user's share of mail.
Procedure SendEmail();

// What became of a mail of the session's user.
enum class MailFate { Sent, Kept, NotKept };

// Sends a message of the session's user through the outbox and waits for the relay: from their
// contact (named, and the reply address when it is a plain one), within the user's share of
// mail, which counts the same however the mail is sent; what names the mail in the log. Not
// for a call that writes: the relay's wait would hold the write lock.
MailFate SendAsSessionUser(ProcedureContext& context, MailMessage message, const char* what);

// The same for a call that writes: keeps the message in the outbox with the call's writes and
// hands it to the relay once they are committed, in the background (so never for writes that
// are rolled back). False when it is more than the user's share.
bool MailAfterCommit(ProcedureContext& context, MailMessage message, const char* what);

} // namespace qvserver::procedures
