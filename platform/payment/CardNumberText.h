#pragma once

#include <QStringView>

namespace payment
{

// True when the text holds a payment card number: a run of 13 to 19 digits, with blanks or
// dashes allowed between them, that begins with a card issuer's prefix and passes the Luhn
// check. Such a text must not be kept in a free-text field.
bool HoldsCardNumber(QStringView text);

} // namespace payment
