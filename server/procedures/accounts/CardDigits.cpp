/*
 * Guards what may be kept about a payment card: one check bounds a short digit field, the other
 * screens free text, and both report a failure by throwing Refusal.
 */
#include "CardDigits.h"

#include "Procedure.h"

#include <algorithm>

namespace qvserver::procedures
{

void RequireCardDigits(const QString& sent, int most, const QString& what)
{
    // std::all_of is true for an empty range, so '' passes.
    const bool digits =
        std::all_of(sent.cbegin(), sent.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (sent.size() > most || !digits)
        throw Refusal(
            QStringLiteral("a %1 is kept only as '' or up to %2 digits").arg(what).arg(most));
}

void RefuseCardNumberIn(const QString& text, const QString& what,
                        payment::CardSeparators separators)
{
    if (payment::HoldsCardNumber(text, separators))
        throw Refusal(QStringLiteral("the %1 holds a card number").arg(what));
}

} // namespace qvserver::procedures
