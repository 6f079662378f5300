#pragma once

#include "CardNumberText.h"

#include <QString>

namespace qvserver::procedures
{

// What is kept of a payment card, in the clear: '' or at most `most` digits (a card number's
// last four, an expiry). Refuses anything else, a full number or a payload-cipher text, with
// a reason that never holds what was sent.
void RequireCardDigits(const QString& sent, int most, const QString& what);

// Refuses a free text that holds a full card number, with a reason that never holds the text.
void RefuseCardNumberIn(const QString& text, const QString& what,
                        payment::CardSeparators separators = payment::CardSeparators::Any);

} // namespace qvserver::procedures
