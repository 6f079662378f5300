#pragma once

#include "Procedure.h"

#include <QSet>
#include <QSqlDatabase>

namespace qvserver::procedures
{

// Future statuses: a status a contact will have from a start until a return time, made current
// by the server when it comes due (server/futurestatus). Dates are wall-clock times of the
// server's zone. Writers act as the session's user on a contact whose future statuses they may
// change (RequireMayChangeFutureStatus); while the organisation locks processed future statuses
// (DisableEditDeleteFutureStatus) only administrators change or remove those.

// A future status whose return time has passed while it still waits is history: it is marked
// processed (its automatic return too) and never made current. Call after writing the records of
// one key or of one event; waiting records of theirs whose return is not after now are marked.
enum class FutureStatusesOf { Record, Event };
void SettlePassedFutureStatuses(ProcedureContext& context, FutureStatusesOf of, qint32 key);
// The same for the waiting records of every organisation at `now` (a wall-clock text of the
// server's zone), as the server's processing finds spans that passed before it ran; answers the
// organisations of the records marked.
QSet<qint32> SettlePassedFutureStatuses(const QSqlDatabase& db, const QString& now);

// The FutureStatuses rowset's SELECT over future_statuses f, with the status and the contact c
// joined (no WHERE), and its date columns.
QString FutureStatusRows();
const QStringList& FutureStatusDateColumns();

// qv_GetFutureStatuses <ContactSys>, <start>, <end>[, <FutureStatusSys>]: the contact's future
// statuses overlapping the range (a NULL bound is open), or the one of that key; the
// FutureStatuses rowset in order of their starts.
Procedure GetFutureStatuses();
// qv_SetFutureStatus @ContactSys, @StatusSys, @StartDate, @ReturningDate, @Comment, @UserSys,
// @FutureStatusSys (NULL or 0: a new record, else that one replaced), @OutlookEntryID,
// @CompanyCalendar, @AutoReturnStatus, @ReturnStatusSys (NULL or 0: none), @SessionSys, and the
// optional @LocationSys, @AccountSys and @DateUpdated (the mail-client synchronisation's run
// stamp: it marks the record as that run's). One row, FutureStatusSys of the record written.
Procedure SetFutureStatus();
// qv_UpdateFutureStatus: the status, times, comment, company-calendar flag and mail-client id of
// one record, as the calendar moves or edits it. One row, Result 1.
Procedure UpdateFutureStatus();
// qv_FutureStatusRemove <FutureStatusSys>[, <UserSys>]: removes it; an empty key removes nothing
// (Result 0).
Procedure FutureStatusRemove();
// qv_CheckFutureStatus <ContactSys>, <OutlookEntryID>: the contact's future status of that
// mail-client id (FutureStatuses rowset, at most one row; none for an empty id).
Procedure CheckFutureStatus();
// qv_FutureStatusCleanup @ContactSys, @StartDate, @EndDate, @DateUpdated: removes the contact's
// future statuses that a synchronisation run wrote, starting on the days from StartDate to
// EndDate, whose run stamp is not DateUpdated. One row, Result 1.
Procedure FutureStatusCleanup();

} // namespace qvserver::procedures
