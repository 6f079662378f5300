#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// qv_GetContactSelectionList <OrganizationSys>, <UserSys>, <limit> (any session): first, when
// the session's user has friends, the group "My Friends" (GroupSys 0) with them; then the groups
// of the session's organisation. Each group row (blnGroup 1) is followed by one row per member
// (a contact of the organisation with an enabled user that is no guest), with ChatStatus from
// the chat presence and EmailAddress for the note's alert. A member of several groups comes
// once under each. The keys name nothing but the session's own organisation and user; the
// limit changes nothing.
Procedure GetContactSelectionList();

// qv_GetContactNotes <ContactSys>, NULL, NULL, <UserSys>: the notes left for the session's
// contact, newest first; another contact's notes are refused.
Procedure GetContactNotes();

// qv_GetContactNotesUnread <ContactSys>, <UserSys>, 1, <OrganizationSys>: one row, NoteCount
// (the session contact's unread notes), SettingsDateUpdated (when the organisation's marquee
// settings were last saved, empty when never) and PendingNotifications (the watch notices the
// session may take now).
Procedure GetContactNotesUnread();

// qv_SetNoteRead <UserSys>, <NoteSys>: marks a note left for the session's contact read, once
// (a second call keeps the first time). Result 1 when it was unread.
Procedure SetNoteRead();

// qv_DeleteNote <NoteSys>, <UserSys>: deletes a note left for the session's contact. Result 1.
Procedure DeleteNote();

// qv_EventAcceptStatus <NoteSys>, <1 accept | 2 reject>: answers an event request left for the
// session's contact, once. Accepting lets the session contact's future status of the event,
// written unaccepted, become current at its time; rejecting removes it. Result 1.
Procedure EventAcceptStatus();

// qv_AddContactNote <ContactSys>, <text>, <UserSys>, <private>: leaves an unread note for a
// contact of the organisation, written by the session's user. Result 1; 0 and nothing stored
// for a recipient outside the organisation, or beyond the user's share of notes
// (ProcedureSettings::noteBurst; the first refusal of a burst is logged).
Procedure AddContactNote();

} // namespace qvserver::procedures
