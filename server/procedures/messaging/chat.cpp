/*
 * Issues a chat ticket for the caller's session and answers it as a single row; the call runs in a
 * transaction, so what it writes is committed as one.
 */
#include "chat.h"

#include "ChatTickets.h"
#include "ProcedureContext.h"
#include "Rowsets.h"

namespace qvserver::procedures
{
namespace
{

rowset::Recordset ExecGetChatTicket(ProcedureContext& context, const Arguments&)
{
    return OneRow({QStringLiteral("ChatTicket")},
                  {IssueChatTicket(context.Db(), context.session())});
}

} // namespace

Procedure GetChatTicket()
{
    Procedure procedure;
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecGetChatTicket;
    procedure.refusalColumns = {QStringLiteral("ChatTicket")};
    return procedure;
}

} // namespace qvserver::procedures
