#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// Stored time cards: a header per employee and date range, with one detail per day and payroll
// type, in the session's organisation. Dates are days: a moment the client sends for a day's
// 00:00 (moved into the server's zone on the way) is taken as the nearest midnight's day, and
// days answer at 00:00.

// qv_TimeCardCreate <ContactSys>, <OrganizationSys>, <UserSys>, <start>, <end>, then the
// rounding, overtime and doubletime rules (14 values): a card created by the session's user.
// Answers TimeCardSys (0 when refused).
Procedure TimeCardCreate();
// qv_TimeCardDetailCreate <TimeCardSys>, <PayrollTypeSys>, <work date>, <hours>, <0>: a detail
// of a live card the session's user created (card 0 names none). Answers Result 1 (0 refused).
Procedure TimeCardDetailCreate();
// qv_GetTimeCards <OrganizationSys>, <ContactSys>, <start>, <end>: the contact's live cards that
// overlap the days from start to end, oldest first. Another's cards need the right to review
// all time cards.
Procedure GetTimeCards();
// qv_GetTimeCardDetails <TimeCardSys>: a live card's details in the order they were stored,
// with the payroll type's name (also of a type deleted since). Rights as qv_GetTimeCards.
Procedure GetTimeCardDetails();
// qv_TimeCardDelete <TimeCardSys>, <UserSys>: the session's user deletes a live card (kept,
// hidden). Answers Result 1, or 0 when the card was gone already or the call refused.
Procedure TimeCardDelete();

} // namespace qvserver::procedures
