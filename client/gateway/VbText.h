#pragma once

#include <QString>

// Texts and numbers read and written as the classic platform's text functions do.
namespace vb
{

// Trim: the text without its leading and trailing blanks (spaces only; tabs and line breaks stay).
QString Trim(const QString& text);

// Val: the number at the start of the text. Blanks, tabs and line feeds are skipped wherever
// they stand; "&H" and "&O" introduce hexadecimal and octal whole numbers (four hexadecimal
// digits or fewer read as 16-bit, more as 32-bit, so "&HFFFF" is -1); otherwise an optional sign,
// digits with at most one decimal point and an optional exponent ("E" or "D"). Reading stops
// at the first character that does not fit; no number at all gives 0.
double Val(const QString& text);

// The number with exactly `decimals` decimals and a decimal point, rounded half away from zero
// on its 15 significant digits (the "#0.00" format): 2.345 gives "2.35", -0.5 with none "-1".
QString FixedDecimals(double value, int decimals);

} // namespace vb
