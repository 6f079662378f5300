#pragma once

#include "Workbook.h"

namespace workbook
{

// Fills sheet from the first worksheet of the .xls file at path. Gives the reason of a
// failure, else the empty text.
QString ReadXls(const QString& path, Sheet& sheet);

} // namespace workbook
