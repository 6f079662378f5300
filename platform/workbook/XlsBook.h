#pragma once

#include "Workbook.h"

namespace workbook
{

// Fills sheet from the active worksheet of the .xls file at path. Gives the reason of a
// failure, else the empty text.
QString ReadXls(const QString& path, Sheet& sheet);

// Why a workbook of a BIFF version other than 5 or 8 (Excel 5.0 to 2003), such as the bare
// stream of Excel 4.0 and older, is not read.
QString UnsupportedXlsReason();

} // namespace workbook
