#pragma once

#include "Procedure.h"
#include "Statement.h"

#include <QString>
#include <QVector>

namespace qvserver
{

// Every procedure, in the order of the one table in ProcedureRegistry.cpp.
const QVector<RegisteredProcedure>& RegisteredProcedures();
// The procedure of that name, without regard to case; nullptr when there is none.
const RegisteredProcedure* FindProcedure(const QString& name);
// The limits the procedures' statements are read with: a text literal as long as the longest
// text parameter any procedure declares, within the statement's length (which the gateway's
// request size bounds in turn); each parameter then takes no more than its own length.
StatementLimits ProcedureStatementLimits();

} // namespace qvserver
