#pragma once

#include "ProcedureContext.h"

#include <QString>
#include <QVariant>

namespace qvserver::procedures
{

// Refuses a @UserSys that is not the session's user, and a @SessionSys (when given) that is not
// the caller's session.
void RequireActingUser(ProcedureContext& context, qint32 userSys);
void RequireOwnSession(ProcedureContext& context, const QVariant& sessionSys);

// The current status of the caller's own contact, of any contact of the organisation with
// rights::OrganizationStatusAndCalendar, of one sharing a group with rights::GroupStatusChanges.
void RequireMayChangeStatus(ProcedureContext& context, qint32 contactSys);
// A future status: whoever may change the current status, and administrators.
void RequireMayChangeFutureStatus(ProcedureContext& context, qint32 contactSys);
// A contact's status history: one's own, a guest's, or anyone's with the administrator, time
// record or history right.
void RequireMayReviewHistory(ProcedureContext& context, qint32 contactSys);
// Changing it: as reviewing, but a guest's (not one's own) only with the administrator or
// organisation-wide status right; and while the organisation has switched history modifications
// off only with the administrator or history right.
void RequireMayEditHistory(ProcedureContext& context, qint32 contactSys);

// An organisation switch by its client name (AllowAutoFutureStatusUpdate); off for an
// organisation without settings.
bool OrganizationSwitch(const QSqlDatabase& db, qint32 organizationSys, const QString& name);

} // namespace qvserver::procedures
