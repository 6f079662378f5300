#pragma once

#include "Workbook.h"

namespace workbook
{

// Fills sheet from the active sheet of the .xlsx file at path. Gives the reason of a failure,
// else the empty text.
QString ReadXlsx(const QString& path, Sheet& sheet);

} // namespace workbook
