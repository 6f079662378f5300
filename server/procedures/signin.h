#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// LoginCheck @UserName, @Password[, @WindowsAuthentication]: checks the password against the
// user's salted hash, opens a session and sets its cookie; answers one row of the signed-in
// user, contact and organisation (never a password). A refused sign-in answers no row.
// Name-only ("Windows") sign-in is refused.
Procedure LoginCheck();

} // namespace qvserver::procedures
