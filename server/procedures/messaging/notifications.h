#pragma once

#include "Procedure.h"

#include <QtGlobal>

namespace qvserver::procedures
{

// qv_GetNotifications: the watches of the signed-in contact (WatchedLastName,
// WatchedFirstName, NotificationSys, WatchedContactSys, by name), or with a watch key that
// watch's four options (WatchIn, WatchOut, WatchUnavailable, IgnoreIdle).
Procedure GetNotifications();

// qv_InsertUpdateNotifications: 'ADD' a watch of a user of the organisation (stored again with
// the given options when it exists), 'UPDATE' a watch's options, or 'REMOVE' it. The watcher is
// always the signed-in contact.
Procedure InsertUpdateNotifications();

// Turns the status changes recorded since the watcher's watches were last collected into
// watch notices: a change to an In, Out or Unavailable status as each watch asks, an idle
// change left out when the watch ignores idle ones.
void CollectWatchNotices(ProcedureContext& context, qint32 watcherContactSys);

// The watch notices the calling session may take now (the PendingNotifications column of
// qv_GetContactNotesUnread); collects first, so call it inside a transaction.
qint32 PendingNotificationCount(ProcedureContext& context, qint32 watcherContactSys);

// qv_GetPendingNotifications: the watch notices waiting for the signed-in contact (ContactName,
// Status, TimeStamp, NotificationSys, oldest first), claimed by the calling session. They
// stay pending until that session confirms them; a claim unconfirmed for two minutes is handed
// out again, so a lost answer loses no notice and two sessions never both get one.
Procedure GetPendingNotifications();

// qv_ConfirmPendingNotifications ContactSys, NotificationSys: the calling session has shown its
// claimed notices up to that key; they are delivered.
Procedure ConfirmPendingNotifications();

} // namespace qvserver::procedures
