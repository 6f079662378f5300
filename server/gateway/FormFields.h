#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace qvserver
{

// The value of one field of an application/x-www-form-urlencoded body, percent-decoded to
// bytes (the client writes each character as "%" and its windows-1252 code). A "+" is kept as
// it is: the client encodes every "+" it sends, and a field of Base64 text holds no blank.
// Nothing when the field is missing or a "%" is not followed by two hexadecimal digits.
std::optional<QByteArray> FormField(QByteArrayView body, QByteArrayView name);

} // namespace qvserver
