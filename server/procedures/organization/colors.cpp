/*
 * Answers an organisation's colour list, filling it from the default palette on first use. The
 * handler runs the conditional copy and then the read, in that order, so the first call already
 * returns the defaults. Both statements take the organisation from the context and not from the
 * argument.
 */
#include "colors.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

rowset::Recordset ExecGetColorList(ProcedureContext& context, const Arguments&)
{
    // Copies the palette only while the organisation has no colour at all: with three colours of
    // its own it keeps those three and gets no defaults. ON CONFLICT DO NOTHING skips rows that an
    // overlapping first call has already stored, where a unique key would reject them.
    Sql(context.Db(),
        QStringLiteral("INSERT INTO organization_colors (organization_sys, sort_order, color_code, "
                       "color_name) SELECT :org, sort_order, color_code, color_name "
                       "FROM default_colors WHERE NOT EXISTS (SELECT 1 FROM organization_colors "
                       "WHERE organization_sys = :org) ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    Sql colors(context.Db(), QStringLiteral("SELECT color_code AS \"ColorCode\", "
                                            "color_name AS \"ColorName\" FROM organization_colors "
                                            "WHERE organization_sys = :org ORDER BY sort_order"));
    colors.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    return RowsetOf(colors);
}

} // namespace

Procedure GetColorList()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetColorList;
    // The same two names, in the same order, as the aliases of the SELECT; keep them in step.
    procedure.refusalColumns = {QStringLiteral("ColorCode"), QStringLiteral("ColorName")};
    return procedure;
}

} // namespace qvserver::procedures
