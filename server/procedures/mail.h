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
// support address or a contact of the organisation, through the outbox (mail_outbox: kept
// there, with the reason, when the relay did not take it). Result 1 when the relay took it, 0
// when not sent (no relay, refused, failed, or more than the user's share of mail: that is
// not kept).
Procedure SendEmail();

// Sends a message of the session's user through the outbox: from their contact (named, and
// the reply address when it is a plain one), within the user's share of mail, which counts the
// same however the mail is sent. True when the relay took it; what names the mail in the log.
bool SendAsSessionUser(ProcedureContext& context, MailMessage message, const char* what);

} // namespace qvserver::procedures
