#pragma once

#include <QByteArray>
#include <QString>

namespace url
{

// Letters A-Z, a-z and digits stay; every other character becomes "%" and its Windows-1252 code
// in two upper-case hexadecimal digits (a blank is "%20").
QByteArray Encode(const QString& text);
// The reverse: "%XX" becomes the Windows-1252 character of that code and "+" a blank. A "%" not
// followed by two hexadecimal digits stays as it is.
QString Decode(const QString& text);

} // namespace url
