/*
 * Answers one contact's record as a single row: the handler has AddContactColumns fill an
 * AnswerRow, and the definition below declares the key as an owned contact.
 */
#include "contacts.h"

#include "Arguments.h"
#include "ContactColumns.h"
#include "ProcedureContext.h"

namespace qvserver::procedures
{
namespace
{

rowset::Recordset ExecGetContactInformation(ProcedureContext& context, const Arguments& arguments)
{
    AnswerRow row;
    AddContactColumns(context, arguments.Int(QStringLiteral("ContactSys")), row);
    return row.Rowset();
}

} // namespace

Procedure GetContactInformation()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetContactInformation;
    // A refusal names just the key column, not the record's full set.
    procedure.refusalColumns = {QStringLiteral("ContactSys")};
    return procedure;
}

} // namespace qvserver::procedures
