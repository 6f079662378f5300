#pragma once

#include <QtGlobal>

namespace qvserver
{

// The bytes of the process's memory that are resident (what the system counts as its RSS);
// 0 when it cannot be told.
qsizetype ResidentBytes();

} // namespace qvserver
