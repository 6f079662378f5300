#pragma once

#include "Procedure.h"

namespace qvserver::procedures
{

// A procedure of the time cards, payroll types or employee lists: its handler, parameters and
// refusal rowset. Their writes touch nothing the board shows, so they keep its answers.
Procedure TimeCardProcedure(Handler handler, QVector<Parameter> parameters,
                            QStringList refusalColumns, QVector<QVariant> refusalRow = {},
                            Storage storage = Storage::Autocommit);

} // namespace qvserver::procedures
