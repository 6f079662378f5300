/*
 * Builds the Procedure record for handlers that differ only in parameters, refusal answer and
 * storage, so that each can be declared in a single call.
 */
#include "TimeCardProcedure.h"

namespace qvserver::procedures
{

Procedure TimeCardProcedure(Handler handler, QVector<Parameter> parameters,
                            QStringList refusalColumns, QVector<QVariant> refusalRow,
                            Storage storage)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.handler = handler;
    procedure.storage = storage;
    // Follows from the storage: true for the writers, which use Transaction, and false for the
    // Autocommit default.
    procedure.keepsBoard = storage == Storage::Transaction;
    procedure.refusalColumns = std::move(refusalColumns);
    procedure.refusalRow = std::move(refusalRow);
    return procedure;
}

} // namespace qvserver::procedures
