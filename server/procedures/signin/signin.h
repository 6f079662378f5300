#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// LoginCheck @UserName, @Password[, @WindowsAuthentication]: checks the password against the
// user's salted hash, opens a session and sets its cookie; answers one row of the signed-in
// user and contact, the session, the organisation with its settings, switches and marquee, and
// the user's location (never a password). A refused sign-in answers no row: a wrong password
// and an unknown name alike, after the same hash check; the right password of a disabled user,
// or of a user of a disabled organisation, answers no row with the column UserDisabled added,
// opens no session and counts as a failure.
// After repeated failures of a name from an address, or from an address, a sign-in waits
// (SignInBackoff): it is refused at once. Name-only ("Windows") sign-in is refused.
Procedure LoginCheck();

} // namespace qvserver::procedures
