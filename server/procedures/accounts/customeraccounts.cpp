/*
 * Manages the provider's customer accounts: it searches them, saves them, and enables, disables or
 * deletes them. An account can exist without an organisation; a save may link it to an existing
 * one or create one complete with statuses, contact, administrator and a mail that waits for the
 * commit. The account row keeps its own copy of the name, contact and address, while sign-in data
 * lives in the organisation's users. What may be seen or stored of prices and cards depends on the
 * session being a vendor's, not on what the caller sends. Savings and removals touch several
 * tables and so run in a transaction.
 */
#include "customeraccounts.h"

#include "Arguments.h"
#include "CardDigits.h"
#include "ContactColumns.h"
#include "CurrentStatus.h"
#include "MailMessage.h"
#include "PasswordHash.h"
#include "ProcedureContext.h"
#include "Rowsets.h"
#include "SecurityObjects.h"
#include "ServerLog.h"
#include "Sql.h"
#include "UserAdmin.h"
#include "UserStatuses.h"

#include <QSqlRecord>

namespace qvserver::procedures
{
namespace
{

// The successful answer of a save is filled by position in this order, and a refusal uses the same
// columns.
const QStringList kAnswer = {QStringLiteral("OrganizationSys"),
                             QStringLiteral("TarquelCustomerSys")};

// The left joins keep accounts that have no organisation or no representative. The password and
// card code columns are constants: neither is read from a table. AccountRows finds three of the
// columns by their alias, so those names must not change. The text ends in a blank because callers
// append WHERE directly.
const QString kSelectAccounts = QStringLiteral(
    "SELECT a.customer_account_sys AS \"TarquelCustomerSys\", "
    "a.organization_name AS \"OrganizationName\", a.organization_sys AS \"OrganizationSys\", "
    "a.organization_key AS \"OrganizationKey\", a.contact_first_name AS \"ContactFirstName\", "
    "a.contact_last_name AS \"ContactLastName\", a.contact_email AS \"ContactEmail\", "
    "a.contact_phone AS \"ContactPhone\", a.contact_extension AS \"ContactExtension\", "
    "a.contact_user_name AS \"ContactUserName\", '' AS \"ContactPassword\", "
    "a.address1 AS \"OrganizationAddress\", a.address2 AS \"OrganizationAddress2\", "
    "a.city AS \"OrganizationCity\", a.state AS \"OrganizationState\", "
    "a.zip AS \"OrganizationZip\", a.country AS \"OrganizationCountry\", "
    "a.sign_up_date AS \"SignUpDate\", a.current_value AS \"CurrentValue\", "
    "a.intranet AS \"Intranet\", COALESCE(o.primary_organization, 0) AS "
    "\"PrimaryOrganization\", a.account_message AS \"AccountMessage\", "
    "a.ip_address AS \"IPAddress\", "
    "COALESCE(r.first_name || ' ' || r.last_name, '') AS \"AccountRepName\", "
    "a.account_rep_contact_sys AS \"AccountRepContactSys\", "
    "a.purchase_price AS \"PurchasePrice\", a.renewal_price AS \"RenewalPrice\", "
    "a.card_last_four AS \"CreditCardNumber\", a.card_expiration AS \"CreditCardExpiration\", "
    "'' AS \"CreditCardCode\" "
    "FROM customer_accounts a "
    "LEFT JOIN organizations o ON o.organization_sys = a.organization_sys "
    "LEFT JOIN contacts r ON r.contact_sys = a.account_rep_contact_sys ");

// The account rows of a query over kSelectAccounts: the sign-up date as a date, the card
// fields as kept (in the clear) for a vendor session and empty for any other.
rowset::Recordset AccountRows(ProcedureContext& context, Sql& query)
{
    // Needs a query that has already run: Qt gives an empty record for one that is not active. The
    // columns are then known even when no row follows.
    const QSqlRecord record = query.Query().record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    // Looked up once, before the rows. indexOf gives -1 for a name it does not find, and the
    // results are used as indexes unchecked, so the query must contain all three columns.
    const int signUp = int(columns.indexOf(QStringLiteral("SignUpDate")));
    const int number = int(columns.indexOf(QStringLiteral("CreditCardNumber")));
    const int expiry = int(columns.indexOf(QStringLiteral("CreditCardExpiration")));
    const bool vendor = context.IsVendorSession();
    rowset::Recordset rows(columns);
    while (query.Next()) {
        QVector<QVariant> values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values << query.Value(i);
        values[signUp] = WallClock(values[signUp]);
        // Overwrites the values in place and removes no column, so every session gets an answer of
        // the same shape.
        for (int card : {number, expiry})
            values[card] = vendor ? values[card].toString() : QString();
        rows.AddRow(std::move(values));
    }
    return rows;
}

// With a key it reads that account and ignores the search fields; with NULL it searches by
// whichever fields are filled in. Both ways end in AccountRows, so the card rule holds for a
// single account as well as for a list.
rowset::Recordset ExecGetCustomerInformation(ProcedureContext& context, const Arguments& arguments)
{
    if (!arguments.IsNull(QStringLiteral("TarquelCustomerSys"))) {
        Sql query(context.Db(), kSelectAccounts + QStringLiteral("WHERE a.customer_account_sys "
                                                                 "= :key"));
        query.Bind(QStringLiteral("key"), arguments.Int(QStringLiteral("TarquelCustomerSys")))
            .Exec();
        return AccountRows(context, query);
    }
    // Keeps the WHERE clause valid when no search field is filled in.
    QStringList where = {QStringLiteral("1 = 1")};
    QVariantHash values;
    // The placeholder is passed apart from the argument name because a condition may use it
    // several times, as the contact search does; one bound value then serves all its places.
    const auto contains = [&](const char* argument, const char* placeholder,
                              const QString& condition) {
        const QString text = arguments.Text(QString::fromLatin1(argument)).trimmed();
        if (text.isEmpty())
            return;
        where << condition;
        values.insert(QString::fromLatin1(placeholder), ContainsPattern(text));
    };
    contains("OrganizationName", "name",
             QStringLiteral("lower(a.organization_name) LIKE lower(:name) ESCAPE '\\'"));
    // The third comparison finds a text that spans both names: "ann le" matches Ann Lee, although
    // neither column alone holds it. The first two still work when one of the names is NULL, which
    // would make the joined name NULL too.
    contains("ContactName", "contact",
             QStringLiteral("(lower(a.contact_first_name) LIKE lower(:contact) ESCAPE '\\' "
                            "OR lower(a.contact_last_name) LIKE lower(:contact) ESCAPE '\\' "
                            "OR lower(a.contact_first_name || ' ' || a.contact_last_name) "
                            "LIKE lower(:contact) ESCAPE '\\')"));
    contains("Comment", "comment",
             QStringLiteral("lower(a.account_message) LIKE lower(:comment) ESCAPE '\\'"));
    const qint32 representative = arguments.Int(QStringLiteral("AccountRepContactSys"));
    // A representative of 0, the default, means no filter.
    if (representative > 0) {
        where << QStringLiteral("a.account_rep_contact_sys = :rep");
        values.insert(QStringLiteral("rep"), representative);
    }
    // Sorting ignores case, and the key settles the order of accounts with equal names. Only fixed
    // conditions are joined into the text; the values are bound below.
    Sql query(context.Db(), kSelectAccounts + QStringLiteral("WHERE ") +
                                where.join(QStringLiteral(" AND ")) +
                                QStringLiteral(" ORDER BY lower(a.organization_name), "
                                               "a.customer_account_sys"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.Bind(it.key(), it.value());
    query.Exec();
    return AccountRows(context, query);
}

// The organisation of a new account, with its standard statuses and its administrator, who
// is told by mail. Answers the organisation.
qint32 CreateOrganization(ProcedureContext& context, const Arguments& arguments)
{
    // The trimmed form is what gets stored for the texts of the organisation, the contact and the
    // user name.
    const auto text = [&](const char* name) {
        return arguments.Text(QString::fromLatin1(name)).trimmed();
    };
    const QString userName = text("ContactUserName");
    // Taken as sent: a password is never trimmed.
    const QString password = arguments.Text(QStringLiteral("ContactPassword"));
    // Checked before the first insert of this function, as is the user name below, so a refusal
    // for either comes before any row of the new organisation is written.
    if (userName.isEmpty() || password.isEmpty())
        throw Refusal(QStringLiteral("a new organisation needs its administrator's name and "
                                     "password"));
    if (UserNameTaken(context, userName, 0))
        throw Refusal(QStringLiteral("user name %1 is taken").arg(LogText(userName)));
    // Taken once, so that the organisation, the contact, the user and the first status all carry
    // the same time.
    const QString now = context.ServerNowText();
    // The inserts must run in this order because each needs a key from the one before: the contact
    // names the organisation, the user names both, and the group membership names the user.
    const qint32 organizationSys =
        Sql(context.Db(), QStringLiteral("INSERT INTO organizations (org_name, address, "
                                         "date_added) VALUES (:name, :address, :now) "
                                         "RETURNING organization_sys"))
            .Bind(QStringLiteral("name"), text("OrganizationName"))
            .Bind(QStringLiteral("address"), text("OrganizationAddress"))
            .Bind(QStringLiteral("now"), now)
            .Scalar()
            .toInt();
    WriteStandardStatuses(context.Db(), organizationSys);
    const qint32 contactSys =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO contacts (organization_sys, first_name, last_name, "
                           "email_address, phone, ext, date_added) VALUES (:org, :first, :last, "
                           ":email, :phone, :ext, :now) RETURNING contact_sys"))
            .Bind(QStringLiteral("org"), organizationSys)
            .Bind(QStringLiteral("first"), text("ContactFirstName"))
            .Bind(QStringLiteral("last"), text("ContactLastName"))
            .Bind(QStringLiteral("email"), text("ContactEmail"))
            .Bind(QStringLiteral("phone"), text("ContactPhone"))
            .Bind(QStringLiteral("ext"), text("ContactExtension"))
            .Bind(QStringLiteral("now"), now)
            .Scalar()
            .toInt();
    // The name is stored as typed for display and case-folded in user_name_key for look-ups.
    // SetAdministratorPassword folds the name the same way, and the two must stay alike or it
    // would not find the user. Of the password only the hash is stored.
    const qint32 userSys =
        Sql(context.Db(),
            QStringLiteral("INSERT INTO users (contact_sys, organization_sys, user_name, "
                           "user_name_key, password_hash, date_added) VALUES (:contact, :org, "
                           ":name, :key, :hash, :now) RETURNING user_sys"))
            .Bind(QStringLiteral("contact"), contactSys)
            .Bind(QStringLiteral("org"), organizationSys)
            .Bind(QStringLiteral("name"), userName)
            .Bind(QStringLiteral("key"), userName.toCaseFolded())
            .Bind(QStringLiteral("hash"), HashPassword(password))
            .Bind(QStringLiteral("now"), now)
            .Scalar()
            .toInt();
    WriteFirstStatus(context.Db(), contactSys, QVariant(), now);
    // Membership in this group is what makes the new user the administrator of the organisation.
    Sql(context.Db(), QStringLiteral("INSERT INTO user_security_groups (user_sys, "
                                     "security_group_sys) VALUES (:user, :group)"))
        .Bind(QStringLiteral("user"), userSys)
        .Bind(QStringLiteral("group"), rights::groups::Administrators)
        .Exec();

    MailMessage message;
    message.toAddress = text("ContactEmail");
    // Trimmed again after joining, so a missing first or last name leaves no stray blank at either
    // end.
    message.toName = (text("ContactFirstName") + u' ' + text("ContactLastName")).trimmed();
    message.fromName = QStringLiteral("Quorvane");
    message.subject = QStringLiteral("Your Quorvane account is ready");
    // Both texts go into one arg() call, which replaces them in a single pass. With two chained
    // calls, a "%2" inside the organisation's name would itself be replaced.
    message.body = QStringLiteral("The Quorvane account of %1 is ready.\n\n"
                                  "Sign in as \"%2\" with the password you were given. "
                                  "Passwords are never sent by mail.\n")
                       .arg(text("OrganizationName"), userName);
    // Once the account is committed: never for one rolled back.
    if (IsPlainAddress(message.toAddress))
        context.AfterCommit([&sender = context.services().mail, message] {
            // The message is captured by value because this function has returned by the time the
            // hook runs; the sender is a reference to the service's own object, not to a local. A
            // mail that fails is only logged, since the account is already committed by then.
            sender.Post(message, [message](const MailSender::Outcome& outcome) {
                if (!outcome.sent())
                    qCWarning(serverLog).noquote()
                        << "new account mail to" << LogText(message.toAddress) << "not sent -"
                        << LogText(outcome.reason);
            });
        });
    return organizationSys;
}

// Sets the password of the account's administrator (the user of its user name in its
// organisation).
void SetAdministratorPassword(ProcedureContext& context, qint32 organizationSys,
                              const QString& userName, const QString& password)
{
    // Searching within the organisation keeps a user of the same name elsewhere from being
    // changed. The name is folded as CreateOrganization folds it when it stores the key.
    const QVariant userSys =
        Sql(context.Db(), QStringLiteral("SELECT user_sys FROM users WHERE user_name_key = :key "
                                         "AND organization_sys = :org"))
            .Bind(QStringLiteral("key"), userName.trimmed().toCaseFolded())
            .Bind(QStringLiteral("org"), organizationSys)
            .Scalar();
    // Without this the UPDATE would match nothing and the caller would take the password for
    // changed.
    if (userSys.isNull())
        throw Refusal(QStringLiteral("organisation %1 has no user %2")
                          .arg(organizationSys)
                          .arg(LogText(userName)));
    Sql(context.Db(), QStringLiteral("UPDATE users SET password_hash = :hash WHERE user_sys = :u"))
        .Bind(QStringLiteral("hash"), HashPassword(password))
        .Bind(QStringLiteral("u"), userSys)
        .Exec();
}

// No full card number in the account's name, key, contact, administrator's user name, address
// or message.
void RefuseCardNumbersInFreeText(const Arguments& arguments)
{
    // The list is kept by hand: a new free-text parameter is screened only once its name is added
    // here. The names must match those in InsertUpdateTarquelCustomer, and they appear in the
    // refusal.
    for (const char* name :
         {"OrganizationName", "OrganizationKey", "ContactFirstName", "ContactLastName",
          "ContactEmail", "ContactUserName", "OrganizationAddress", "OrganizationAddress2",
          "OrganizationCity", "OrganizationState", "OrganizationZip", "OrganizationCountry",
          "AccountMessage"})
        RefuseCardNumberIn(arguments.Text(QLatin1StringView(name).toString()),
                           QLatin1StringView(name).toString());
    // These two pass BlanksAndDashes in place of the default Any, so what may stand between the
    // digits is judged by a different rule than in the other fields.
    for (const char* name : {"ContactPhone", "ContactExtension"})
        RefuseCardNumberIn(arguments.Text(QLatin1StringView(name).toString()),
                           QLatin1StringView(name).toString(),
                           payment::CardSeparators::BlanksAndDashes);
}

// Works in stages: check the card fields and texts, find or open the account row, settle its
// organisation, write the common fields, and, for a vendor session, the commercial ones. Later
// stages rely on the key and the organisation found by the earlier ones, so their order matters.
rowset::Recordset ExecInsertUpdateTarquelCustomer(ProcedureContext& context,
                                                  const Arguments& arguments)
{
    const auto text = [&](const char* name) {
        return arguments.Text(QString::fromLatin1(name)).trimmed();
    };
    // The card as kept, in the clear: never a full number, from whatever session.
    const QString card = arguments.Text(QStringLiteral("CreditCardNumber"));
    // Taken untrimmed, like the card number: a blank is no digit, so a value with one in it is
    // refused and not tidied up.
    const QString expiry = arguments.Text(QStringLiteral("CreditCardExpiration"));
    // Checked for every session, although only a vendor session stores these two, and before the
    // first statement is run. "1234" passes; "12345" is too long and "12/9" holds something other
    // than a digit.
    RequireCardDigits(card, 4, QStringLiteral("card number"));
    RequireCardDigits(expiry, 4, QStringLiteral("card expiry"));
    RefuseCardNumbersInFreeText(arguments);
    // A key of 0 or less opens a new account; one above 0 must already exist.
    qint32 key = arguments.Int(QStringLiteral("TarquelCustomerSys"));
    qint32 organizationSys = 0;
    if (key > 0) {
        // COALESCE separates two cases that would otherwise both read as NULL: no result means
        // that there is no such account, while 0 means an account that has no organisation yet.
        const QVariant stored =
            Sql(context.Db(), QStringLiteral("SELECT COALESCE(organization_sys, 0) FROM "
                                             "customer_accounts WHERE customer_account_sys = :k"))
                .Bind(QStringLiteral("k"), key)
                .Scalar();
        if (stored.isNull())
            throw Refusal(QStringLiteral("customer account %1 does not exist").arg(key));
        organizationSys = stored.toInt();
    } else {
        // Inserts a nearly empty row just to obtain the key, so the UPDATE further down can fill
        // in new and existing accounts alike. Checks that can still refuse come after this point,
        // which is one reason the procedure runs in a transaction.
        key = Sql(context.Db(), QStringLiteral("INSERT INTO customer_accounts (sign_up_date) "
                                               "VALUES (:now) RETURNING customer_account_sys"))
                  .Bind(QStringLiteral("now"), context.ServerNowText())
                  .Scalar()
                  .toInt();
    }
    const bool updateOnly = arguments.Flag(QStringLiteral("UpdateOnly"));
    const qint32 givenOrganization = arguments.Int(QStringLiteral("OrganizationSys"));
    // An organisation already stored wins over the one sent: with 7 stored and 12 sent, the
    // account stays with 7. With none stored, UpdateOnly and 12 sent link it to 12, a call without
    // UpdateOnly creates a new organisation, and UpdateOnly with none sent leaves the account
    // without one.
    if (organizationSys == 0 && givenOrganization > 0 && updateOnly) {
        if (Sql(context.Db(), QStringLiteral("SELECT COUNT(*) FROM organizations "
                                             "WHERE organization_sys = :org"))
                .Bind(QStringLiteral("org"), givenOrganization)
                .Scalar()
                .toInt() == 0)
            throw Refusal(QStringLiteral("organisation %1 does not exist").arg(givenOrganization));
        organizationSys = givenOrganization;
    } else if (organizationSys == 0 && !updateOnly) {
        organizationSys = CreateOrganization(context, arguments);
    } else if (organizationSys > 0 && !arguments.IsNull(QStringLiteral("ContactPassword")) &&
               !arguments.Text(QStringLiteral("ContactPassword")).isEmpty()) {
        // Reached only for an organisation that existed before this call. An empty password means
        // "leave it as it is", and the password is passed untrimmed, as it is when an
        // administrator is created.
        SetAdministratorPassword(context, organizationSys, text("ContactUserName"),
                                 arguments.Text(QStringLiteral("ContactPassword")));
    }

    // Sets every one of these columns from the call, so a field left out replaces what was stored.
    // Prices, card digits, the representative and the sign-up date are missing here on purpose of
    // the vendor check below.
    Sql update(
        context.Db(),
        QStringLiteral("UPDATE customer_accounts SET organization_sys = :org, "
                       "organization_name = :name, organization_key = :orgkey, "
                       "contact_first_name = :first, contact_last_name = :last, "
                       "contact_email = :email, contact_phone = :phone, contact_extension = :ext, "
                       "contact_user_name = :user, address1 = :address1, address2 = :address2, "
                       "city = :city, state = :state, zip = :zip, country = :country, "
                       "account_message = :message WHERE customer_account_sys = :key"));
    // Having no organisation is stored as NULL and not as 0; the COALESCE in the look-up above
    // turns it back into 0 on the next save.
    update.Bind(QStringLiteral("org"), organizationSys > 0 ? QVariant(organizationSys) : QVariant())
        .Bind(QStringLiteral("name"), text("OrganizationName"))
        .Bind(QStringLiteral("orgkey"), text("OrganizationKey"))
        .Bind(QStringLiteral("first"), text("ContactFirstName"))
        .Bind(QStringLiteral("last"), text("ContactLastName"))
        .Bind(QStringLiteral("email"), text("ContactEmail"))
        .Bind(QStringLiteral("phone"), text("ContactPhone"))
        .Bind(QStringLiteral("ext"), text("ContactExtension"))
        .Bind(QStringLiteral("user"), text("ContactUserName"))
        .Bind(QStringLiteral("address1"), text("OrganizationAddress"))
        .Bind(QStringLiteral("address2"), text("OrganizationAddress2"))
        .Bind(QStringLiteral("city"), text("OrganizationCity"))
        .Bind(QStringLiteral("state"), text("OrganizationState"))
        .Bind(QStringLiteral("zip"), text("OrganizationZip"))
        .Bind(QStringLiteral("country"), text("OrganizationCountry"))
        .Bind(QStringLiteral("message"), arguments.Text(QStringLiteral("AccountMessage")))
        .Bind(QStringLiteral("key"), key)
        .Exec();
    // Keeps the organisation's own name in step with the account's. An empty name is not carried
    // over, so the organisation keeps the one it has.
    if (organizationSys > 0 && !text("OrganizationName").isEmpty())
        Sql(context.Db(),
            QStringLiteral("UPDATE organizations SET org_name = :name WHERE organization_sys = "
                           ":org"))
            .Bind(QStringLiteral("name"), text("OrganizationName"))
            .Bind(QStringLiteral("org"), organizationSys)
            .Exec();

    // From any other session the values read here are ignored without a refusal, and the stored
    // ones stay as they are.
    if (context.IsVendorSession()) {
        const qint32 representative = arguments.Int(QStringLiteral("AccountRepContactSys"));
        // The representative must belong to the session's organisation, that is, to the vendor's
        // staff and not to the customer's. A value of 0 or less skips the check and is stored as
        // none.
        if (representative > 0 && !InOrganization(context.Db(), OwnedKey::Contact, representative,
                                                  context.OrganizationSys()))
            throw Refusal(QStringLiteral("representative %1 is not of organisation %2")
                              .arg(representative)
                              .arg(context.OrganizationSys()));
        // Without a valid date NULL is bound, and COALESCE then keeps the stored one; for a new
        // account that is the time of the insert above.
        const QDateTime signUp = arguments.DateTime(QStringLiteral("SignUpDate"));
        Sql vendor(context.Db(),
                   QStringLiteral("UPDATE customer_accounts SET purchase_price = :purchase, "
                                  "renewal_price = :renewal, card_last_four = :card, "
                                  "card_expiration = :expiry, account_rep_contact_sys = :rep, "
                                  "sign_up_date = COALESCE(:signup, sign_up_date) "
                                  "WHERE customer_account_sys = :key"));
        vendor.Bind(QStringLiteral("purchase"), arguments.Number(QStringLiteral("PurchasePrice")))
            .Bind(QStringLiteral("renewal"), arguments.Number(QStringLiteral("RenewalPrice")))
            .Bind(QStringLiteral("card"), card)
            .Bind(QStringLiteral("expiry"), expiry)
            .Bind(QStringLiteral("rep"), representative > 0 ? QVariant(representative) : QVariant())
            .Bind(QStringLiteral("signup"),
                  signUp.isValid() ? QVariant(Sql::DateTimeText(signUp)) : QVariant())
            .Bind(QStringLiteral("key"), key)
            .Exec();
    }
    // An account without an organisation answers NULL for it; the key is given in either case, so
    // a caller learns the one of a new account.
    return OneRow(kAnswer, {organizationSys > 0 ? QVariant(organizationSys) : QVariant(), key});
}

// Judges by the stored row, not by what the caller sends about the organisation. Disabling and
// deleting pass the same two protective checks; enabling passes neither, as it locks nobody out.
rowset::Recordset ExecEnableDisableDeleteAccount(ProcedureContext& context,
                                                 const Arguments& arguments)
{
    const qint32 key = arguments.Int(QStringLiteral("TarquelCustomerSys"));
    // The left join lets an account without an organisation through; it then reads as organisation
    // 0 and not primary.
    Sql stored(context.Db(),
               QStringLiteral("SELECT COALESCE(a.organization_sys, 0), a.intranet, "
                              "COALESCE(o.primary_organization, 0) FROM customer_accounts a "
                              "LEFT JOIN organizations o ON o.organization_sys = "
                              "a.organization_sys WHERE a.customer_account_sys = :key"));
    stored.Bind(QStringLiteral("key"), key).Exec();
    if (!stored.Next())
        throw Refusal(QStringLiteral("customer account %1 does not exist").arg(key));
    const qint32 organizationSys = stored.Value(0).toInt();
    const bool intranet = stored.Value(1).toInt() == 1;
    const bool primary = stored.Value(2).toInt() == 1;
    // Ends the read before the writes below use the same connection. The three values are copied
    // out first, because the result can no longer be read afterwards.
    stored.Query().finish();

    // Delete wins over Enable: with both set, enable is false and the account is removed. With
    // neither set, it is disabled.
    const bool remove = arguments.Flag(QStringLiteral("Delete"));
    const bool enable = !remove && arguments.Flag(QStringLiteral("Enable"));
    if (!enable) {
        // The test for above 0 keeps "no organisation" from being taken for the caller's own.
        if (organizationSys > 0 && organizationSys == context.OrganizationSys())
            throw Refusal(QStringLiteral("the caller's own organisation %1 stays enabled")
                              .arg(organizationSys));
        if (primary)
            throw Refusal(
                QStringLiteral("the primary organisation %1 stays enabled").arg(organizationSys));
    }
    // Runs a statement whose one placeholder is :v, which all the removals below have in common.
    const auto run = [&](const QString& statement, const QVariant& value) {
        Sql(context.Db(), statement).Bind(QStringLiteral("v"), value).Exec();
    };
    if (remove) {
        // For an intranet account, or one without an organisation, only the account row goes.
        // Otherwise the users and settings are deleted too, but the organisation's row stays and
        // is merely marked as no longer current.
        if (organizationSys > 0 && !intranet) {
            run(QStringLiteral("DELETE FROM users WHERE organization_sys = :v"), organizationSys);
            run(QStringLiteral("DELETE FROM organization_settings WHERE organization_sys = :v"),
                organizationSys);
            run(QStringLiteral("UPDATE organizations SET current_value = 0 "
                               "WHERE organization_sys = :v"),
                organizationSys);
        }
        run(QStringLiteral("DELETE FROM customer_accounts WHERE customer_account_sys = :v"), key);
    } else {
        // The account and its organisation each have a flag of their own, and the two are set to
        // the same value here.
        Sql(context.Db(), QStringLiteral("UPDATE customer_accounts SET current_value = :value "
                                         "WHERE customer_account_sys = :key"))
            .Bind(QStringLiteral("value"), enable ? 1 : 0)
            .Bind(QStringLiteral("key"), key)
            .Exec();
        if (organizationSys > 0)
            Sql(context.Db(), QStringLiteral("UPDATE organizations SET current_value = :value "
                                             "WHERE organization_sys = :org"))
                .Bind(QStringLiteral("value"), enable ? 1 : 0)
                .Bind(QStringLiteral("org"), organizationSys)
                .Exec();
    }
    // Comes after the writes and covers disabling as well as deleting, so that the session
    // registry learns of either. Without an organisation there is nothing to report.
    if (!enable && organizationSys > 0)
        context.sessions().OrganizationDisabled(organizationSys);
    return OneRow({QStringLiteral("Result")}, {1});
}

} // namespace

Procedure GetCustomerInformation()
{
    Procedure procedure;
    // The first parameter has no default, because a NULL there is what selects the search. The
    // handler finds the arguments by these names.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("TarquelCustomerSys")).Nullable(),
        Parameter::Int(QStringLiteral("Fixed2")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("Fixed3")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("Fixed4")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("Fixed5")).Nullable().Optional(),
        Parameter::Int(QStringLiteral("Fixed6")).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Unused7"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Unused8"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Unused9"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("OrganizationName"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("ContactName"), 200).Nullable().Optional(),
        Parameter::Text(QStringLiteral("Comment"), 200).Nullable().Optional(),
        Parameter::Int(QStringLiteral("AccountRepContactSys")).Nullable().Optional(0)};
    procedure.storage = Storage::Autocommit;
    procedure.handler = ExecGetCustomerInformation;
    procedure.refusalColumns = {QStringLiteral("TarquelCustomerSys"),
                                QStringLiteral("OrganizationName"),
                                QStringLiteral("OrganizationSys")};
    return procedure;
}

Procedure InsertUpdateTarquelCustomer()
{
    // The length falls back to 200 where none is given; the calls below state a limit only where
    // it differs.
    const auto text = [](const char* name, int length = 200) {
        return Parameter::Text(QString::fromLatin1(name), length).Nullable().Optional();
    };
    // The number is the parameter's place in the list, counted from 1: unused(4) follows three
    // named ones and unused(27) is the 27th. Adding or removing an entry would shift the meaning
    // of all that come after it.
    const auto unused = [](int position) {
        return Parameter::Text(QStringLiteral("Unused%1").arg(position), 200)
            .Nullable()
            .EmptyIsNull()
            .Optional();
    };
    Procedure procedure;
    // The two card texts may be up to 400 long although at most 4 digits are kept, so that an
    // overlong value still reaches RequireCardDigits and is refused with its reason.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("TarquelCustomerSys")).Nullable(),
        Parameter::Int(QStringLiteral("OrganizationSys")).Nullable().EmptyIsNull(),
        text("OrganizationName"), unused(4), unused(5), unused(6),
        Parameter::DateTime(QStringLiteral("SignUpDate")).Nullable().Optional(), unused(8),
        text("ContactFirstName"), text("ContactLastName"), text("ContactEmail", 254),
        text("ContactPhone", 50), text("ContactExtension", 20), text("OrganizationAddress"),
        text("OrganizationAddress2"), text("OrganizationCity"), text("OrganizationState", 100),
        text("OrganizationZip", 20), text("OrganizationCountry", 100), text("ContactUserName", 100),
        text("ContactPassword"), Parameter::Flag(QStringLiteral("UpdateOnly")),
        Parameter::Number(QStringLiteral("PurchasePrice")).Nullable().EmptyIsNull().Optional(0),
        Parameter::Number(QStringLiteral("RenewalPrice")).Nullable().EmptyIsNull().Optional(0),
        text("AccountMessage", 5000), text("CreditCardNumber", 400),
        // No card code is kept, whatever is sent.
        unused(27), text("CreditCardExpiration", 400),
        Parameter::Int(QStringLiteral("AccountRepContactSys")).Nullable().EmptyIsNull().Optional(),
        unused(30), unused(31), unused(32),
        // 0 vendor, 1 master administrator: the server knows which the session is.
        Parameter::Int(QStringLiteral("ModeFlag")).Nullable().EmptyIsNull().Optional(),
        text("OrganizationKey", 100), unused(35), unused(36), unused(37), unused(38), unused(39),
        unused(40), unused(41)};
    // One call may write the account, an organisation, its contact and its administrator, and
    // these must stand or fall together.
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecInsertUpdateTarquelCustomer;
    // Both ways of setting a password, CreateOrganization and SetAdministratorPassword, call
    // HashPassword.
    procedure.hashesPassword = true;
    procedure.refusalColumns = kAnswer;
    return procedure;
}

Procedure EnableDisableDeleteAccount()
{
    Procedure procedure;
    // Intranet is treated like OrganizationSys: the handler reads it from the stored row, not from
    // this argument. Delete may be left out and then counts as not set.
    procedure.parameters = {
        Parameter::Int(QStringLiteral("TarquelCustomerSys")),
        // The stored organisation counts, not the one sent.
        Parameter::Int(QStringLiteral("OrganizationSys")).Nullable().EmptyIsNull(),
        Parameter::Flag(QStringLiteral("Enable")),
        Parameter::Int(QStringLiteral("Intranet")).Nullable().Optional(0),
        Parameter::Flag(QStringLiteral("Delete")).Nullable().Optional(0)};
    procedure.storage = Storage::Transaction;
    procedure.handler = ExecEnableDisableDeleteAccount;
    procedure.refusalColumns = {QStringLiteral("Result")};
    // Result 0 marks a refusal, against the 1 that the handler answers in every other case.
    procedure.refusalRow = {0};
    return procedure;
}

} // namespace qvserver::procedures
