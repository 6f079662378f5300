#pragma once

#include "Procedure.h"

#include <QString>
#include <QVector>

namespace qvserver
{

// A procedure the server runs: its name as the client writes it, who may call it, and its
// definition from its area file.
struct RegisteredProcedure {
    QString name;
    Access access;
    Procedure definition;
};

// Every procedure, in the order of the one table in ProcedureRegistry.cpp.
const QVector<RegisteredProcedure>& RegisteredProcedures();
// The procedure of that name, without regard to case; nullptr when there is none.
const RegisteredProcedure* FindProcedure(const QString& name);

} // namespace qvserver
