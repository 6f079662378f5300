#pragma once

#include "Procedure.h"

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

} // namespace qvserver::procedures
