/*
 * Lists, checks, saves and hides the payroll types of an organisation. The functions at the end
 * declare parameters, answer columns and the row for a refused call, and pass them with an Exec
 * function to TimeCardProcedure. A save or delete first passes RequireChangeable, except for a new
 * type, and a save also passes NameTaken. A failed check throws Refusal before the single write of
 * the call, which runs under Storage::Transaction.
 */
#include "payrolltypes.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "StatusRights.h"
#include "TimeCardProcedure.h"

namespace qvserver::procedures
{
namespace
{

// The client sends the action as a plain integer, so ExecInsertUpdatePayrollTypes refuses a number
// that is neither of these.
enum Action { Delete = 0, Save = 1 };

// These names serve as parameter names and, in lower case, as the placeholders of the write. Their
// order is also the order of the trailing parameters of InsertUpdatePayrollTypes, so moving an
// entry changes the call.
const QStringList kFlags = {QStringLiteral("Regular"),    QStringLiteral("Overtime"),
                            QStringLiteral("Doubletime"), QStringLiteral("Sick"),
                            QStringLiteral("Vacation"),   QStringLiteral("Holiday")};

const QStringList kAnswerColumns = {QStringLiteral("PayrollTypeSys"), QStringLiteral("Result")};

// True when another live type of the organisation, or the lunch type, has the name.
bool NameTaken(ProcedureContext& context, const QString& name, qint32 payrollTypeSys)
{
    // Both sides are case-folded, so "Overtime" collides with "OVERTIME". The row without an
    // organisation is the lunch type, and a deleted type's name is free again because hidden rows
    // are left out. A null scalar means no row matched.
    return !Sql(context.Db(),
                QStringLiteral("SELECT 1 FROM payroll_types WHERE name_key = :key "
                               "AND current_value = 1 AND payroll_type_sys <> :self "
                               "AND (organization_sys = :org OR organization_sys IS NULL)"))
                .Bind(QStringLiteral("key"), name.toCaseFolded())
                .Bind(QStringLiteral("self"), payrollTypeSys)
                .Bind(QStringLiteral("org"), context.OrganizationSys())
                .Scalar()
                .isNull();
}

rowset::Recordset ExecGetPayrollTypes(ProcedureContext& context, const Arguments& arguments)
{
    // A missing or null key asks for the list. The single lookup leaves out current_value, so a
    // deleted type still answers by its key, and it admits the lunch type, which the list does not
    // hold.
    const bool one = !arguments.IsNull(QStringLiteral("PayrollTypeSys"));
    Sql query(context.Db(),
              QStringLiteral("SELECT payroll_type_sys AS \"PayrollTypeSys\", "
                             "payroll_type AS \"PayrollType\", regular AS \"Regular\", "
                             "overtime AS \"Overtime\", doubletime AS \"Doubletime\", "
                             "sick AS \"Sick\", vacation AS \"Vacation\", holiday AS \"Holiday\" "
                             "FROM payroll_types WHERE ") +
                  (one ? QStringLiteral("payroll_type_sys = :type AND (organization_sys = :org "
                                        "OR organization_sys IS NULL)")
                       : QStringLiteral("organization_sys = :org AND current_value = 1 "
                                        "ORDER BY name_key, payroll_type_sys")));
    query.Bind(QStringLiteral("org"), context.OrganizationSys());
    // The :type placeholder is only in the text of the single lookup, so it is bound only there.
    if (one)
        query.Bind(QStringLiteral("type"), arguments.Int(QStringLiteral("PayrollTypeSys")));
    query.Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecPayrollTypeCheckExists(ProcedureContext& context, const Arguments& arguments)
{
    // A blank name is reported as taken, so the client's check agrees with the save, which refuses
    // it. Key 0 stands for a type not stored yet.
    const QString name = arguments.Text(QStringLiteral("PayrollType")).trimmed();
    const bool taken = name.isEmpty() || NameTaken(context, name, 0);
    return OneRow({QStringLiteral("PayrollTypeExists")}, {taken ? 1 : 0});
}

// A type of the organisation (not the lunch type) that is still live.
void RequireChangeable(ProcedureContext& context, qint32 payrollTypeSys)
{
    // The lunch type has a null organization_sys, which no equality matches, so it is refused here
    // together with hidden types and those of other organisations.
    if (Sql(context.Db(), QStringLiteral("SELECT 1 FROM payroll_types WHERE payroll_type_sys = "
                                         ":type AND organization_sys = :org AND current_value = 1"))
            .Bind(QStringLiteral("type"), payrollTypeSys)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Scalar()
            .isNull())
        throw Refusal(QStringLiteral("payroll type %1 cannot be changed").arg(payrollTypeSys));
}

rowset::Recordset ExecInsertUpdatePayrollTypes(ProcedureContext& context,
                                               const Arguments& arguments)
{
    RequireActingUser(context, arguments.Int(QStringLiteral("UserSys")));
    const qint32 payrollTypeSys = arguments.Int(QStringLiteral("PayrollTypeSys"));
    const int action = arguments.Int(QStringLiteral("Action"));
    if (action == Delete) {
        RequireChangeable(context, payrollTypeSys);
        // The row stays and is only hidden, because stored card details join to it for the type's
        // name. The key alone is enough in the WHERE, since RequireChangeable has just matched the
        // organisation.
        Sql(context.Db(), QStringLiteral("UPDATE payroll_types SET current_value = 0, "
                                         "changed_by_user_sys = :user "
                                         "WHERE payroll_type_sys = :type"))
            .Bind(QStringLiteral("user"), context.UserSys())
            .Bind(QStringLiteral("type"), payrollTypeSys)
            .Exec();
        return OneRow(kAnswerColumns, {payrollTypeSys, 1});
    }
    if (action != Save)
        throw Refusal(QStringLiteral("unknown action %1").arg(action));
    const QString name = arguments.Text(QStringLiteral("PayrollType")).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("the payroll name is blank"));
    // Key 0 adds, and there is no stored row to check yet. Any other key must name a changeable
    // type.
    const bool adding = payrollTypeSys == 0;
    if (!adding)
        RequireChangeable(context, payrollTypeSys);
    // The type's own key is left out of the comparison, so it can be saved with its name unchanged
    // or with only the letter case altered.
    if (NameTaken(context, name, payrollTypeSys))
        throw Refusal(QStringLiteral("the payroll name '%1' is taken").arg(name));

    // Both statements return the key and share most placeholders, so one set of binds and one
    // Scalar call serve adding and renaming alike.
    Sql write(context.Db(),
              adding ? QStringLiteral("INSERT INTO payroll_types (organization_sys, payroll_type, "
                                      "name_key, regular, overtime, doubletime, sick, vacation, "
                                      "holiday, changed_by_user_sys) VALUES (:org, :name, :key, "
                                      ":regular, :overtime, :doubletime, :sick, :vacation, "
                                      ":holiday, :user) RETURNING payroll_type_sys")
                     : QStringLiteral("UPDATE payroll_types SET payroll_type = :name, name_key = "
                                      ":key, regular = :regular, overtime = :overtime, doubletime "
                                      "= :doubletime, sick = :sick, vacation = :vacation, "
                                      "holiday = :holiday, changed_by_user_sys = :user "
                                      "WHERE payroll_type_sys = :type AND organization_sys = :org "
                                      "RETURNING payroll_type_sys"));
    write.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("key"), name.toCaseFolded())
        .Bind(QStringLiteral("user"), context.UserSys());
    // The flag "Regular" is read from the arguments under that name and bound to :regular as 1 or
    // 0.
    for (const QString& flag : kFlags)
        write.Bind(flag.toLower(), arguments.Flag(flag) ? 1 : 0);
    if (!adding)
        write.Bind(QStringLiteral("type"), payrollTypeSys);
    // Scalar runs the statement and gives the key: the new one after an insert, the same one after
    // an update.
    return OneRow(kAnswerColumns, {write.Scalar().toInt(), 1});
}

} // namespace

Procedure GetPayrollTypes()
{
    return TimeCardProcedure(
        ExecGetPayrollTypes,
        {Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
         Parameter::Int(QStringLiteral("PayrollTypeSys")).Nullable().Optional()},
        {QStringLiteral("PayrollTypeSys"), QStringLiteral("PayrollType")});
}

Procedure PayrollTypeCheckExists()
{
    // The last list is the answer to a refused call: 1, so a name that could not be checked counts
    // as taken.
    return TimeCardProcedure(
        ExecPayrollTypeCheckExists,
        {Parameter::Text(QStringLiteral("PayrollType"), 100),
         Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization)},
        {QStringLiteral("PayrollTypeExists")}, {1});
}

Procedure InsertUpdatePayrollTypes()
{
    // The name and flags are optional because a delete needs only the first four values. A save
    // without a name gets an empty one and is refused as blank.
    QVector<Parameter> parameters = {
        Parameter::Int(QStringLiteral("PayrollTypeSys")),
        Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization),
        Parameter::Int(QStringLiteral("Action")),
        Parameter::Int(QStringLiteral("UserSys")),
        Parameter::Text(QStringLiteral("PayrollType"), 100).Optional(QString()),
    };
    for (const QString& flag : kFlags)
        parameters << Parameter::Flag(flag).Optional(0);
    return TimeCardProcedure(ExecInsertUpdatePayrollTypes, parameters, kAnswerColumns, {0, 0},
                             Storage::Transaction);
}

} // namespace qvserver::procedures
