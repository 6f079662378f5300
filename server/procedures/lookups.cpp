/*
 * Reads the mobile carriers and answers them as a rowset, sorted by name and then by key, so
 * carriers of the same name keep a fixed order; the handler takes no arguments.
 */
#include "lookups.h"

#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

// These names must match the aliases in the query below, since they also serve as the refusal's
// columns and both should have the same shape.
const QStringList kCarrierColumns = {QStringLiteral("MobileCarrierSys"),
                                     QStringLiteral("MobileCarrierName"),
                                     QStringLiteral("MobileCarrierEmailDomain")};

rowset::Recordset ExecGetMobileCarriers(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT mobile_carrier_sys AS \"MobileCarrierSys\", "
                             "carrier_name AS \"MobileCarrierName\", "
                             "email_domain AS \"MobileCarrierEmailDomain\" "
                             "FROM mobile_carriers ORDER BY carrier_name, mobile_carrier_sys"));
    query.Exec();
    return RowsetOf(query);
}

} // namespace

Procedure GetMobileCarriers()
{
    Procedure procedure;
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetMobileCarriers;
    procedure.refusalColumns = kCarrierColumns;
    return procedure;
}

} // namespace qvserver::procedures
