/*
 * Reads an organisation's marquee text and display settings from its settings row and answers them
 * as they are stored; GetMarqueeSettings ties the handler to its parameter and to the columns of a
 * refusal.
 */
#include "marquee.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

const QStringList kColumns = {QStringLiteral("MarqueeText"), QStringLiteral("MarqueeFontSize"),
                              QStringLiteral("MarqueeFontColorCode"),
                              QStringLiteral("MarqueeScrolling"),
                              QStringLiteral("MarqueeScrollRate")};

rowset::Recordset ExecGetMarqueeSettings(ProcedureContext& context, const Arguments& arguments)
{
    Sql marquee(context.Db(),
                QStringLiteral("SELECT marquee_text AS \"MarqueeText\", "
                               "marquee_font_size AS \"MarqueeFontSize\", "
                               "marquee_font_color_code AS \"MarqueeFontColorCode\", "
                               "marquee_scrolling AS \"MarqueeScrolling\", "
                               "marquee_scroll_rate AS \"MarqueeScrollRate\" "
                               "FROM organization_settings WHERE organization_sys = :org"));
    // The key comes from the argument and not from the session, so the Owned mark on the parameter
    // is what ties the query to the caller's organisation. The query finds nothing when that
    // organisation has no settings row.
    marquee.Bind(QStringLiteral("org"), arguments.Int(QStringLiteral("OrganizationSys"))).Exec();
    return RowsetOf(marquee);
}

} // namespace

Procedure GetMarqueeSettings()
{
    Procedure procedure;
    procedure.parameters = {
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
    };
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetMarqueeSettings;
    procedure.refusalColumns = kColumns;
    return procedure;
}

} // namespace qvserver::procedures
