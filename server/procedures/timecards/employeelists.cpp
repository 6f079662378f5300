/*
 * Keeps an organisation's named lists of employees: it reads, saves and deletes lists, fills and
 * empties their members, and returns the status rows of a given set of contacts. The public
 * functions pair each handler with its parameters through TimeCardProcedure, the readers with its
 * default storage and the writers with Transaction. Lists and members are separate tables joined
 * by the list key, and members are cleared all at once but added one contact per call. The status
 * rows come from the shared UserStatusRows query.
 */
#include "employeelists.h"

#include "Arguments.h"
#include "CalendarKeys.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "TimeCardProcedure.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

// Serves as parameter name and as answer column. The SQL aliases spell the same name out, so a
// change here has to be made there too.
const QString kListKey = QStringLiteral("OrganizationEmployeeListSys");

rowset::Recordset Done()
{
    return OneRow({QStringLiteral("Result")}, {1});
}

// Sorting by name_key, the case-folded name, puts "alpha" before "Beta" whatever the case; the
// list key settles ties, so the order is stable.
rowset::Recordset ExecGetOrganizationEmployeeLists(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT list_name AS \"ListName\", organization_employee_list_sys "
                             "AS \"OrganizationEmployeeListSys\" FROM organization_employee_lists "
                             "WHERE organization_sys = :org "
                             "ORDER BY name_key, organization_employee_list_sys"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetOrganizationEmployeeListDetails(ProcedureContext& context,
                                                         const Arguments& arguments)
{
    // Filters by the list alone. That the list belongs to the caller's organisation rests on the
    // ownership that ListKey() declares for the parameter.
    Sql query(context.Db(),
              QStringLiteral("SELECT contact_sys AS \"ContactSys\" FROM "
                             "organization_employee_list_members WHERE "
                             "organization_employee_list_sys = :list ORDER BY contact_sys"));
    query.Bind(QStringLiteral("list"), arguments.Int(kListKey)).Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecInsertUpdateOrganizationEmployeeLists(ProcedureContext& context,
                                                            const Arguments& arguments)
{
    // A key of 0 asks for a new list; any other renames that list.
    const qint32 listSys = arguments.Int(kListKey);
    const QString name = arguments.Text(QStringLiteral("ListName")).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("the list name is blank"));
    const QStringList columns = {QStringLiteral("DuplicateExists"), kListKey};
    // Names are compared by their folded form after trimming. Once " Night Shift " is saved as
    // "Night Shift" with the key "night shift", adding "NIGHT SHIFT" is a duplicate, while
    // renaming the same list to it is not, as its own key is excluded.
    const bool taken =
        !Sql(context.Db(), QStringLiteral("SELECT 1 FROM organization_employee_lists WHERE "
                                          "organization_sys = :org AND name_key = :key "
                                          "AND organization_employee_list_sys <> :list"))
             .Bind(QStringLiteral("org"), context.OrganizationSys())
             .Bind(QStringLiteral("key"), name.toCaseFolded())
             .Bind(QStringLiteral("list"), listSys)
             .Scalar()
             .isNull();
    // A duplicate is answered as a row and not thrown. The key in it is 0 even when an existing
    // list was to be renamed.
    if (taken)
        return OneRow(columns, {1, 0});
    Sql write(context.Db(),
              listSys == 0
                  ? QStringLiteral("INSERT INTO organization_employee_lists (organization_sys, "
                                   "list_name, name_key, changed_by_user_sys) VALUES (:org, "
                                   ":name, :key, :user) RETURNING organization_employee_list_sys")
                  : QStringLiteral("UPDATE organization_employee_lists SET list_name = :name, "
                                   "name_key = :key, changed_by_user_sys = :user WHERE "
                                   "organization_employee_list_sys = :list AND organization_sys "
                                   "= :org RETURNING organization_employee_list_sys"));
    // name_key has to be written from the same folding as the check above uses, or later
    // duplicates would go unnoticed.
    write.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("key"), name.toCaseFolded())
        .Bind(QStringLiteral("user"), context.UserSys());
    // The INSERT has no :list placeholder, so the key is bound only for the UPDATE.
    if (listSys != 0)
        write.Bind(QStringLiteral("list"), listSys);
    return OneRow(columns, {0, write.Scalar().toInt()});
}

// The number of deleted rows is not looked at, so Result 1 says that the statement ran, not that a
// list was there.
rowset::Recordset ExecDeleteOrganizationEmployeeLists(ProcedureContext& context,
                                                      const Arguments& arguments)
{
    Sql(context.Db(), QStringLiteral("DELETE FROM organization_employee_lists WHERE "
                                     "organization_employee_list_sys = :list "
                                     "AND organization_sys = :org"))
        .Bind(QStringLiteral("list"), arguments.Int(kListKey))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return Done();
}

// Removes every member of the list and takes no contact; the list itself stays. A client that
// wants to replace the members can call this first and then add them one by one.
rowset::Recordset ExecDeleteOrganizationEmployeeListDetails(ProcedureContext& context,
                                                            const Arguments& arguments)
{
    Sql(context.Db(), QStringLiteral("DELETE FROM organization_employee_list_members WHERE "
                                     "organization_employee_list_sys = :list "
                                     "AND organization_sys = :org"))
        .Bind(QStringLiteral("list"), arguments.Int(kListKey))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return Done();
}

// Adding a contact that the list already holds runs into the conflict clause, changes nothing and
// still answers Result 1, so a repeated call does no harm.
rowset::Recordset ExecInsertOrganizationEmployeeListDetails(ProcedureContext& context,
                                                            const Arguments& arguments)
{
    Sql(context.Db(), QStringLiteral("INSERT INTO organization_employee_list_members "
                                     "(organization_employee_list_sys, contact_sys, "
                                     "organization_sys) VALUES (:list, :contact, :org) "
                                     "ON CONFLICT DO NOTHING"))
        .Bind(QStringLiteral("list"), arguments.Int(kListKey))
        .Bind(QStringLiteral("contact"), arguments.Int(QStringLiteral("ContactSys")))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    return Done();
}

rowset::Recordset ExecGetContactInfoFromList(ProcedureContext& context, const Arguments& arguments)
{
    // Without keys there is nothing to put into the IN list, so the answer is an empty rowset that
    // still has the usual columns.
    const QList<qint32> keys = KeysOf(arguments.Text(QStringLiteral("ContactSysList")), u',');
    if (keys.isEmpty())
        return rowset::Recordset(UserStatusColumns());
    Sql found(context.Db(), QStringLiteral("SELECT COUNT(*) FROM contacts WHERE "
                                           "organization_sys = :org AND contact_sys ") +
                                InList(QStringLiteral("k"), keys.size()));
    found.Bind(QStringLiteral("org"), context.OrganizationSys());
    BindKeys(found, QStringLiteral("k"), keys);
    // All or nothing: for "7,9,12" with 12 in another organisation the count is 2 against 3 keys,
    // and the whole request is refused instead of returning two rows. Each contact is counted
    // once, so the comparison relies on keys without repeats.
    if (found.Scalar().toInt() != keys.size())
        throw Refusal(QStringLiteral("the contact list holds contacts of other organisations"));
    UserStatusScope scope;
    scope.where = QStringLiteral("c.organization_sys = :org AND c.contact_sys ") +
                  InList(QStringLiteral("k"), keys.size());
    scope.values.insert(QStringLiteral("org"), context.OrganizationSys());
    // The names have to be those of the placeholders InList writes for the prefix "k", so three
    // keys fill k0, k1 and k2.
    for (qsizetype i = 0; i < keys.size(); ++i)
        scope.values.insert(QStringLiteral("k%1").arg(i), keys[i]);
    return UserStatusRows(context, scope);
}

// Used by the procedures that need an existing list. The save declares its own key parameter,
// since 0 has to be let through there.
Parameter ListKey()
{
    return Parameter::Int(kListKey).Owned(OwnedKey::EmployeeList);
}

} // namespace

Procedure GetOrganizationEmployeeLists()
{
    return TimeCardProcedure(
        ExecGetOrganizationEmployeeLists,
        {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization)},
        {QStringLiteral("ListName"), kListKey});
}

Procedure GetOrganizationEmployeeListDetails()
{
    return TimeCardProcedure(ExecGetOrganizationEmployeeListDetails, {ListKey()},
                             {QStringLiteral("ContactSys")});
}

// The empty braces are the refusal row; they have to be written out because the storage comes
// after them in the argument list.
Procedure InsertUpdateOrganizationEmployeeLists()
{
    return TimeCardProcedure(
        ExecInsertUpdateOrganizationEmployeeLists,
        {Parameter::Int(kListKey).OwnedOrNone(OwnedKey::EmployeeList),
         Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
         Parameter::Text(QStringLiteral("ListName"), 100),
         // Answer the duplicate as a row, which is what this server always does.
         Parameter::Flag(QStringLiteral("IgnoreErrors")).Optional(0)},
        {QStringLiteral("DuplicateExists"), kListKey}, {}, Storage::Transaction);
}

Procedure DeleteOrganizationEmployeeLists()
{
    return TimeCardProcedure(ExecDeleteOrganizationEmployeeLists, {ListKey()},
                             {QStringLiteral("Result")}, {0}, Storage::Transaction);
}

Procedure DeleteOrganizationEmployeeListDetails()
{
    return TimeCardProcedure(ExecDeleteOrganizationEmployeeListDetails, {ListKey()},
                             {QStringLiteral("Result")}, {0}, Storage::Transaction);
}

Procedure InsertOrganizationEmployeeListDetails()
{
    return TimeCardProcedure(
        ExecInsertOrganizationEmployeeListDetails,
        {ListKey(), Parameter::Int(QStringLiteral("ContactSys")).Owned(OwnedKey::Contact)},
        {QStringLiteral("Result")}, {0}, Storage::Transaction);
}

// The limit of 65,536 leaves room for 5,957 keys of ten digits with their commas. A refusal has
// the same columns as a normal answer.
Procedure GetContactInfoFromList()
{
    return TimeCardProcedure(ExecGetContactInfoFromList,
                             {Parameter::Text(QStringLiteral("ContactSysList"), 64 * 1024)},
                             UserStatusColumns());
}

} // namespace qvserver::procedures
