/*
 * Lists, looks up, adds, changes and retires the customers of the session's organisation. One
 * table of details supplies the columns read, the columns written, the values bound and the
 * parameters accepted, so those four stay in step. Every statement is limited to the session's
 * organisation and to current rows, or, for an insert, writes that organisation into the row.
 * Retiring only clears the current flag, after which the other operations no longer find the
 * customer.
 */
#include "accounts.h"

#include "Arguments.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"
#include "UserStatuses.h"

namespace qvserver::procedures
{
namespace
{

constexpr int kTextLength = 100;
constexpr int kPhoneLength = 30;
constexpr int kSearchLength = 1000;

// Unscoped, so the switch in ExecInsertUpdateAccounts can compare these with the int argument
// directly.
enum Action { Delete = -1, Save = 1 };

// The order matters: SaveAccount, RetireAccount and the refusal row fill these columns by
// position. The list in ExecGetAccounts names its own columns and puts the name first.
const QStringList kAnswerColumns = {QStringLiteral("AccountSys"), QStringLiteral("AccountName")};

// The texts of a customer, in the order the save sends them, with their columns.
struct Detail {
    // Serves as the argument name, as the SQL placeholder and as the column name in the answer, so
    // it must be usable as all three.
    const char* parameter;
    const char* column;
    int maxLength;
};
// The order is also the order of the parameters, and InsertUpdateAccounts puts OrganizationSys
// after the first entry. A new entry at the front would therefore shift what callers send. Each
// column name goes into the SQL as it stands.
const Detail kDetails[] = {
    {"AccountNumber", "account_number", kTextLength},
    {"Address1", "address1", kTextLength},
    {"Address2", "address2", kTextLength},
    {"City", "city", kTextLength},
    {"State", "state", kTextLength},
    {"Zip", "zip", kTextLength},
    {"Country", "country", kTextLength},
    {"Phone", "phone", kPhoneLength},
    {"Fax", "fax", kPhoneLength},
};

// An AccountSys above 0 reads that customer with its details; anything else, such as the default
// -1, lists names and keys only.
rowset::Recordset ExecGetAccounts(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 account = arguments.Int(QStringLiteral("AccountSys"));
    if (account > 0) {
        // Each detail adds one piece, such as ', address1 AS "Address1"'. The leading comma fits
        // because two fixed columns come before it.
        QString columns;
        for (const Detail& detail : kDetails)
            columns +=
                QStringLiteral(", %1 AS \"%2\"")
                    .arg(QLatin1StringView(detail.column), QLatin1StringView(detail.parameter));
        // A customer that is retired or belongs to another organisation matches no row, so the
        // answer is empty and not a refusal.
        Sql query(context.Db(), QStringLiteral("SELECT account_sys AS \"AccountSys\", "
                                               "account_name AS \"AccountName\"") +
                                    columns +
                                    QStringLiteral(" FROM accounts WHERE account_sys = :account "
                                                   "AND organization_sys = :org "
                                                   "AND current_value = 1"));
        query.Bind(QStringLiteral("account"), account)
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Exec();
        return RowsetOf(query);
    }
    // One query over the index of the organisation's current names, in its order.
    const QString search = arguments.Text(QStringLiteral("Search")).trimmed();
    QString sql = QStringLiteral("SELECT account_name AS \"AccountName\", "
                                 "account_sys AS \"AccountSys\" FROM accounts "
                                 "WHERE organization_sys = :org AND current_value = 1");
    // The condition and its binding further down hang on the same test and must stay paired, or
    // :search would be left without a value.
    if (!search.isEmpty())
        sql += QStringLiteral(" AND lower(account_name) LIKE lower(:search) ESCAPE '\\'");
    sql += QStringLiteral(" ORDER BY account_name, account_sys");
    Sql query(context.Db(), sql);
    query.Bind(QStringLiteral("org"), context.OrganizationSys());
    if (!search.isEmpty())
        query.Bind(QStringLiteral("search"), ContainsPattern(search));
    query.Exec();
    return RowsetOf(query);
}

// Leaves out the customer being edited, so keeping its own name is no clash; for a new one -1
// leaves out nobody. The name is trimmed as SaveAccount trims it, and compared as written, without
// the lower() that the search uses.
rowset::Recordset ExecAccountCheckExists(ProcedureContext& context, const Arguments& arguments)
{
    const bool taken =
        Sql(context.Db(),
            QStringLiteral("SELECT COUNT(*) FROM accounts WHERE organization_sys = :org "
                           "AND current_value = 1 AND account_name = :name "
                           "AND account_sys <> :account"))
            .Bind(QStringLiteral("org"), context.OrganizationSys())
            .Bind(QStringLiteral("name"), arguments.Text(QStringLiteral("AccountName")).trimmed())
            .Bind(QStringLiteral("account"), arguments.Int(QStringLiteral("AccountSys")))
            .Scalar()
            .toInt() > 0;
    return OneRow({QStringLiteral("AccountNameExists")}, {taken ? 1 : 0});
}

// Adds a customer when AccountSys is 0 or less and otherwise changes that one, from a single set
// of columns, so both paths write the same fields.
rowset::Recordset SaveAccount(ProcedureContext& context, const Arguments& arguments)
{
    const QString name = arguments.Text(QStringLiteral("AccountName")).trimmed();
    if (name.isEmpty())
        throw Refusal(QStringLiteral("a customer needs a name"));
    const qint32 account = arguments.Int(QStringLiteral("AccountSys"));
    // The two lists run in parallel: the INSERT joins each on its own, while the UPDATE pairs them
    // by index into pieces such as "city = :City". Whatever is added to one must be added to the
    // other at the same place.
    QStringList columns = {QStringLiteral("account_name"), QStringLiteral("changed_by_user_sys")};
    QStringList values = {QStringLiteral(":name"), QStringLiteral(":user")};
    for (const Detail& detail : kDetails) {
        columns << QLatin1StringView(detail.column);
        values << u':' + QLatin1StringView(detail.parameter);
    }
    QString sql;
    if (account > 0) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments << columns[i] + QStringLiteral(" = ") + values[i];
        sql = QStringLiteral("UPDATE accounts SET ") + assignments.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE account_sys = :account AND organization_sys = :org "
                             "AND current_value = 1 RETURNING account_sys");
    } else {
        sql = QStringLiteral("INSERT INTO accounts (organization_sys, ") +
              columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:org, ") +
              values.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING account_sys");
    }
    Sql query(context.Db(), sql);
    query.Bind(QStringLiteral("name"), name)
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("org"), context.OrganizationSys());
    // Only the UPDATE contains :account.
    if (account > 0)
        query.Bind(QStringLiteral("account"), account);
    for (const Detail& detail : kDetails) {
        const QString parameter = QString::fromLatin1(detail.parameter);
        query.Bind(parameter, arguments.Text(parameter).trimmed());
    }
    // An UPDATE that matches no row returns nothing, which is how a customer retired in the
    // meantime shows up here.
    const QVariant saved = query.Scalar();
    if (saved.isNull())
        throw Refusal(QStringLiteral("customer %1 is retired").arg(account));
    return OneRow(kAnswerColumns, {saved.toInt(), name});
}

// Keeps the row and clears its flag. The WHERE clause asks for a current customer, so retiring the
// same one twice is refused the second time. The name comes back through RETURNING, since this
// call need not send it.
rowset::Recordset RetireAccount(ProcedureContext& context, const Arguments& arguments)
{
    const qint32 account = arguments.Int(QStringLiteral("AccountSys"));
    Sql query(context.Db(),
              QStringLiteral("UPDATE accounts SET current_value = 0, changed_by_user_sys = :user "
                             "WHERE account_sys = :account AND organization_sys = :org "
                             "AND current_value = 1 RETURNING account_name"));
    query.Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("account"), account)
        .Bind(QStringLiteral("org"), context.OrganizationSys())
        .Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("customer %1 is not a current customer").arg(account));
    return OneRow(kAnswerColumns, {account, query.Value(0)});
}

rowset::Recordset ExecInsertUpdateAccounts(ProcedureContext& context, const Arguments& arguments)
{
    switch (arguments.Int(QStringLiteral("Action"))) {
    case Save:
        return SaveAccount(context, arguments);
    case Delete:
        return RetireAccount(context, arguments);
    default:
        throw Refusal(
            QStringLiteral("unknown action %1").arg(arguments.Int(QStringLiteral("Action"))));
    }
}

// The value given as none is what the handler sees when the caller leaves the argument out.
Parameter Account(const QVariant& none)
{
    return Parameter::Int(QStringLiteral("AccountSys"))
        .Optional(none)
        .OwnedOrNone(OwnedKey::Account);
}

// A detail may be left out of the call, but SaveAccount writes every detail column. A caller that
// changes one field must therefore send the others along, or their stored values are replaced.
Parameter DetailParameter(const Detail& detail)
{
    return Parameter::Text(QString::fromLatin1(detail.parameter), detail.maxLength)
        .Nullable()
        .Optional(QStringLiteral(""));
}

Parameter Organization()
{
    return Parameter::Int(QStringLiteral("OrganizationSys")).Owned(OwnedKey::Organization);
}

} // namespace

Procedure GetAccounts()
{
    Procedure procedure;
    procedure.parameters = {
        Organization(), Account(-1),
        Parameter::Text(QStringLiteral("Search"), kSearchLength).Nullable().Optional()};
    procedure.handler = ExecGetAccounts;
    procedure.refusalColumns = kAnswerColumns;
    return procedure;
}

Procedure AccountCheckExists()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Text(QStringLiteral("AccountName"), kTextLength),
                            Organization(), Account(-1)};
    procedure.handler = ExecAccountCheckExists;
    // Refused, the name counts as taken: the save does not go ahead.
    procedure.refusalColumns = {QStringLiteral("AccountNameExists")};
    procedure.refusalRow = {1};
    return procedure;
}

Procedure InsertUpdateAccounts()
{
    Procedure procedure;
    // The name may be NULL because retiring needs none; SaveAccount refuses an empty one itself.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("AccountSys")).OwnedOrNone(OwnedKey::Account),
        Parameter::Text(QStringLiteral("AccountName"), kTextLength).Nullable(),
        Parameter::Int(QStringLiteral("Action")),
        // The acting user is the session's.
        Parameter::Int(QStringLiteral("UserSys")).Nullable().OwnedOrNone(OwnedKey::User)};
    // OrganizationSys comes second among the details.
    for (const Detail& detail : kDetails) {
        // The address test works only because the loop variable is a reference into kDetails; a
        // copy would never match, and OrganizationSys would be missing.
        procedure.parameters << DetailParameter(detail);
        if (&detail == &kDetails[0])
            procedure.parameters << Organization().Nullable().Optional();
    }
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateAccounts;
    procedure.refusalColumns = kAnswerColumns;
    procedure.refusalRow = {0, QStringLiteral("")};
    return procedure;
}

} // namespace qvserver::procedures
