/*
 * Adds, rewrites, hides and lists ledger rows, with nearly everything driven by the kValues table:
 * the parameters, the SELECT list, the INSERT and UPDATE lists and the checks are loops over it. A
 * write passes the session check first, then branches on Action; a new or changed row goes on
 * through the account, card and date checks before it is inserted, or locked, compared and
 * rewritten. What a row may take depends on how it was first written: its processed flag, set at
 * the insert, decides whether a later rewrite leaves the gateway's columns alone. Each check
 * refuses by throwing Refusal, so a helper that returns has accepted its input.
 */
#include "transactionhistory.h"

#include "Arguments.h"
#include "CardDigits.h"
#include "DatedRows.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "Sql.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace qvserver::procedures
{
namespace
{

// How a value of the write is taken.
enum class Kind {
    Key,        // 1, bare
    Action,     // 2, bare: 0 write, 1 delete
    Customer,   // 3, bare
    Text,       // from the terminal's boxes: every rewrite takes it
    Gateway,    // from the gateway's reply: kept by a rewrite of a processed row
    Date,       // 6, 'YYYYMMDD HH:MM' or 'YYYYMMDD': kept like a gateway value
    CardNumber, // 13, '' or up to the last four digits
    CardExpiry, // 14, '' or up to 8 digits
    CardCode,   // 15 and 16, always NULL
    Constant,   // 44, always 1, not kept
};

// One position of the write. A null column marks a value that is checked or used but has no column
// of its own in the row; length is the declared length of a text parameter and stays 0 for the
// integer ones.
struct Value {
    const char* name; // the parameter's, and the answer column's
    const char* column;
    int length;
    Kind kind;
};

// The 49 values of the write in their order; the read answers the columns in the same order.
constexpr Value kValues[] = {
    {"TransactionHistorySys", "transaction_history_sys", 0, Kind::Key},
    {"Action", nullptr, 0, Kind::Action},
    {"TarquelCustomerSys", "customer_account_sys", 0, Kind::Customer},
    {"TransactionID", "transaction_id", 255, Kind::Gateway},
    {"Amount", "amount", 15, Kind::Text},
    {"TransactionDate", "transaction_date", 40, Kind::Date},
    {"ResultMessage", "result_message", 1000, Kind::Gateway},
    {"AuthorizationCode", "authorization_code", 255, Kind::Gateway},
    {"InvoiceNumber", "invoice_number", 255, Kind::Text},
    {"TransactionDescription", "transaction_description", 255, Kind::Text},
    {"Method", "method", 255, Kind::Gateway},
    {"CheckNumber", "check_number", 255, Kind::Text},
    {"CreditCardNumber", "card_last_four", 400, Kind::CardNumber},
    {"CreditCardExpiration", "card_expiration", 400, Kind::CardExpiry},
    {"CreditCardVerificationNumber", "card_verification_number", 400, Kind::CardCode},
    {"CreditCardAuthenticationNumber", "card_authentication_number", 400, Kind::CardCode},
    {"Type", "transaction_type", 50, Kind::Text},
    {"AddressVerification", "address_verification", 255, Kind::Gateway},
    {"BillingFirstName", "billing_first_name", 255, Kind::Text},
    {"BillingLastName", "billing_last_name", 255, Kind::Text},
    {"BillingCompany", "billing_company", 255, Kind::Text},
    {"BillingAddress", "billing_address", 255, Kind::Text},
    {"BillingCity", "billing_city", 255, Kind::Text},
    {"BillingState", "billing_state", 255, Kind::Text},
    {"BillingZip", "billing_zip", 255, Kind::Text},
    {"BillingCountry", "billing_country", 255, Kind::Text},
    {"BillingPhone", "billing_phone", 255, Kind::Text},
    {"BillingFax", "billing_fax", 255, Kind::Text},
    {"BillingEMail", "billing_email", 255, Kind::Text},
    {"ShippingFirstName", "shipping_first_name", 255, Kind::Text},
    {"ShippingLastName", "shipping_last_name", 255, Kind::Text},
    {"ShippingCompany", "shipping_company", 255, Kind::Text},
    {"ShippingAddress", "shipping_address", 255, Kind::Text},
    {"ShippingCity", "shipping_city", 255, Kind::Text},
    {"ShippingState", "shipping_state", 255, Kind::Text},
    {"ShippingZip", "shipping_zip", 255, Kind::Text},
    {"ShippingCountry", "shipping_country", 255, Kind::Text},
    {"Tax", "tax", 255, Kind::Gateway},
    {"Duty", "duty", 255, Kind::Gateway},
    {"Freight", "freight", 255, Kind::Gateway},
    {"TaxExempt", "tax_exempt", 255, Kind::Gateway},
    {"PONumber", "po_number", 255, Kind::Text},
    {"MD5Hash", "md5_hash", 255, Kind::Gateway},
    {"Constant", nullptr, 0, Kind::Constant},
    {"ResponseCode", "response_code", 255, Kind::Gateway},
    {"ResponseSubcode", "response_subcode", 255, Kind::Gateway},
    {"ResponseReasonCode", "response_reason_code", 255, Kind::Gateway},
    {"CardCodeResponseCode", "card_code_response_code", 255, Kind::Gateway},
    {"CardholderAuthenticationVerificationValueResponseCode", "cavv_response_code", 255,
     Kind::Gateway},
};

// Heads the write's answer on success and on refusal alike, so the client reads the same column in
// both cases.
const QString kAnswer = QStringLiteral("TransactionHistorySys");

// The same name serves as the argument's key, the SQL placeholder and the answer column, so
// changing one in the table changes the call, the statements and the answer together.
QString Name(const Value& value)
{
    return QLatin1StringView(value.name).toString();
}

// Action and Constant have no column, so callers must first test column or go through Stored;
// otherwise an empty name would land in the SQL text.
QString Column(const Value& value)
{
    return QLatin1StringView(value.column).toString();
}

// The columns a write stores: of a rewrite of a processed row only the terminal's values.
bool Stored(const Value& value, bool keepGateway)
{
    // This one test decides both which columns a statement names and which values are bound to it.
    // A new Kind that is to be stored needs a case here, or it falls to the default and is
    // silently left out.
    switch (value.kind) {
    case Kind::Text:
    case Kind::CardNumber:
    case Kind::CardExpiry:
        return true;
    case Kind::Gateway:
    case Kind::Date:
        return !keepGateway;
    // Key, Action and Constant are no row data, InsertRow writes the customer itself, and the card
    // codes are left out of every statement that writes.
    default:
        return false;
    }
}

// Uses the same filter and order as SelectRows, so a refused read shows the columns of a
// successful one.
QStringList AnswerColumns()
{
    QStringList columns;
    for (const Value& value : kValues) {
        if (value.column)
            columns << Name(value);
    }
    return columns;
}

const QString& SelectRows()
{
    // Built once, at the first call, since the table is constant. The aliases are quoted so that a
    // database which folds unquoted names keeps their mixed case, as in: amount AS "Amount".
    static const QString select = [] {
        QStringList columns;
        for (const Value& value : kValues) {
            if (value.column)
                columns << QStringLiteral("%1 AS \"%2\"").arg(Column(value), Name(value));
        }
        // The text ends in a blank so that the caller can append its WHERE clause directly.
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM transaction_history ");
    }();
    return select;
}

// The ledger is the hosting provider's: never kept in an intranet installation, where no
// terminal is offered.
void RequireVendorSession(ProcedureContext& context)
{
    // Both handlers call this before they read an argument or touch a row.
    if (!context.IsVendorSession())
        throw Refusal(QStringLiteral("the ledger serves only the vendor organisation of a hosted "
                                     "installation"));
}

void RequireAccount(ProcedureContext& context, qint32 customer)
{
    // A number below 1 is refused without a query. SELECT 1 gives a non-null value when the
    // account is there, so a null Scalar means that no row was found.
    if (customer < 1 || Sql(context.Db(), QStringLiteral("SELECT 1 FROM customer_accounts "
                                                         "WHERE customer_account_sys = :c"))
                            .Bind(QStringLiteral("c"), customer)
                            .Scalar()
                            .isNull())
        throw Refusal(QStringLiteral("customer account %1 does not exist").arg(customer));
}

// 'YYYYMMDD', or 'YYYYMMDD HH:MM' where a time is allowed: a wall-clock time.
QDateTime LedgerDate(const Arguments& arguments, const QString& name, bool withTime)
{
    // '20240315 14:30' is captured as 20240315, 14 and 30; '20240315' leaves the second and third
    // groups uncaptured. An empty text does not match, so day stays invalid and the date is
    // refused below.
    static const QRegularExpression form(QStringLiteral("^([0-9]{8})(?: ([0-9]{2}):([0-9]{2}))?$"));
    const QRegularExpressionMatch match = form.match(arguments.Text(name));
    const QDate day = match.hasMatch()
                          ? QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"))
                          : QDate();
    const QTime time = match.hasCaptured(2)
                           ? QTime(match.captured(2).toInt(), match.captured(3).toInt())
                           : QTime(0, 0);
    // The pattern checks digits, not the calendar: 20240230 and 24:00 both match it but give an
    // invalid QDate or QTime, and are caught here. A time where none is allowed is refused, not
    // dropped.
    if (!day.isValid() || !time.isValid() || (!withTime && match.hasCaptured(2)))
        throw Refusal(QStringLiteral("%1 is no date of the form %2")
                          .arg(name, withTime ? QStringLiteral("YYYYMMDD[ HH:MM]")
                                              : QStringLiteral("YYYYMMDD")));
    // UTC serves to carry the wall-clock digits unchanged. In a zone with daylight saving some
    // local times do not exist, and Qt would shift them.
    return QDateTime(day, time, QTimeZone::utc());
}

// The card values as they are kept; no card code at all, and no card number in a box of the
// terminal (the gateway's values are taken as it answered: a charge is never left unrecorded).
void CheckCardValues(const Arguments& arguments)
{
    // Screens only the boxes of the terminal. Gateway values are screened later, in
    // CheckRecordedByHand or CheckUnknownReply, because which rule applies depends on the kind of
    // row.
    for (const Value& value : kValues) {
        const QString name = Name(value);
        if (value.kind == Kind::Text)
            RefuseCardNumberIn(arguments.Text(name), name,
                               name == u"BillingPhone" || name == u"BillingFax"
                                   ? payment::CardSeparators::BlanksAndDashes
                                   : payment::CardSeparators::Any);
    }
    // The parameter is declared with a length of 400, so the limit of 4 passed here is what keeps
    // a longer number out of card_last_four; the 8 below does the same for the expiry.
    RequireCardDigits(arguments.Text(QStringLiteral("CreditCardNumber")), 4,
                      QStringLiteral("card number"));
    RequireCardDigits(arguments.Text(QStringLiteral("CreditCardExpiration")), 8,
                      QStringLiteral("card expiry"));
    // The test is for NULL, not for emptiness: an empty text is refused too. The message names the
    // parameter and leaves its value out.
    for (const char* code : {"CreditCardVerificationNumber", "CreditCardAuthenticationNumber"}) {
        if (!arguments.IsNull(QLatin1StringView(code).toString()))
            throw Refusal(QStringLiteral("no card code is stored (%1 must be NULL)")
                              .arg(QLatin1StringView(code)));
    }
}

// A new row without the gateway's response code (NULL: a processed write sends the reply's
// element 0 as text, '' at the least) records a transaction by hand. Of the gateway's values it
// carries only the Transaction ID the operator typed and the terminal's fixed texts; anything
// else there did not come from the terminal.
bool RecordedByHand(const Arguments& arguments)
{
    return arguments.IsNull(QStringLiteral("ResponseCode"));
}

// The fixed texts a gateway value may hold in a row recorded by hand. An empty list means that
// nothing but NULL is accepted for that name.
QStringList ByHandTexts(const QString& name)
{
    if (name == u"Method")
        return {QStringLiteral("Check"), QStringLiteral("CC")};
    if (name == u"AddressVerification")
        return {QStringLiteral("Not Verified")};
    return {};
}

// Runs for a new row without a ResponseCode and for each rewrite of a row stored as unprocessed.
// ResponseCode is itself a gateway value without fixed texts, so a rewrite that sends one, even
// '', is refused here and cannot turn the row into a processed one.
void CheckRecordedByHand(const Arguments& arguments)
{
    for (const Value& value : kValues) {
        const QString name = Name(value);
        if (value.kind != Kind::Gateway || arguments.IsNull(name))
            continue;
        // The Transaction ID is free text typed by the operator, so it is screened for a card
        // number instead of being compared with a list.
        if (name == u"TransactionID") {
            RefuseCardNumberIn(arguments.Text(name), name);
            continue;
        }
        const QStringList fixed = ByHandTexts(name);
        // The comparison is exact, letter case included: Method 'CC' passes and 'cc' does not. For
        // Method the message ends in "must be NULL or 'Check' or 'CC'", for Tax in "must be NULL".
        if (!fixed.contains(arguments.Text(name)))
            throw Refusal(QStringLiteral("%1 of a transaction recorded by hand must be NULL%2")
                              .arg(name, fixed.isEmpty()
                                             ? QString()
                                             : QStringLiteral(" or '%1'")
                                                   .arg(fixed.join(QStringLiteral("' or '")))));
    }
}

// A response code of the gateway's form: 1 approved, 2 declined, 3 error, 4 held for review.
bool GatewayAnswered(const Arguments& arguments)
{
    // The text is trimmed before matching, so ' 1 ' counts as an answer, while '', '5' and '11' do
    // not and send a new row through CheckUnknownReply.
    static const QRegularExpression form(QStringLiteral("^[1-4]$"));
    return !arguments.IsNull(QStringLiteral("ResponseCode")) &&
           form.match(arguments.Text(QStringLiteral("ResponseCode")).trimmed()).hasMatch();
}

// A reply not of the gateway's form may carry anything: no gateway value holds a card number,
// as a Transaction ID typed by hand holds none. The row is still recorded.
void CheckUnknownReply(const Arguments& arguments)
{
    // ResponseCode is among the values screened, since it is a gateway value like the others. A
    // NULL has nothing to screen and is skipped.
    for (const Value& value : kValues) {
        const QString name = Name(value);
        if (value.kind == Kind::Gateway && !arguments.IsNull(name))
            RefuseCardNumberIn(arguments.Text(name), name);
    }
}

// What a rewrite must know of the row before changing it: whose it is, and whether its gateway
// columns and date are to stay.
struct StoredRow {
    qint32 customer = 0;
    bool processed = false;
};

// A live row, locked for the write.
StoredRow LiveRow(ProcedureContext& context, qint32 key)
{
    // The lock clause comes from the dialect, and the write runs in a transaction, so that the row
    // checked here is still the same when the caller updates it. A row hidden by DeleteRow has
    // current_value 0 and is not found, so it can be neither rewritten nor deleted a second time.
    Sql query(context.Db(), QStringLiteral("SELECT customer_account_sys, processed FROM "
                                           "transaction_history WHERE transaction_history_sys = "
                                           ":key AND current_value = 1") +
                                context.dialect().LockRows());
    query.Bind(QStringLiteral("key"), key).Exec();
    if (!query.Next())
        throw Refusal(QStringLiteral("ledger row %1 is no live row").arg(key));
    return {query.Value(0).toInt(), query.Value(1).toInt() == 1};
}

// Binds exactly the placeholders that the statement's text contains, because both sides use
// Stored. The caller must pass the same keepGateway it built the text with, or placeholders and
// bound values no longer match.
void BindValues(Sql& statement, const Arguments& arguments, const QString& date, bool keepGateway)
{
    for (const Value& value : kValues) {
        if (!Stored(value, keepGateway))
            continue;
        const QString name = Name(value);
        // The date is bound in the normalised form the caller worked out, not as the client sent
        // it. Values of the remaining kinds go through Value, so a NULL among them stays NULL.
        if (value.kind == Kind::Date)
            statement.Bind(name, date);
        else if (value.kind == Kind::CardNumber || value.kind == Kind::CardExpiry)
            statement.Bind(name, arguments.Text(name)); // NULL kept as ''
        else
            statement.Bind(name, arguments.Value(name));
    }
}

// Expects checked arguments and returns the new row's key. current_value is not in the column
// list, so the table's default has to make the row live (1) for the reads to find it.
qint32 InsertRow(ProcedureContext& context, const Arguments& arguments, qint32 customer,
                 const QString& date)
{
    // The two lists grow in step, so column n always meets placeholder n, for example amount and
    // :Amount.
    QStringList columns, values;
    for (const Value& value : kValues) {
        if (Stored(value, false)) {
            columns << Column(value);
            values << u':' + Name(value);
        }
    }
    Sql insert(context.Db(),
               QStringLiteral("INSERT INTO transaction_history (customer_account_sys, processed, "
                              "created_by_user_sys, date_created, %1) VALUES (:customer, "
                              ":processed, :user, :now, %2) RETURNING transaction_history_sys")
                   .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    // processed is written here and by no other statement of this code, so the first write settles
    // for good how later rewrites treat the row.
    insert.Bind(QStringLiteral("customer"), customer)
        .Bind(QStringLiteral("processed"), RecordedByHand(arguments) ? 0 : 1)
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("now"), context.ServerNowText());
    BindValues(insert, arguments, date, false);
    return insert.Scalar().toInt();
}

// The WHERE clause names the key alone, so the caller must already have locked the row with
// LiveRow and compared its account. The customer, the processed flag and the creation columns are
// not touched.
void RewriteRow(ProcedureContext& context, const Arguments& arguments, qint32 key,
                const QString& date, bool keepGateway)
{
    QStringList assignments;
    // For a processed row the list has amount = :Amount but no transaction_id and no
    // transaction_date. It is never empty, as the terminal's values are stored in both cases, so
    // the comma before %1 is always followed by an assignment.
    for (const Value& value : kValues) {
        if (Stored(value, keepGateway))
            assignments << QStringLiteral("%1 = :%2").arg(Column(value), Name(value));
    }
    Sql update(context.Db(),
               QStringLiteral("UPDATE transaction_history SET modified_by_user_sys = :user, "
                              "date_modified = :now, %1 WHERE transaction_history_sys = :key")
                   .arg(assignments.join(QStringLiteral(", "))));
    update.Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("key"), key);
    BindValues(update, arguments, date, keepGateway);
    update.Exec();
}

qint32 DeleteRow(ProcedureContext& context, qint32 key)
{
    // The delete form sends no customer, so the account is taken from the stored row. LiveRow runs
    // first and locks the row for the update below.
    RequireAccount(context, LiveRow(context, key).customer);
    // The row stays in the table; reads and rewrites pass it over because both ask for
    // current_value = 1.
    Sql(context.Db(), QStringLiteral("UPDATE transaction_history SET current_value = 0, "
                                     "deleted_by_user_sys = :user, date_deleted = :now "
                                     "WHERE transaction_history_sys = :key"))
        .Bind(QStringLiteral("user"), context.UserSys())
        .Bind(QStringLiteral("now"), context.ServerNowText())
        .Bind(QStringLiteral("key"), key)
        .Exec();
    return key;
}

rowset::Recordset ExecInsertUpdateTransactionHistory(ProcedureContext& context,
                                                     const Arguments& arguments)
{
    RequireVendorSession(context);
    qint32 key = arguments.Int(QStringLiteral("TransactionHistorySys"));
    const qint32 action = arguments.Int(QStringLiteral("Action"));
    // Must come before the other arguments are read: the delete form sends just the key and the
    // action, and the account, card and date checks would work on values that were not sent.
    if (action == 1)
        return OneRow({kAnswer}, {DeleteRow(context, key)});
    if (action != 0)
        throw Refusal(QStringLiteral("ledger action %1 unknown").arg(action));

    const qint32 customer = arguments.Int(QStringLiteral("TarquelCustomerSys"));
    RequireAccount(context, customer);
    CheckCardValues(arguments);
    // Checked on each write, even on a rewrite of a processed row, which then keeps its stored
    // date. Such a rewrite must therefore still send a valid date.
    const QString date =
        Sql::DateTimeText(LedgerDate(arguments, QStringLiteral("TransactionDate"), true));
    if (key < 0)
        throw Refusal(QStringLiteral("ledger row %1 is no live row").arg(key));
    // A new row takes one of three ways: ResponseCode NULL is checked as recorded by hand, '1' to
    // '4' goes straight to the insert, and anything else, such as '' or '7', is inserted if no
    // gateway value holds a card number.
    if (key == 0) {
        if (RecordedByHand(arguments))
            CheckRecordedByHand(arguments);
        else if (!GatewayAnswered(arguments))
            CheckUnknownReply(arguments);
        key = InsertRow(context, arguments, customer, date);
    } else {
        const StoredRow stored = LiveRow(context, key);
        // A rewrite cannot move a row to another account. The comparison uses the row just locked,
        // not what the client believes about it.
        if (stored.customer != customer)
            throw Refusal(QStringLiteral("ledger row %1 is of customer account %2, not %3")
                              .arg(key)
                              .arg(stored.customer)
                              .arg(customer));
        // The stored row says what it is: a rewrite of a row recorded by hand is one too,
        // whatever response code it sends (the terminal edits in record-only mode).
        if (!stored.processed)
            CheckRecordedByHand(arguments);
        // The stored flag, not the ResponseCode sent now, decides whether the gateway columns and
        // the date are left alone.
        RewriteRow(context, arguments, key, date, stored.processed);
    }
    return OneRow({kAnswer}, {key});
}

rowset::Recordset ExecGetTransactionHistory(ProcedureContext& context, const Arguments& arguments)
{
    RequireVendorSession(context);
    const qint32 customer = arguments.Int(QStringLiteral("TarquelCustomerSys"));
    RequireAccount(context, customer);
    // From 20240301 To 20240331 gives from = 1 March 00:00 and after = 1 April 00:00, so a row of
    // 31 March 23:59 is included and one of 1 April 00:00 is not. A To before From is not refused;
    // it finds no rows.
    const QDateTime from = LedgerDate(arguments, QStringLiteral("From"), false);
    // The whole To day: up to the next day's 00:00.
    const QDateTime after = LedgerDate(arguments, QStringLiteral("To"), false).addDays(1);
    // Rows with the same date and time are ordered by descending key, which keeps their order the
    // same from one read to the next.
    Sql query(context.Db(),
              SelectRows() + QStringLiteral("WHERE customer_account_sys = :customer AND "
                                            "current_value = 1 AND transaction_date >= :from "
                                            "AND transaction_date < :after ORDER BY "
                                            "transaction_date DESC, transaction_history_sys DESC"));
    query.Bind(QStringLiteral("customer"), customer)
        .Bind(QStringLiteral("from"), from)
        .Bind(QStringLiteral("after"), after)
        .Exec();
    return DatedRowsetOf(query, {QStringLiteral("TransactionDate")});
}

} // namespace

// Parameters are declared in the order of the table, which is their position in the call, so
// moving an entry of kValues changes what clients must send.
Procedure InsertUpdateTransactionHistory()
{
    Procedure procedure;
    for (const Value& value : kValues) {
        const QString name = Name(value);
        switch (value.kind) {
        case Kind::Key:
        case Kind::Action:
            procedure.parameters << Parameter::Int(name);
            break;
        case Kind::Customer:
        case Kind::Constant:
            // The delete form sends neither.
            procedure.parameters << Parameter::Int(name).Nullable().Optional();
            break;
        // Takes in the date and card kinds as well as the plain texts. NULL has to get through to
        // the handler, because it is required for the card codes and marks a row recorded by hand
        // in ResponseCode.
        default:
            procedure.parameters << Parameter::Text(name, value.length).Nullable().Optional();
        }
    }
    // The handler reads, checks and then writes; one transaction around it holds the row lock of
    // LiveRow until the change is complete.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateTransactionHistory;
    procedure.keepsBoard = true;
    // A refused write answers one row holding 0, the number that stands for a new row in the call
    // and so names no existing one.
    procedure.refusalColumns = {kAnswer};
    procedure.refusalRow = {0};
    return procedure;
}

Procedure GetTransactionHistory()
{
    Procedure procedure;
    procedure.parameters = {Parameter::Int(QStringLiteral("TarquelCustomerSys")),
                            Parameter::Text(QStringLiteral("From"), 40),
                            Parameter::Text(QStringLiteral("To"), 40)};
    // The handler only reads, so it needs no transaction of its own.
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetTransactionHistory;
    // No refusal row is set here, unlike for the write: a refused read answers the column headings
    // with no row under them.
    procedure.refusalColumns = AnswerColumns();
    return procedure;
}

} // namespace qvserver::procedures
