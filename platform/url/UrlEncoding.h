#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace url
{

// Letters A-Z, a-z and digits stay; every other character becomes "%" and its Windows-1252 code
// in two upper-case hexadecimal digits (a blank is "%20").
QByteArray Encode(const QString& text);
// The reverse: "%XX" becomes the Windows-1252 character of that code and "+" a blank. A "%" not
// followed by two hexadecimal digits stays as it is.
QString Decode(const QString& text);
// The strict byte form a server reads a form field with: "%XX" becomes the byte of that code,
// everything else (a "+" too) stays; nothing at all when a "%" is not followed by two
// hexadecimal digits.
std::optional<QByteArray> DecodeStrict(QByteArrayView text);

} // namespace url
