#pragma once

#include <QString>

// Numbers in the texts of the options window's boxes and labels.
namespace settingsnumbers
{

// A number with optional blanks around it: a sign, digits with at most one decimal point, an
// optional exponent ("15", " -2.5 ", "1e3").
bool IsNumeric(const QString& text);

// The whole text as a 32-bit or 16-bit integer, fractions rounded to the nearest, halves to the
// even one. Throws QVError 13 ("Type mismatch") for a text that is not a number and 6
// ("Overflow") for a number out of range.
qint32 ToLong(const QString& text);
qint16 ToInteger(const QString& text);
qint16 ToInteger(double value);

// The "number" form of a stored value: the number at the start of the text, in decimal
// ("0" for a text that does not start with a number).
QString NumberText(const QString& text);

// The number at the start of the text as a 32-bit integer (halves to even); 0 when it does not
// fit.
qint32 ValLong(const QString& text);

// A stored check-box value as a state: 0 clear, 2 grey, any other number checked.
int StateNumber(const QString& text);

} // namespace settingsnumbers
