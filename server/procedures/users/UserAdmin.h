#pragma once

#include "ProcedureContext.h"

namespace qvserver::procedures
{

// The rules the user administration's procedures share.

// Refuses a change to another user whose rights the session's user does not all hold, so that
// nobody takes over an account that can do more than his own.
void RequireHoldsRightsOf(ProcedureContext& context, qint32 userSys);
// Refuses granting or withdrawing a security group (which must exist) that carries a right the
// session's user lacks: the master administrators' group only by a master administrator.
void RequireHoldsRightsOfGroup(ProcedureContext& context, qint32 securityGroupSys);
bool IsMasterAdministrator(ProcedureContext& context);
// Refuses a contact key (when one is given, above 0) that is not the user's own contact.
void RequireContactOfUser(ProcedureContext& context, qint32 userSys, qint32 contactSys);
// Ends every open session of a user just disabled, and what it holds open (chat). The caller
// holds the write transaction.
void EndSessionsOf(ProcedureContext& context, qint32 userSys);

// True when a user other than userSys holds the User ID (not empty, trimmed) in the call's
// target organisation, or the user name (trimmed, without regard to case) in the installation.
bool UserIDTaken(ProcedureContext& context, const QString& userID, qint32 userSys);
bool UserNameTaken(ProcedureContext& context, const QString& userName, qint32 userSys);

} // namespace qvserver::procedures
