/*
 * Serves the read-only lists of carriers, statuses, groups, locations, opening hours and days.
 * Each public function builds a Procedure through Define, or through OfOrganization when the list
 * takes an organisation key. The handler then runs one SELECT and turns its rows into the answer.
 * Lists of an organisation go through Rows, which binds the session's organisation and not the
 * argument. Every SELECT has an ORDER BY that fixes the order of the rows, and quoted aliases that
 * keep the exact case of the column names.
 */
#include "lookups.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <optional>

namespace qvserver::procedures
{
namespace
{

// The same names and order as the aliases in the SELECT below; a change to one needs the other.
const QStringList kCarrierColumns = {QStringLiteral("MobileCarrierSys"),
                                     QStringLiteral("MobileCarrierName"),
                                     QStringLiteral("MobileCarrierEmailDomain")};

rowset::Recordset ExecGetMobileCarriers(ProcedureContext& context, const Arguments&)
{
    // Carriers are shared by all organisations, so nothing is bound. The key settles the order of
    // two carriers with the same name.
    Sql query(context.Db(),
              QStringLiteral("SELECT mobile_carrier_sys AS \"MobileCarrierSys\", "
                             "carrier_name AS \"MobileCarrierName\", "
                             "email_domain AS \"MobileCarrierEmailDomain\" "
                             "FROM mobile_carriers ORDER BY carrier_name, mobile_carrier_sys"));
    query.Exec();
    return RowsetOf(query);
}

// The rows of a query over the session's organisation (bound as :org), or, with key, over
// that key (bound as :key).
rowset::Recordset Rows(ProcedureContext& context, const QString& sql,
                       std::optional<qint32> key = std::nullopt)
{
    Sql query(context.Db(), sql);
    // Tests whether a key was passed, not its value, so a key of 0 is still bound as :key. Only
    // one of the two is bound, so the statement must use :key when a key is given and :org
    // otherwise.
    if (key)
        query.Bind(QStringLiteral("key"), *key);
    else
        query.Bind(QStringLiteral("org"), context.OrganizationSys());
    query.Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetAvailableStatuses(ProcedureContext& context, const Arguments&)
{
    // The join leaves out a status whose type has no row. Only the status itself has to be
    // current; the type's own current_value is not tested. Statuses with equal sort_order follow
    // their key, so the order does not change between calls.
    return Rows(context,
                QStringLiteral(
                    "SELECT s.status_sys AS \"StatusSys\", s.status_type_sys AS \"StatusTypeSys\", "
                    "t.status_type_name AS \"StatusTypeName\", s.status AS \"Status\", "
                    "0 AS \"ColorSys\", s.color_code AS \"ColorCode\", "
                    "'' AS \"StatusPictureLocation\", s.column_locked AS \"ColumnLocked\", "
                    "s.default_return_time AS \"DefaultReturnTime\", "
                    "s.default_return_time_duration AS \"DefaultReturnTimeDuration\", "
                    "s.default_return_time_customizable AS \"DefaultReturnTimeCustomizable\", "
                    "s.counter AS \"Counter\", s.counter_customizable AS \"CounterCustomizable\", "
                    "0 AS \"CounterColorSys\", s.counter_color_code AS \"CounterColorCode\", "
                    "s.require_comment AS \"RequireComment\", s.paid AS \"Paid\" "
                    "FROM statuses s JOIN status_types t ON t.status_type_sys = s.status_type_sys "
                    "WHERE s.organization_sys = :org AND s.current_value = 1 "
                    "ORDER BY s.sort_order, s.status_sys"));
}

rowset::Recordset ExecGetAvailableStatusTypes(ProcedureContext& context, const Arguments&)
{
    // The IS NULL test is needed for the shared types, because NULL = :org is never true. Types
    // that are not current are listed too, with CurrentValue telling them apart.
    return Rows(context, QStringLiteral("SELECT status_type_sys AS \"StatusTypeSys\", "
                                        "status_type_name AS \"StatusTypeName\", "
                                        "organization_sys AS \"OrganizationSys\", "
                                        "current_value AS \"CurrentValue\" FROM status_types "
                                        "WHERE organization_sys IS NULL OR organization_sys = :org "
                                        "ORDER BY status_type_sys"));
}

rowset::Recordset ExecGetOrganizationGroups(ProcedureContext& context, const Arguments&)
{
    // ChildSys is the child with the lowest key, not the first by name, and only live children
    // count. If group 4 has the children 9 and 12 and 9 is retired, ChildSys is 12. MIN over no
    // rows gives NULL, which COALESCE turns into 0.
    return Rows(context,
                QStringLiteral("SELECT g.group_sys AS \"GroupSys\", "
                               "g.organization_sys AS \"OrganizationSys\", "
                               "COALESCE(g.parent_sys, 0) AS \"ParentSys\", "
                               "COALESCE((SELECT MIN(k.group_sys) FROM organization_groups k "
                               "WHERE k.parent_sys = g.group_sys AND k.current_value = 1), 0) "
                               "AS \"ChildSys\", "
                               "g.name AS \"Name\", g.description AS \"DESCRIPTION\" "
                               "FROM organization_groups g WHERE g.organization_sys = :org "
                               "AND g.current_value = 1 ORDER BY g.name, g.group_sys"));
}

// Retired groups are not filtered out here. ExecGroupRemove deletes a group's memberships when it
// retires it, and this list relies on that.
rowset::Recordset ExecGetContactGroups(ProcedureContext& context, const Arguments& arguments)
{
    // The contact is of the session's organisation: the dispatcher has checked it.
    return Rows(context,
                QStringLiteral("SELECT g.group_sys AS \"GroupSys\", g.name AS \"GroupName\" "
                               "FROM group_members m "
                               "JOIN organization_groups g ON g.group_sys = m.group_sys "
                               "WHERE m.contact_sys = :key ORDER BY g.group_sys"),
                arguments.Int(QStringLiteral("ContactSys")));
}

rowset::Recordset ExecGetOrganizationLocations(ProcedureContext& context, const Arguments&)
{
    // Retired locations are left out, so a location disappears from this list once
    // ExecLocationRemove has run.
    return Rows(context, QStringLiteral("SELECT organization_location_sys AS "
                                        "\"OrganizationLocationSys\", location_name AS "
                                        "\"LocationName\" FROM organization_locations "
                                        "WHERE organization_sys = :org AND current_value = 1 "
                                        "ORDER BY location_name, organization_location_sys"));
}

rowset::Recordset ExecGetOrganizationOperationHours(ProcedureContext& context, const Arguments&)
{
    // A day may have several rows, which then follow each other by start time, and a day without
    // hours has none. The aliases startTime and endTime begin in lower case, unlike the others.
    return Rows(context,
                QStringLiteral("SELECT organization_operation_hour_sys AS "
                               "\"OrganizationOperationHourSys\", day_sys AS \"DaySys\", "
                               "start_time AS \"startTime\", end_time AS \"endTime\" "
                               "FROM organization_operation_hours WHERE organization_sys = :org "
                               "ORDER BY day_sys, start_time, organization_operation_hour_sys"));
}

rowset::Recordset ExecGetDays(ProcedureContext& context, const Arguments&)
{
    // The days are the same for every organisation, so the query runs without a bound value and
    // does not go through Rows.
    Sql query(context.Db(),
              QStringLiteral("SELECT day_sys AS \"DaySys\", day_long_name AS \"DayLongName\", "
                             "day_short_name AS \"DayShortName\" FROM days ORDER BY day_sys"));
    query.Exec();
    return RowsetOf(query);
}

Procedure Define(Handler handler, QVector<Parameter> parameters, QStringList refusalColumns)
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    // The handlers run a single SELECT each, so there is nothing to group in a transaction.
    procedure.storage = Storage::Autocommit;
    procedure.handler = handler;
    // These name the columns of a refusal only. The handler's SELECT decides those of a normal
    // answer, and the two lists need not be equally long.
    procedure.refusalColumns = std::move(refusalColumns);
    return procedure;
}

// Lists of the organisation: its key names only the session's own.
Procedure OfOrganization(Handler handler, QStringList refusalColumns)
{
    // The ownership is declared on the parameter and Rows binds the session's own key, so the
    // handlers can leave their arguments unread.
    return Define(handler,
                  {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization)},
                  std::move(refusalColumns));
}

} // namespace

Procedure GetMobileCarriers()
{
    // Takes no parameters, as the list does not depend on who asks.
    return Define(ExecGetMobileCarriers, {}, kCarrierColumns);
}

Procedure GetAvailableStatuses()
{
    // A refusal carries just these two columns, while a normal answer has seventeen.
    return OfOrganization(ExecGetAvailableStatuses,
                          {QStringLiteral("StatusSys"), QStringLiteral("Status")});
}

Procedure GetAvailableStatusTypes()
{
    return OfOrganization(ExecGetAvailableStatusTypes,
                          {QStringLiteral("StatusTypeSys"), QStringLiteral("StatusTypeName")});
}

Procedure GetOrganizationGroups()
{
    return OfOrganization(ExecGetOrganizationGroups,
                          {QStringLiteral("GroupSys"), QStringLiteral("Name")});
}

Procedure GetContactGroups()
{
    // The parameter name must stay the one ExecGetContactGroups reads. Ownership has to be
    // declared here, because its query filters by contact alone and has no condition on the
    // organisation.
    return Define(ExecGetContactGroups,
                  {Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
                  {QStringLiteral("GroupSys"), QStringLiteral("GroupName")});
}

Procedure GetOrganizationLocations()
{
    return OfOrganization(ExecGetOrganizationLocations, {QStringLiteral("OrganizationLocationSys"),
                                                         QStringLiteral("LocationName")});
}

Procedure GetOrganizationOperationHours()
{
    // Here the refusal names all four columns of the SELECT, with the same lower-case startTime
    // and endTime.
    return OfOrganization(ExecGetOrganizationOperationHours,
                          {QStringLiteral("OrganizationOperationHourSys"), QStringLiteral("DaySys"),
                           QStringLiteral("startTime"), QStringLiteral("endTime")});
}

Procedure GetDays()
{
    // No key is taken, so this uses Define directly and not OfOrganization.
    return Define(
        ExecGetDays, {},
        {QStringLiteral("DaySys"), QStringLiteral("DayLongName"), QStringLiteral("DayShortName")});
}

} // namespace qvserver::procedures
