/*
 * Reads, adds, changes and deletes the contacts listed as an account's representatives, and keeps
 * the organisation's list of representative types. The public functions at the end describe each
 * call through Define: its parameters, its handler, its storage mode and what goes with a refusal.
 * A handler takes its values from the arguments by name, but the organisation in every statement
 * is the context's, whatever OrganizationSys was sent. Handlers that write throw Refusal when a
 * check fails or no row matches, and otherwise answer one row with the key; the reads just answer
 * what they find, which may be no row.
 */
#include "representatives.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

namespace qvserver::procedures
{
namespace
{

constexpr int kDescriptionLength = 255;
constexpr int kCommentLength = 1000;
// Highest list position a save accepts: 0 and 32767 pass, -1 and 32768 are refused.
constexpr qint32 kLastPosition = 32767;

// Callers send these numbers in the Action argument, so changing a value changes what existing
// calls do; 0 deletes.
enum Action { Remove = 0, Save = 1 };

// The order is that of the values in the answer (key, description) and in the refusal row (0,
// empty text); change all three together.
const QStringList kTypeColumns = {QStringLiteral("AccountRepresentativeTypeSys"),
                                  QStringLiteral("AccountRepresentativeDescription")};
// Success comes first: a done save or removal answers 1 and the key, the refusal row is 0 and 0.
const QStringList kRepresentativeColumns = {QStringLiteral("Success"),
                                            QStringLiteral("AccountRepresentativeSys")};

// An account's representatives in list order, the key settling equal positions. A representative
// key below 1 switches that filter off and gives the whole list; a higher one gives that row,
// provided it belongs to the account.
rowset::Recordset ExecGetAccountRepresentatives(ProcedureContext& context,
                                                const Arguments& arguments)
{
    // The LEFT JOIN keeps representatives without a type, which answer type 0. The CASE is needed
    // because joining text to NULL gives NULL, which would lose the whole name: with type Billing
    // the name reads "Last, First (Billing)", without one "Last, First".
    Sql query(context.Db(),
              QStringLiteral(
                  "SELECT ar.account_representative_sys AS \"AccountRepresentativeSys\", "
                  "c.last_name || ', ' || c.first_name || CASE WHEN t.description IS NULL "
                  "THEN '' ELSE ' (' || t.description || ')' END AS \"RepresentativeName\", "
                  "ar.contact_sys AS \"ContactSys\", "
                  "COALESCE(ar.account_representative_type_sys, 0) AS "
                  "\"AccountRepresentativeTypeSys\", ar.comment AS \"Comment\" "
                  "FROM account_representatives ar "
                  "JOIN contacts c ON c.contact_sys = ar.contact_sys "
                  "LEFT JOIN account_representative_types t ON "
                  "t.account_representative_type_sys = ar.account_representative_type_sys "
                  "WHERE ar.account_sys = :account AND ar.organization_sys = :org "
                  "AND (:representative < 1 OR ar.account_representative_sys = :representative) "
                  "ORDER BY ar.list_position, ar.account_representative_sys"));
    query.Bind(QStringLiteral("account"), arguments.Int(QStringLiteral("AccountSys")))
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("representative"),
              arguments.Int(QStringLiteral("AccountRepresentativeSys")))
        .Exec();
    return RowsetOf(query);
}

rowset::Recordset ExecGetAccountRepresentativeTypes(ProcedureContext& context, const Arguments&)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT description AS \"AccountRepresentativeDescription\", "
                             "account_representative_type_sys AS "
                             "\"AccountRepresentativeTypeSys\" "
                             "FROM account_representative_types WHERE organization_sys = :org "
                             "ORDER BY description, account_representative_type_sys"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys()).Exec();
    return RowsetOf(query);
}

// Looks a type up by its description and answers the stored spelling, or no row when there is
// none. Letter case and outer blanks don't count: " billing " finds "Billing".
rowset::Recordset ExecAccountRepresentativeType(ProcedureContext& context,
                                                const Arguments& arguments)
{
    Sql query(context.Db(),
              QStringLiteral("SELECT description AS \"AccountRepresentativeDescription\" "
                             "FROM account_representative_types WHERE organization_sys = :org "
                             "AND lower(description) = lower(:description)"));
    query.Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("description"),
              arguments.Text(QStringLiteral("AccountRepresentativeDescription")).trimmed())
        .Exec();
    return RowsetOf(query);
}

// Only adds: it takes no type key, so an existing type can't be renamed here. The description is
// stored trimmed, which is what lets the trimmed lookup in ExecAccountRepresentativeType match it.
rowset::Recordset ExecInsertUpdateRepresentativeTypes(ProcedureContext& context,
                                                      const Arguments& arguments)
{
    const QString description =
        arguments.Text(QStringLiteral("AccountRepresentativeDescription")).trimmed();
    // Tested after trimming, so a description of blanks alone is refused too.
    if (description.isEmpty())
        throw Refusal(QStringLiteral("a contact type needs a description"));
    // A description taken already, in any letter case, breaks the unique index.
    const qint32 key =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO account_representative_types (organization_sys, "
                           "description, created_by_user_sys) VALUES (:org, :description, "
                           ":user) RETURNING account_representative_type_sys"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("description"), description)
            .Bind(QStringLiteral("user"), context.UserSys())
            .Scalar()
            .toInt();
    return OneRow(kTypeColumns, {key, description});
}

// Refuses an account that is not in the context's organisation or whose current_value is not 1.
// Only saving asks this; a removal also works for an account that is no longer current.
void RequireCurrentAccount(ProcedureContext& context, qint32 account)
{
    Sql query(context.Db(), QStringLiteral("SELECT 1 FROM accounts WHERE account_sys = :account "
                                           "AND organization_sys = :org AND current_value = 1"));
    query.Bind(QStringLiteral("account"), account)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("customer %1 is not a current customer").arg(account));
}

// The type's key, or NULL for none (0 or less).
QVariant RepresentativeType(ProcedureContext& context, qint32 type)
{
    // Type 0 is stored as NULL, and ExecGetAccountRepresentatives turns the NULL back into 0, so a
    // caller can send back the value it read.
    if (type < 1)
        return {};
    Sql query(context.Db(), QStringLiteral("SELECT 1 FROM account_representative_types "
                                           "WHERE account_representative_type_sys = :type "
                                           "AND organization_sys = :org"));
    query.Bind(QStringLiteral("type"), type)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    // InsertUpdateAccountReps declares the type key without an ownership mark, so this check is
    // what keeps another organisation's type out of the row.
    if (!query.Next())
        throw Refusal(QStringLiteral("contact type %1 is not of organisation %2")
                          .arg(type)
                          .arg(context.OrganizationSys()));
    return type;
}

// A representative key above 0 changes that row; 0 or less adds a new one. All checks on account,
// contact, position and type come before the write.
rowset::Recordset SaveRepresentative(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 representative = arguments.Int(QStringLiteral("AccountRepresentativeSys"));
    const qint32 account = arguments.Int(QStringLiteral("AccountSys"));
    const qint32 contact = arguments.Int(QStringLiteral("ContactSys"));
    const qint32 position = arguments.Int(QStringLiteral("Position"));
    RequireCurrentAccount(context, account);
    // ContactSys may be left out, since a removal doesn't read it, and then arrives as 0; a save
    // has to stop here.
    if (contact < 1)
        throw Refusal(QStringLiteral("a representative needs a contact"));
    if (position < 0 || position > kLastPosition)
        throw Refusal(QStringLiteral("position %1 out of range").arg(position));
    // Both statements return the key, so the code below serves either. The update uses the account
    // to find the row and doesn't set it, so a representative can't move to another account. It
    // overwrites contact, type, comment and position together: a caller changing one must send the
    // others as well.
    const QString sql =
        representative > 0
            ? QStringLiteral("UPDATE account_representatives SET contact_sys = :contact, "
                             "account_representative_type_sys = :type, comment = :comment, "
                             "list_position = :position, changed_by_user_sys = :user "
                             "WHERE account_representative_sys = :representative "
                             "AND account_sys = :account AND organization_sys = :org "
                             "RETURNING account_representative_sys")
            : QStringLiteral("INSERT INTO account_representatives (account_sys, contact_sys, "
                             "organization_sys, account_representative_type_sys, comment, "
                             "list_position, changed_by_user_sys) VALUES (:account, :contact, "
                             ":org, :type, :comment, :position, :user) "
                             "RETURNING account_representative_sys");
    Sql query(context.Db(), sql);
    // RepresentativeType runs its own query, and may refuse, while the values are being bound; the
    // write itself waits for Scalar.
    query.Bind(QStringLiteral("account"), account)
        .Bind(QStringLiteral("contact"), contact)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Bind(QStringLiteral("type"),
              RepresentativeType(context,
                                 arguments.Int(QStringLiteral("AccountRepresentativeTypeSys"))))
        .Bind(QStringLiteral("comment"), arguments.Text(QStringLiteral("Comment")).trimmed())
        .Bind(QStringLiteral("position"), position)
        .Bind(QStringLiteral("user"), context.UserSys());
    // Only the update's text has this placeholder; the insert must not be given it.
    if (representative > 0)
        query.Bind(QStringLiteral("representative"), representative);
    const QVariant saved = query.Scalar();
    // No key back means the update matched no row: representative 7 of account 3, sent with
    // account 4, ends here.
    if (saved.isNull())
        throw Refusal(QStringLiteral("representative %1 is not of customer %2")
                          .arg(representative)
                          .arg(account));
    return OneRow(kRepresentativeColumns, {1, saved.toInt()});
}

// Finds the row by its key and the organisation alone; account, contact and the other arguments
// are not read.
rowset::Recordset RemoveRepresentative(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 representative = arguments.Int(QStringLiteral("AccountRepresentativeSys"));
    const QVariant removed =
        Sql(context.Db(),
            QStringLiteral("DELETE FROM account_representatives "
                           "WHERE account_representative_sys = :representative "
                           "AND organization_sys = :org RETURNING account_representative_sys"))
            .Bind(QStringLiteral("representative"), representative)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Scalar();
    // RETURNING gives a key only if a row was deleted, so removing the same representative twice
    // is refused the second time.
    if (removed.isNull())
        throw Refusal(QStringLiteral("representative %1 is not of organisation %2")
                          .arg(representative)
                          .arg(context.OrganizationSys()));
    return OneRow(kRepresentativeColumns, {1, representative});
}

rowset::Recordset ExecInsertUpdateAccountReps(ProcedureContext& context, const Arguments& arguments)
{
    switch (arguments.Int(QStringLiteral("Action"))) {
    case Save:
        return SaveRepresentative(context, arguments);
    case Remove:
        return RemoveRepresentative(context, arguments);
    default:
        throw Refusal(
            QStringLiteral("unknown action %1").arg(arguments.Int(QStringLiteral("Action"))));
    }
}

Parameter Organization()
{
    return Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization);
}

// Shared by the lookup and the insert, so both declare the same name and length.
Parameter Description()
{
    return Parameter::Text(QStringLiteral("AccountRepresentativeDescription"), kDescriptionLength);
}

// The defaults suit the reads: autocommit and no refusal row. The writes pass Storage::Transaction
// and a refusal row, whose values must follow the order of refusalColumns.
Procedure Define(Handler handler, QVector<Parameter> parameters, QStringList refusalColumns,
                 Storage storage = Storage::Autocommit, QVector<QVariant> refusalRow = {})
{
    Procedure procedure;
    procedure.parameters = std::move(parameters);
    procedure.storage = storage;
    procedure.handler = handler;
    procedure.refusalColumns = std::move(refusalColumns);
    procedure.refusalRow = std::move(refusalRow);
    return procedure;
}

} // namespace

Procedure GetAccountRepresentatives()
{
    return Define(
        ExecGetAccountRepresentatives,
        {Parameter::Int(QStringLiteral("AccountSys")).Owned(OwnedKey::Account),
         Parameter::Int(QStringLiteral("AccountRepresentativeSys")).Nullable().Optional(0)},
        {QStringLiteral("AccountRepresentativeSys"), QStringLiteral("RepresentativeName")});
}

Procedure GetAccountRepresentativeTypes()
{
    return Define(ExecGetAccountRepresentativeTypes, {Organization()},
                  {QStringLiteral("AccountRepresentativeDescription"),
                   QStringLiteral("AccountRepresentativeTypeSys")});
}

Procedure AccountRepresentativeType()
{
    return Define(ExecAccountRepresentativeType, {Organization(), Description()},
                  {QStringLiteral("AccountRepresentativeDescription")});
}

Procedure InsertUpdateRepresentativeTypes()
{
    // UserSys may be left out or NULL; the user recorded as the type's creator is the context's
    // either way.
    Procedure procedure = Define(ExecInsertUpdateRepresentativeTypes,
                                 {Organization(), Description(),
                                  Parameter::Int(QStringLiteral("UserSys"))
                                      .Nullable()
                                      .Optional()
                                      .OwnedOrNone(OwnedKey::User)},
                                 kTypeColumns, Storage::Transaction, {0, QStringLiteral("")});
    // Contact types show on no board.
    procedure.keepsBoard = true;
    return procedure;
}

Procedure InsertUpdateAccountReps()
{
    // Only the key and the action are required, which is all a removal needs. The defaults of 0
    // for account and contact are not enough for a save, which checks both itself.
    return Define(
        ExecInsertUpdateAccountReps,
        {Parameter::Int(QStringLiteral("AccountRepresentativeSys")),
         Parameter::Int(QStringLiteral("Action")),
         Parameter::Int(QStringLiteral("Position")).Optional(0),
         Parameter::Int(QStringLiteral("AccountSys")).Optional(0).OwnedOrNone(OwnedKey::Account),
         Parameter::Int(QStringLiteral("ContactSys")).Optional(0).OwnedOrNone(OwnedKey::Contact),
         Parameter::Int(QStringLiteral("AccountRepresentativeTypeSys")).Optional(0),
         Parameter::Text(QStringLiteral("Comment"), kCommentLength).Optional(QStringLiteral(""))},
        kRepresentativeColumns, Storage::Transaction, {0, 0});
}

} // namespace qvserver::procedures
