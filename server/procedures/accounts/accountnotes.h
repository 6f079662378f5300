#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// The notes and to-dos the provider keeps about its customer accounts (customer_notes). Dates
// travel as 'YYYYMMDD' or 'YYYYMMDD HH:MM', wall-clock texts in no zone, and are answered so.
// Only provider administrators call these.

// Parses a note date as it travels: an empty text is none (a null QString); false when it is
// neither 'YYYYMMDD' nor 'YYYYMMDD HH:MM'. The stored form is the same text.
bool ParseNoteDate(const QString& text, QString* stored);

// qv_GetTarquelCustomerNoteTypes: TypeDescription, TarquelCustomerNoteTypeSys, UserSelectable.
Procedure GetTarquelCustomerNoteTypes();

// qv_GetTarquelCustomerNotes NULL, <customer>, <customer text>, <note from>, <note to>,
// <created by>, <modified by>, <message>, <type>, <assigned to>, <due from>, <due to>,
// <status>, 1 (keys 0 and status 99: no filter; texts contained, without regard to case;
// dates inclusive) or qv_GetTarquelCustomerNotes <TarquelCustomerNoteSys>: the notes, newest
// first: TarquelCustomerNoteSys, TarquelCustomerSys, OrganizationName, NoteDate,
// TarquelCustomerNoteTypeSys, TypeDescription, UserSelectable, CreatedByUserSys, CreatedByName,
// ModifiedByUserSys, ModifiedByName, AssignedToUserSys, AssignedToName, ToDoDueDate,
// ToDoStatus, Message, DateCreated.
Procedure GetTarquelCustomerNotes();

// qv_InsertUpdateTarquelCustomerNotes <key|NULL>, 1, <customer>, <type>, <message>, <note
// date>, <created by>, <modified by>, <assigned to>, <due>, <status> saves a note (the created by
// and modified by users as sent, none for 0; due, status and assignee only for to-do types);
// qv_InsertUpdateTarquelCustomerNotes <key>, 3 deletes one. Only notes of types users may
// choose; every user named must be of the session's organisation. Result 1 (with
// TarquelCustomerNoteSys), 0 when refused.
Procedure InsertUpdateTarquelCustomerNotes();

} // namespace qvserver::procedures
