#pragma once

#include <QString>

// The text a spreadsheet displays for a number under a number format code.
namespace workbook
{

// The General format: up to eleven characters, integers in full below 1E+11, others rounded to
// fit, scientific ("1.23457E+11") outside 1E-9 to 1E+11.
QString GeneralText(double value);

// The format code of a built-in format number; empty for one that is not built in. Number 14
// is the locale's short date.
QString BuiltInFormat(int id);

// The displayed text of value under formatCode (sections split by ';', literals, digit
// placeholders with grouping and decimals, %, scientific, dates and times with elapsed
// hours, minutes and seconds). Serial dates count days from 1900 (as spreadsheets do, with
// its 29 February) or, when date1904, from 1 January 1904. Separators and month and day names
// follow QLocale(). What the code cannot show (fractions, dates before day zero) gives the
// General text.
QString FormattedText(double value, const QString& formatCode, bool date1904);

} // namespace workbook
