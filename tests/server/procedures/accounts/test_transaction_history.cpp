/*
 * Sends the ledger's write, delete and read statements through a test dispatcher, then checks the
 * answers, the server log and the transaction_history table itself. LedgerWrite holds the
 * positional literals of one write. Written sends it and gives the new row's number, History
 * builds the read, and CompareRow sets the row read back against the same literals through
 * kColumns. Fixture signs in the caller and owns a hosted and an intranet dispatcher over one
 * database, so a test can compare what each lets a user do. The refusal checks need the log
 * capture that initTestCase switches on.
 */
#include "DemoData.h"
#include "HostedDemoData.h"
#include "ProcedureContext.h"
#include "SecurityObjects.h"
#include "Sql.h"
#include "TestDispatcher.h"
#include "TestSeed.h"

#include <QTest>
#include <memory>

using namespace qvserver;

namespace
{

// Shared by the fixture's payload cipher and the cipher in the refusal test. Both must use one
// phrase, or the encrypted card values sent there would not be payloads of this installation.
const QString kPassPhrase = QStringLiteral("ledger test pass phrase");

// The literal as the server keeps it: NULL as a null text, a quoted text unquoted.
QString Unquoted(const QString& literal)
{
    // A null text, not an empty one: CompareRow tells the two apart by isNull.
    if (literal == u"NULL")
        return {};
    // Numbers such as the customer at position 3 are written without quotes and compared as they
    // stand.
    if (!literal.startsWith(u'\''))
        return literal;
    // Drops the outer quotes, then halves the doubled ones: the ten characters 'O''Brien' give
    // O''Brien and then O'Brien.
    QString text = literal.mid(1, literal.size() - 2);
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    // The literal '' must come out empty but not null, or CompareRow would expect NULL where an
    // empty text was written.
    return text.isNull() ? QStringLiteral("") : text;
}

// The columns of the ledger's read, by the position of their value in the write (none for the
// action at 2 and the constant at 44).
const QStringList kColumns = {
    QStringLiteral("TransactionHistorySys"),
    QString(),
    QStringLiteral("TarquelCustomerSys"),
    QStringLiteral("TransactionID"),
    QStringLiteral("Amount"),
    QStringLiteral("TransactionDate"),
    QStringLiteral("ResultMessage"),
    QStringLiteral("AuthorizationCode"),
    QStringLiteral("InvoiceNumber"),
    QStringLiteral("TransactionDescription"),
    QStringLiteral("Method"),
    QStringLiteral("CheckNumber"),
    QStringLiteral("CreditCardNumber"),
    QStringLiteral("CreditCardExpiration"),
    QStringLiteral("CreditCardVerificationNumber"),
    QStringLiteral("CreditCardAuthenticationNumber"),
    QStringLiteral("Type"),
    QStringLiteral("AddressVerification"),
    QStringLiteral("BillingFirstName"),
    QStringLiteral("BillingLastName"),
    QStringLiteral("BillingCompany"),
    QStringLiteral("BillingAddress"),
    QStringLiteral("BillingCity"),
    QStringLiteral("BillingState"),
    QStringLiteral("BillingZip"),
    QStringLiteral("BillingCountry"),
    QStringLiteral("BillingPhone"),
    QStringLiteral("BillingFax"),
    QStringLiteral("BillingEMail"),
    QStringLiteral("ShippingFirstName"),
    QStringLiteral("ShippingLastName"),
    QStringLiteral("ShippingCompany"),
    QStringLiteral("ShippingAddress"),
    QStringLiteral("ShippingCity"),
    QStringLiteral("ShippingState"),
    QStringLiteral("ShippingZip"),
    QStringLiteral("ShippingCountry"),
    QStringLiteral("Tax"),
    QStringLiteral("Duty"),
    QStringLiteral("Freight"),
    QStringLiteral("TaxExempt"),
    QStringLiteral("PONumber"),
    QStringLiteral("MD5Hash"),
    QString(),
    QStringLiteral("ResponseCode"),
    QStringLiteral("ResponseSubcode"),
    QStringLiteral("ResponseReasonCode"),
    QStringLiteral("CardCodeResponseCode"),
    QStringLiteral("CardholderAuthenticationVerificationValueResponseCode"),
};

// The gateway's columns, which a rewrite of a processed row keeps (with the date at 6).
const QList<int> kGatewayPositions = {4, 7, 8, 11, 18, 38, 39, 40, 41, 43, 45, 46, 47, 48, 49};

// The terminal's 49 values, literal by literal: a card transaction recorded by hand unless a
// case changes it.
struct LedgerWrite {
    // Takes an account's number, not an organisation's. The number is not checked here, so a case
    // can ask for 0, a negative or an unknown account and leave the refusal to the server.
    explicit LedgerWrite(int customer)
    {
        // Positions 1 to 18. Row number 0 at position 1 asks for a new row, and a rewrite puts the
        // row's own number there. Action 0 at position 2 writes, where the short form with 1
        // deletes. The customer stands at position 3.
        values = {QStringLiteral("0"),
                  QStringLiteral("0"),
                  QString::number(customer),
                  QStringLiteral("''"),
                  QStringLiteral("'10.00'"),
                  QStringLiteral("'20240801 09:30'"),
                  QStringLiteral("NULL"),
                  QStringLiteral("NULL"),
                  QStringLiteral("'INV-7'"),
                  QStringLiteral("'Monthly fee'"),
                  QStringLiteral("'CC'"),
                  QStringLiteral("NULL"),
                  QStringLiteral("'1234'"),
                  QStringLiteral("'1228'"),
                  QStringLiteral("NULL"),
                  QStringLiteral("NULL"),
                  QStringLiteral("'AUTH_CAPTURE'"),
                  QStringLiteral("'Not Verified'")};
        // Positions 19 to 29, eleven values from the first name to the e-mail address. The order
        // has to match kColumns, as nothing but the position names a value.
        for (const char* billing :
             {"Beth", "Baker", "Harbour Bakery", "1 Quay", "Harbour City", "ME", "04001", "USA",
              "555-123-4567", "555-123-4568", "beth@bakery.example"})
            values << SqlQuoted(QString::fromLatin1(billing));
        // Positions 30 to 37: eight values, since shipping has no phone, fax or e-mail address.
        for (const char* shipping :
             {"Ben", "Bread", "Harbour Bakery", "2 Quay", "Harbour City", "ME", "04002", "USA"})
            values << SqlQuoted(QString::fromLatin1(shipping));
        // Positions 38 to 44: tax, duty, freight and tax exemption as NULL, the PO number at 42,
        // the hash as NULL and the constant at 44.
        values << QStringLiteral("NULL") << QStringLiteral("NULL") << QStringLiteral("NULL")
               << QStringLiteral("NULL") << QStringLiteral("'PO-3'") << QStringLiteral("NULL")
               << QStringLiteral("1");
        // Positions 45 to 49, the gateway's response codes. The NULL at 45 is what makes the
        // default a transaction recorded by hand.
        for (int i = 45; i <= 49; ++i)
            values << QStringLiteral("NULL");
    }

    // Position counted from 1, as the write's table counts.
    LedgerWrite& Set(int position, const QString& literal)
    {
        // Set(13, ...) changes values[12]. The position has to lie between 1 and 49, and the
        // literal goes in as it is, so the caller supplies the quotes.
        values[position - 1] = literal;
        // The reference allows chains of Set. When a chain starts from a temporary, its result has
        // to be copied into a LedgerWrite within the same expression, as the case tables do,
        // because the temporary ends there.
        return *this;
    }
    // An approved reply of the gateway.
    LedgerWrite& Processed(const QString& transactionId)
    {
        // Fills the places in kGatewayPositions except the method at 11, which stays 'CC' from the
        // constructor. The response code at 45 marks the row as processed. A later Set overrides
        // these values, so a case that wants other reply values calls Processed first.
        return Set(4, SqlQuoted(transactionId))
            .Set(7, QStringLiteral("'This transaction has been approved.'"))
            .Set(8, QStringLiteral("'A1B2C3'"))
            .Set(18, QStringLiteral("'Y'"))
            .Set(38, QStringLiteral("'0.50'"))
            .Set(39, QStringLiteral("'0.25'"))
            .Set(40, QStringLiteral("'1.00'"))
            .Set(41, QStringLiteral("'FALSE'"))
            .Set(43, QStringLiteral("'0123456789ABCDEF0123456789ABCDEF'"))
            .Set(45, QStringLiteral("'1'"))
            .Set(46, QStringLiteral("'1'"))
            .Set(47, QStringLiteral("'1'"))
            .Set(48, QStringLiteral("'M'"))
            .Set(49, QStringLiteral("'2'"));
    }
    // The statement names no parameters, so a value left out or added would shift the meaning of
    // those after it. Nothing is escaped here: the values are SQL literals already.
    QString Statement() const
    {
        return QStringLiteral("EXEC qv_InsertUpdateTransactionHistory ") +
               values.join(QStringLiteral(", "));
    }

    // Kept as SQL literals with their quotes, position p at index p - 1. A comparison with what
    // the server answers therefore has to pass them through Unquoted.
    QStringList values;
};

// The vendor organisation (provider: a master administrator; vendoradmin: an administrator;
// clerk: a plain user) and two customers with accounts (Ferry's own master administrator).
// One dispatcher serves a hosted installation whose vendor is the vendor organisation, the
// other an intranet one, on the same database.
struct Fixture {
    // The order matters: users and accounts need their organisation's key, the settings need the
    // vendor's key, and the token needs both the seeded provider and the hosted dispatcher.
    explicit Fixture(TestDatabase& database) : db(database)
    {
        const QSqlDatabase c = db.Db();
        vendor = SeedOrganization(c, QStringLiteral("Vendor"));
        bakery = SeedOrganization(c, QStringLiteral("Bakery"));
        ferry = SeedOrganization(c, QStringLiteral("Ferry"));
        // Kept as a member because the tests compare its userSys with the stored
        // modified_by_user_sys and deleted_by_user_sys.
        provider = SeedUser(c, vendor, QStringLiteral("provider"), QStringLiteral("pw-provider"),
                            {rights::groups::MasterAdministrators});
        SeedUser(c, vendor, QStringLiteral("vendoradmin"), QStringLiteral("pw-vendoradmin"),
                 {rights::groups::Administrators});
        SeedUser(c, vendor, QStringLiteral("clerk"), QStringLiteral("pw-clerk"));
        // Belongs to the same group as the provider, but in a customer's organisation. This
        // separates the right itself from the demand that its holder belong to the vendor.
        SeedUser(c, ferry, QStringLiteral("ferrymaster"), QStringLiteral("pw-ferrymaster"),
                 {rights::groups::MasterAdministrators});
        bakeryAccount = Account(bakery, QStringLiteral("Bakery"));
        ferryAccount = Account(ferry, QStringLiteral("Ferry"));

        // One settings object serves both dispatchers and only the intranet flag changes in
        // between, so a difference in their answers comes from that flag.
        ProcedureSettings settings;
        settings.intranet = false;
        settings.vendorOrganizationSys = vendor;
        // Built from the same phrase as the test's own cipher, so that the encrypted card number
        // and expiry in the refusal cases are in this installation's payload form.
        settings.payloadCipher = Encryption(kPassPhrase);
        hosted = std::make_unique<TestDispatcher>(db, settings);
        settings.intranet = true;
        intranet = std::make_unique<TestDispatcher>(db, settings);
        // Signed in on the hosted dispatcher and used with that one. Calls to the intranet
        // dispatcher get their own token.
        token = Token(*hosted, QStringLiteral("provider"));
    }

    // Inserts straight into the table, past the procedures under test. RETURNING hands back the
    // new key in the same statement, and that key is the customer number the ledger's statements
    // take.
    int Account(int org, const QString& name)
    {
        return Sql(db.Db(), QStringLiteral("INSERT INTO customer_accounts (organization_sys, "
                                           "organization_name) VALUES (:org, :name) "
                                           "RETURNING customer_account_sys"))
            .Bind(QStringLiteral("org"), org)
            .Bind(QStringLiteral("name"), name)
            .Scalar()
            .toInt();
    }

    // Relies on the seeding above, where each password is pw- followed by the user name: clerk
    // signs in with pw-clerk. A user seeded with another password could not sign in through this
    // helper.
    QString Token(TestDispatcher& calls, const QString& user)
    {
        return calls.SignIn(user, QStringLiteral("pw-") + user);
    }

    // Counts in the table itself, past the read procedure, so rows hidden by a delete are counted
    // too. The condition is pasted in as SQL and must be a complete expression; the default 1 = 1
    // takes the whole table.
    int StoredRows(const QString& condition = QStringLiteral("1 = 1"))
    {
        return Sql(db.Db(),
                   QStringLiteral("SELECT COUNT(*) FROM transaction_history WHERE ") + condition)
            .Scalar()
            .toInt();
    }

    // Only a reference, so the database has to outlive the fixture. The tests fetch it before they
    // build the fixture.
    TestDatabase& db;
    int vendor = 0, bakery = 0, ferry = 0;
    SeededUser provider;
    // Account numbers are a different key from the organisation numbers above. The ledger takes
    // the account, while deleting an account in deleteHidesTheRowOnce names both.
    int bakeryAccount = 0, ferryAccount = 0;
    // Held by pointer because they can be built only in the constructor's body, once the vendor's
    // key is known.
    std::unique_ptr<TestDispatcher> hosted;
    std::unique_ptr<TestDispatcher> intranet;
    QString token; // the provider administrator's, hosted
};

// The write's answer: TransactionHistorySys.
int Written(TestDispatcher& calls, const QString& statement, const QString& token)
{
    const rowset::Recordset rows = CallLogged(calls, statement, token).rows;
    const QString value = FirstValue(rows, QStringLiteral("TransactionHistorySys"));
    // Text that is no number becomes 0, which is also what a refused write answers. Callers
    // therefore test for a key above 0 rather than for an error.
    return value.toInt();
}

// The dates are pasted in unchecked, so the refusal test can send an empty one or a regional form.
QString History(int customer, const char* from, const char* to)
{
    // The customer fills %1 first. The two dates then go in with one arg call, so a percent sign
    // in the first could not be taken for the place of the second.
    return QStringLiteral("EXEC qv_GetTransactionHistory %1, '%2', '%3'")
        .arg(customer)
        .arg(QLatin1StringView(from), QLatin1StringView(to));
}

// The row of that number in a read of the ledger, or -1.
int RowOf(const rowset::Recordset& rows, int key)
{
    // Compares texts, since the recordset's values are read as text here. A failed write's 0 is no
    // row's number, so it gives -1, which CompareRow turns into a failure.
    return int(
        ColumnValues(rows, QStringLiteral("TransactionHistorySys")).indexOf(QString::number(key)));
}

// Checks neither the row nor the column, so callers make sure of both first: CompareRow refuses a
// row of -1, and the demo test compares the whole list of types before it picks cells.
const QVariant& Cell(const rowset::Recordset& rows, int row, const QString& column)
{
    return rows.FieldAt(row, rows.ColumnIndex(column))->Value();
}

// Compares one read row with the written literals, column by column: NULL stays NULL, texts
// come back unquoted, the date as a date-time, the card codes always NULL.
void CompareRow(const rowset::Recordset& rows, int row, const QStringList& written,
                const QDateTime& date, const QList<int>& skip = {})
{
    // Stops before Cell would be asked for row -1. A failed check here leaves only this function,
    // so a caller that wants to stop has to ask QTest::currentTestFailed.
    QVERIFY(row >= 0);
    for (int position = 1; position <= 49; ++position) {
        const QString& column = kColumns[position - 1];
        // Positions 2 and 44 have no column in the read. Position 1 is left out because a new row
        // is written with 0 there and comes back with its real number, by which the caller found
        // it.
        if (column.isEmpty() || position == 1 || skip.contains(position))
            continue;
        const QVariant& value = Cell(rows, row, column);
        // The literal has the form 20240801 09:30 but the answer is a date-time, so the caller
        // passes the expected value. Date and time of day are compared separately, which keeps a
        // time zone on the value from mattering.
        if (position == 6) {
            QCOMPARE(value.toDateTime().date(), date.date());
            QCOMPARE(value.toDateTime().time(), date.time());
            continue;
        }
        // The two card codes are expected as NULL whatever the write held, because the server must
        // not keep them.
        const QString expected =
            position == 15 || position == 16 ? QString() : Unquoted(written[position - 1]);
        // This has to be checked apart from the text: QString treats a null and an empty text as
        // equal, so the next comparison alone would accept '' where NULL was written.
        QVERIFY2(value.isNull() == expected.isNull(),
                 qPrintable(QStringLiteral("%1 NULL: %2").arg(column).arg(value.isNull())));
        // Compares the exact text, so an amount written as '10.00' must come back with both
        // decimals; 10 or 10.0 would fail.
        QVERIFY2(
            value.toString() == expected,
            qPrintable(QStringLiteral("%1: %2 for %3").arg(column, value.toString(), expected)));
    }
}

} // namespace

// Qt Test runs each test slot once per row that its partner ending in _data adds. The partners add
// the backends, so each test body runs against each backend, with QV_FETCH_BACKEND taking the
// database of the current row.
class TransactionHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test. The refusal tests search ServerLogLines, and other tests add
    // those lines to their failure messages.
    void initTestCase() { CaptureServerLog(true); }
    void cleanupTestCase() { CaptureServerLog(false); }
    void writtenRowsReadBackColumnByColumn_data() { AddBackendRows(); }
    void writtenRowsReadBackColumnByColumn();
    void refusedWritesStoreNothingAndLogNoCard_data() { AddBackendRows(); }
    void refusedWritesStoreNothingAndLogNoCard();
    void cardNumbersInFreeTextAreRefused_data() { AddBackendRows(); }
    void cardNumbersInFreeTextAreRefused();
    void recordedByHandCarriesOnlyTheTerminalsValues_data() { AddBackendRows(); }
    void recordedByHandCarriesOnlyTheTerminalsValues();
    void onlyTheVendorsProviderAdministratorInAHostedInstallation_data() { AddBackendRows(); }
    void onlyTheVendorsProviderAdministratorInAHostedInstallation();
    void rewriteKeepsWhatTheGatewayAnswered_data() { AddBackendRows(); }
    void rewriteKeepsWhatTheGatewayAnswered();
    void theStoredRowDecidesARewritesScreen_data() { AddBackendRows(); }
    void theStoredRowDecidesARewritesScreen();
    void deleteHidesTheRowOnce_data() { AddBackendRows(); }
    void deleteHidesTheRowOnce();
    void rangeTakesWholeDaysNewestFirst_data() { AddBackendRows(); }
    void rangeTakesWholeDaysNewestFirst();
    void hostedDemoHasLedgerRows_data() { AddBackendRows(); }
    void hostedDemoHasLedgerRows();
};

// Writes each case, checks the processed mark in the table, and reads the row back through the
// history statement. The cases share one account and their rows pile up, so each is looked up by
// its own number.
void TransactionHistoryTest::writtenRowsReadBackColumnByColumn()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // The flag processed is not part of the write. It is what the server is expected to derive
    // from the response code at position 45.
    struct Case {
        const char* what;
        LedgerWrite write;
        bool processed;
    };
    const int account = f.bakeryAccount;
    // The transaction dates here are 1 or 2 August 2024, the range read below. A case on another
    // day would need that range and the choice of the expected date changed too.
    const Case cases[] = {
        {"processed charge", LedgerWrite(account).Processed(QStringLiteral("2149186775")), true},
        {"card recorded only", LedgerWrite(account), false},
        {"cheque",
         LedgerWrite(account)
             .Set(11, QStringLiteral("'Check'"))
             .Set(12, QStringLiteral("'1001'"))
             .Set(13, QStringLiteral("''"))
             .Set(14, QStringLiteral("''"))
             .Set(17, QStringLiteral("''")),
         false},
        {"refund",
         LedgerWrite(account)
             .Processed(QStringLiteral("2149186800"))
             .Set(17, QStringLiteral("'REFUND'"))
             .Set(13, QStringLiteral("'34'")),
         true},
        // A processed reply with empty elements: NULL where the terminal's NULL flag is on.
        {"processed, empty elements",
         LedgerWrite(account)
             .Processed(QString())
             .Set(7, QStringLiteral("''"))
             .Set(38, QStringLiteral("NULL"))
             .Set(39, QStringLiteral("NULL"))
             .Set(40, QStringLiteral("NULL"))
             .Set(47, QStringLiteral("NULL"))
             .Set(48, QStringLiteral("NULL"))
             .Set(49, QStringLiteral("NULL"))
             .Set(9, QStringLiteral("NULL"))
             .Set(42, QStringLiteral("NULL")),
         true},
        {"apostrophes",
         LedgerWrite(account)
             .Set(10, SqlQuoted(QStringLiteral("Tom's order, 'rush'")))
             .Set(19, SqlQuoted(QStringLiteral("O'Brien")))
             .Set(21, SqlQuoted(QStringLiteral("Baker's Dozen")))
             .Set(31, SqlQuoted(QStringLiteral("D'Arcy")))
             .Set(42, SqlQuoted(QStringLiteral("'"))),
         false},
        // The date without a time of day is that day's 00:00.
        {"a day only", LedgerWrite(account).Set(6, QStringLiteral("'20240802'")), false},
    };
    for (const Case& c : cases) {
        const int key = Written(*f.hosted, c.write.Statement(), f.token);
        QVERIFY2(key > 0, qPrintable(QLatin1StringView(c.what) + ServerLogLines().join(u' ')));
        // The row's number is part of the condition because earlier cases have left processed rows
        // in the table: one match means this row is marked, none means it is not.
        QCOMPARE(f.StoredRows(QStringLiteral("processed = 1 AND transaction_history_sys = ") +
                              QString::number(key)),
                 c.processed ? 1 : 0);
        const rowset::Recordset rows =
            CallLogged(*f.hosted, History(account, "20240801", "20240802"), f.token).rows;
        // Index 5 is position 6, quotes included. '20240801 09:30' has 16 characters and
        // '20240802' has exactly 10, so more than 10 means that a time of day was written.
        const QDateTime date = c.write.values[5].size() > 10
                                   ? QDateTime(QDate(2024, 8, 1), QTime(9, 30))
                                   : QDateTime(QDate(2024, 8, 2), QTime(0, 0));
        const int row = RowOf(rows, key);
        CompareRow(rows, row, c.write.values, date);
        // A failed check inside CompareRow returns only from there. Without this test the loop
        // would go on, and the report would not say which case failed.
        if (QTest::currentTestFailed())
            QFAIL(c.what);
    }
    // The read answers the columns the history list reads, in the write's order.
    const rowset::Recordset rows =
        CallLogged(*f.hosted, History(account, "20240801", "20240802"), f.token).rows;
    QStringList expected = kColumns;
    // Removes the two nameless positions, 2 and 44, which leaves 47 columns to compare with the
    // answer in order.
    expected.removeAll(QString());
    QCOMPARE(ColumnNames(rows), expected);
}

// Each case must be refused, answer 0, leave the table as it was and log a refusal without any of
// the card values it sent. The end of the test covers the reading side in the same way.
void TransactionHistoryTest::refusedWritesStoreNothingAndLogNoCard()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    // An accepted write comes first. It shows that the unchanged statement is good, and it gives
    // the rewrite cases a real row to aim at.
    const int stored = Written(*f.hosted, LedgerWrite(account).Statement(), f.token);
    QVERIFY(stored > 0);
    // Encrypting a card value does not make it acceptable: the cases below send a full number and
    // a valid expiry in payload form and expect a refusal for both.
    const Encryption cipher(kPassPhrase);
    struct Case {
        const char* what;
        LedgerWrite write;
    };
    const QString fullNumber = QStringLiteral("4111111111111111");
    // Each case starts from the write accepted above and changes only what its name tells, so the
    // refusal can be put down to that change.
    const Case cases[] = {
        {"card number of five digits", LedgerWrite(account).Set(13, QStringLiteral("'12345'"))},
        {"full card number", LedgerWrite(account).Set(13, SqlQuoted(fullNumber))},
        {"card number with blanks", LedgerWrite(account).Set(13, QStringLiteral("'4111 1111'"))},
        {"card number with a letter", LedgerWrite(account).Set(13, QStringLiteral("'12a4'"))},
        {"payload-cipher card number",
         LedgerWrite(account).Set(13, SqlQuoted(cipher.EncryptSQLData(fullNumber)))},
        {"payload-cipher expiry",
         LedgerWrite(account).Set(14, SqlQuoted(cipher.EncryptSQLData(QStringLiteral("1228"))))},
        {"expiry with a slash", LedgerWrite(account).Set(14, QStringLiteral("'12/28'"))},
        {"expiry of nine digits", LedgerWrite(account).Set(14, QStringLiteral("'122028000'"))},
        {"card code at 15", LedgerWrite(account).Set(15, QStringLiteral("'123'"))},
        {"empty card code at 15", LedgerWrite(account).Set(15, QStringLiteral("''"))},
        {"card code at 16", LedgerWrite(account).Set(16, QStringLiteral("'4567'"))},
        {"regional date", LedgerWrite(account).Set(6, QStringLiteral("'8/1/2024 9:30:00 AM'"))},
        {"ISO date", LedgerWrite(account).Set(6, QStringLiteral("'2024-08-01 09:30'"))},
        {"no such day", LedgerWrite(account).Set(6, QStringLiteral("'20240231 09:30'"))},
        {"no such hour", LedgerWrite(account).Set(6, QStringLiteral("'20240801 25:00'"))},
        {"no date", LedgerWrite(account).Set(6, QStringLiteral("NULL"))},
        {"empty date", LedgerWrite(account).Set(6, QStringLiteral("''"))},
        {"customer 0", LedgerWrite(0)},
        {"negative customer", LedgerWrite(-3)},
        {"unknown account", LedgerWrite(account + 1000)},
        {"unknown action", LedgerWrite(account).Set(2, QStringLiteral("2"))},
        {"rewrite of an unknown row", LedgerWrite(account).Set(1, QString::number(stored + 50))},
        {"rewrite moving the row to another account",
         LedgerWrite(f.ferryAccount).Set(1, QString::number(stored))},
    };
    for (const Case& c : cases) {
        const LoggedAnswer answer = CallLogged(*f.hosted, c.write.Statement(), f.token);
        const QString log = ServerLogLines().join(u' ');
        QVERIFY2(answer.refused, c.what);
        QVERIFY2(FirstValue(answer.rows, QStringLiteral("TransactionHistorySys")) ==
                     QStringLiteral("0"),
                 c.what);
        // The one row is the good write from the start. A count of 1 shows that no case added a
        // row; whether a rewrite changed that row is checked after the loop.
        QVERIFY2(f.StoredRows() == 1, c.what);
        // The reason is logged, never a card value.
        QVERIFY2(log.contains(QStringLiteral("refused qv_InsertUpdateTransactionHistory")), c.what);
        // Positions 13 to 16 are the card number, its expiry and the two codes. NULL and '' come
        // out empty and have to be skipped, because any log contains the empty text and the check
        // would fail for no reason.
        for (int position = 13; position <= 16; ++position) {
            const QString card = Unquoted(c.write.values[position - 1]);
            QVERIFY2(card.isEmpty() || !log.contains(card), qPrintable(log));
        }
    }
    // The row still belongs to its first account, so the rewrite that named Ferry's account did
    // not move it.
    QCOMPARE(f.StoredRows(QStringLiteral("customer_account_sys = ") + QString::number(account)), 1);
    // No modification date means that none of the refused rewrites touched the row.
    QCOMPARE(f.StoredRows(QStringLiteral("date_modified IS NULL")), 1);

    // A value the terminal filled in from the account is longer than its box can be typed: a
    // charge already taken is still recorded.
    const LoggedAnswer filled = CallLogged(
        *f.hosted, LedgerWrite(account).Set(24, QStringLiteral("'Maine'")).Statement(), f.token);
    // Maine has five characters where the default write has the two of ME at position 24. The
    // length of a billing value must not cost the record of a payment.
    QVERIFY(!filled.refused);
    QVERIFY(FirstValue(filled.rows, QStringLiteral("TransactionHistorySys")).toInt() > 0);

    // The read refuses what names no account of this server and dates of another form.
    for (const QString& statement :
         {History(0, "20240801", "20240802"), History(account + 1000, "20240801", "20240802"),
          History(-account, "20240801", "20240802"), History(account, "8/1/2024", "8/2/2024"),
          History(account, "20240801 00:00", "20240802"), History(account, "20240801", "")}) {
        const LoggedAnswer answer = CallLogged(*f.hosted, statement, f.token);
        // A read that is refused differs from one that finds nothing: the reversed range in
        // rangeTakesWholeDaysNewestFirst also has no rows, but is not refused.
        QVERIFY2(answer.refused, qPrintable(statement));
        QCOMPARE(answer.rows.RecordCount(), 0);
    }
}

// A Luhn-valid card number in any box of the terminal but the card's own is refused, with
// nothing stored and nothing of it logged; other numbers, and what the gateway answered, stay.
void TransactionHistoryTest::cardNumbersInFreeTextAreRefused()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    // The Luhn sum of these digits is 30: the eight doubled digits give 8 + 14 and the other eight
    // give 8. It divides by 10, so the number is valid, and the blanks check that separators do
    // not hide it.
    const QString number = QStringLiteral("4111 1111 1111 1111");
    // Invoice, description, check number, type, billing and shipping, PO number.
    QList<int> boxes = {9, 10, 12, 17, 42};
    // Adds the nineteen billing and shipping positions to the five above. Position 13 is not among
    // them because the card's own box has its own rule, tested in
    // refusedWritesStoreNothingAndLogNoCard.
    for (int position = 19; position <= 37; ++position)
        boxes << position;
    // One box at a time, so a box that is not screened fails under its own position instead of
    // being covered by another's refusal.
    for (const int position : boxes) {
        const LedgerWrite write = LedgerWrite(account).Set(position, SqlQuoted(number));
        const LoggedAnswer answer = CallLogged(*f.hosted, write.Statement(), f.token);
        QVERIFY2(answer.refused, qPrintable(QString::number(position)));
        QVERIFY(!ServerLogLines().join(u' ').contains(number));
    }
    QCOMPARE(f.StoredRows(), 0);
    // Near misses that must be stored: twelve digits with a Luhn sum of 47, sixteen digits ending
    // in 2 with a sum of 31, and a phone number beside an order number. The last holds a valid
    // number, but as the transaction ID of a gateway reply.
    const LedgerWrite kept[] = {
        LedgerWrite(account).Set(9, QStringLiteral("'123456789012'")),
        LedgerWrite(account).Set(10, QStringLiteral("'Ref 4111111111111112'")),
        LedgerWrite(account).Set(10, QStringLiteral("'Call 555-123-4567, order 98765'")),
        LedgerWrite(account).Processed(QStringLiteral("4111111111111111")),
    };
    for (const LedgerWrite& write : kept) {
        const LoggedAnswer answer = CallLogged(*f.hosted, write.Statement(), f.token);
        QVERIFY2(!answer.refused, qPrintable(ServerLogLines().join(u' ')));
    }
    // One row for each of the four kept writes. The refused ones before them left none.
    QCOMPARE(f.StoredRows(), 4);
}

// A transaction recorded by hand (no response code) carries the operator's Transaction ID and
// the terminal's fixed texts in the gateway's places: a card number in the ID, or any other
// value there, is refused with nothing stored.
void TransactionHistoryTest::recordedByHandCarriesOnlyTheTerminalsValues()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    struct Case {
        const char* what;
        LedgerWrite write;
    };
    // Position 45 stays NULL in all of these, which makes them rows recorded by hand. Most change
    // one gateway place to something other than the terminal's fixed text. The match is exact:
    // 'cc' is refused where 'CC' is accepted, and '' is refused as a result message where NULL is
    // accepted.
    const Case refused[] = {
        {"card number as the ID",
         LedgerWrite(account).Set(4, QStringLiteral("'4111111111111111'"))},
        {"dotted card number as the ID",
         LedgerWrite(account).Set(4, QStringLiteral("'4111.1111.1111.1111'"))},
        {"result message", LedgerWrite(account).Set(7, QStringLiteral("'4111 1111 1111 1111'"))},
        {"empty result message", LedgerWrite(account).Set(7, QStringLiteral("''"))},
        {"authorization code", LedgerWrite(account).Set(8, QStringLiteral("'A1B2C3'"))},
        {"another method", LedgerWrite(account).Set(11, QStringLiteral("'ECHECK'"))},
        {"method in other letters", LedgerWrite(account).Set(11, QStringLiteral("'cc'"))},
        {"address verification", LedgerWrite(account).Set(18, QStringLiteral("'Y'"))},
        {"tax", LedgerWrite(account).Set(38, QStringLiteral("'0.50'"))},
        {"duty", LedgerWrite(account).Set(39, QStringLiteral("'0.25'"))},
        {"freight", LedgerWrite(account).Set(40, QStringLiteral("'1.00'"))},
        {"tax exempt", LedgerWrite(account).Set(41, QStringLiteral("'FALSE'"))},
        {"MD5 hash", LedgerWrite(account).Set(43, QStringLiteral("'4111-1111-1111-1111'"))},
        {"response subcode", LedgerWrite(account).Set(46, QStringLiteral("'1'"))},
        {"response reason code", LedgerWrite(account).Set(47, QStringLiteral("'1'"))},
        {"card code response", LedgerWrite(account).Set(48, QStringLiteral("'M'"))},
        {"cardholder authentication response", LedgerWrite(account).Set(49, QStringLiteral("'2'"))},
    };
    for (const Case& c : refused) {
        const LoggedAnswer answer = CallLogged(*f.hosted, c.write.Statement(), f.token);
        QVERIFY2(answer.refused, c.what);
        QCOMPARE(FirstValue(answer.rows, QStringLiteral("TransactionHistorySys")),
                 QStringLiteral("0"));
        // The last four digits are searched for because the cases write the number plain, dotted,
        // with blanks and with hyphens. The group 1111 stands unbroken in each form, where the
        // whole number would match only one.
        QVERIFY(!ServerLogLines().join(u' ').contains(QStringLiteral("1111")));
    }
    QCOMPARE(f.StoredRows(), 0);
    // A typed ID is free as long as it is no card number, and NULL is accepted in the fixed places
    // besides the terminal's own texts. The cheque shows that 'Check' is the other method allowed.
    const Case kept[] = {
        {"card", LedgerWrite(account)},
        {"typed ID", LedgerWrite(account).Set(4, QStringLiteral("'2149186775'"))},
        {"cheque", LedgerWrite(account)
                       .Set(11, QStringLiteral("'Check'"))
                       .Set(12, QStringLiteral("'1001'"))
                       .Set(13, QStringLiteral("''"))
                       .Set(14, QStringLiteral("''"))
                       .Set(17, QStringLiteral("''"))},
        {"NULL in the fixed places", LedgerWrite(account)
                                         .Set(4, QStringLiteral("NULL"))
                                         .Set(11, QStringLiteral("NULL"))
                                         .Set(18, QStringLiteral("NULL"))},
        // The gateway's answer is kept as it came: its values are not the terminal's.
        {"processed", LedgerWrite(account).Processed(QStringLiteral("4111111111111111"))},
    };
    for (const Case& c : kept) {
        const LoggedAnswer answer = CallLogged(*f.hosted, c.write.Statement(), f.token);
        QVERIFY2(!answer.refused, c.what);
    }
    QCOMPARE(f.StoredRows(), 5);
    // Only the last case carries a response code, so only its row is marked as processed.
    QCOMPARE(f.StoredRows(QStringLiteral("processed = 1")), 1);
}

// Sends the same statements as several callers who must all be refused, then checks that the one
// stored row is as it was.
void TransactionHistoryTest::onlyTheVendorsProviderAdministratorInAHostedInstallation()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    // Written by the provider on the hosted dispatcher, the combination that is allowed. It proves
    // the statement good, so the refusals below come from the caller, and it is the target of
    // their rewrite and delete.
    const int stored = Written(*f.hosted, LedgerWrite(account).Statement(), f.token);
    QVERIFY(stored > 0);
    QCOMPARE(
        CallLogged(*f.hosted, History(account, "20240801", "20240801"), f.token).rows.RecordCount(),
        1);
    // The dispatcher is a plain pointer because the fixture owns it and outlives this table.
    struct Caller {
        const char* what;
        TestDispatcher* calls;
        QString user;
    };
    // Each caller misses at least one condition: the clerk and vendoradmin lack the master right,
    // ferrymaster is outside the vendor, and the provider has both but calls an intranet
    // installation.
    const Caller callers[] = {
        {"hosted, a plain vendor user", f.hosted.get(), QStringLiteral("clerk")},
        {"hosted, a vendor administrator", f.hosted.get(), QStringLiteral("vendoradmin")},
        {"hosted, a customer's master administrator", f.hosted.get(),
         QStringLiteral("ferrymaster")},
        {"intranet, the provider administrator", f.intranet.get(), QStringLiteral("provider")},
        {"intranet, a customer's master administrator", f.intranet.get(),
         QStringLiteral("ferrymaster")},
    };
    // The amount differs from the stored 10.00, so a rewrite that got through would show in the
    // last check of this test.
    const QString rewrite = LedgerWrite(account)
                                .Set(1, QString::number(stored))
                                .Set(5, QStringLiteral("'999.00'"))
                                .Statement();
    for (const Caller& caller : callers) {
        // The token comes from the dispatcher that is then called. The check for an empty one
        // matters because a failed sign-in would also lead to refusals, and the test would pass
        // for the wrong reason.
        const QString token = f.Token(*caller.calls, caller.user);
        QVERIFY2(!token.isEmpty(), caller.what);
        // A new row, a rewrite and a delete, as all three go through the same procedure.
        for (const QString& statement :
             {LedgerWrite(account).Statement(), rewrite,
              QStringLiteral("EXEC qv_InsertUpdateTransactionHistory %1, 1").arg(stored)}) {
            const LoggedAnswer answer = CallLogged(*caller.calls, statement, token);
            QVERIFY2(answer.refused, caller.what);
            QCOMPARE(FirstValue(answer.rows, QStringLiteral("TransactionHistorySys")),
                     QStringLiteral("0"));
        }
        const LoggedAnswer read =
            CallLogged(*caller.calls, History(account, "20240801", "20240801"), token);
        QVERIFY2(read.refused, caller.what);
        QCOMPARE(read.rows.RecordCount(), 0);
    }
    QCOMPARE(f.StoredRows(), 1);
    // One row that is still visible and still has its first amount: neither the rewrite nor the
    // delete took effect.
    QCOMPARE(f.StoredRows(QStringLiteral("current_value = 1 AND amount = '10.00'")), 1);
}

// Edits a processed row and a row recorded by hand in the same way. The first must keep the
// gateway's values and its date, the second must take everything.
void TransactionHistoryTest::rewriteKeepsWhatTheGatewayAnswered()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    // Kept whole, because its literals are the expected values for the gateway's columns after the
    // edit.
    const LedgerWrite charge = LedgerWrite(account).Processed(QStringLiteral("2149186775"));
    const LedgerWrite recorded = LedgerWrite(account);
    const int processedKey = Written(*f.hosted, charge.Statement(), f.token);
    const int recordedKey = Written(*f.hosted, recorded.Statement(), f.token);
    QVERIFY(processedKey > 0 && recordedKey > 0);

    // The terminal's edit: record only, the current date, every box changed. A crafted one of
    // the processed row also sends gateway values.
    const auto edit = [&](int key) {
        // Starts from the default write, not from the stored row, so the places not set here carry
        // the terminal's values again. The NULL at 28 checks that a rewrite can also clear a
        // value, here the billing fax.
        LedgerWrite write(account);
        write.Set(1, QString::number(key))
            .Set(4, QStringLiteral("'999'"))
            .Set(5, QStringLiteral("'12.50'"))
            .Set(6, QStringLiteral("'20240805 16:45'"))
            .Set(10, QStringLiteral("'Corrected'"))
            .Set(13, QStringLiteral("'9876'"))
            .Set(14, QStringLiteral("'0129'"))
            .Set(19, QStringLiteral("'Bethany'"))
            .Set(28, QStringLiteral("NULL"));
        return write;
    };
    // The lambda gives a fresh write each time, so the extra gateway values go only into this one.
    // They are not refused but ignored, as the comparison below expects.
    const LedgerWrite processedEdit = edit(processedKey)
                                          .Set(7, QStringLiteral("'Forged'"))
                                          .Set(38, QStringLiteral("'9.99'"))
                                          .Set(45, QStringLiteral("'3'"));
    const LedgerWrite recordedEdit = edit(recordedKey);
    // A rewrite answers the number of the row it changed. A different number would mean that it
    // had added a row.
    QCOMPARE(Written(*f.hosted, processedEdit.Statement(), f.token), processedKey);
    QCOMPARE(Written(*f.hosted, recordedEdit.Statement(), f.token), recordedKey);

    // The range runs to 5 August because the recorded row moves there with its new date, while the
    // processed one stays on 1 August.
    const rowset::Recordset rows =
        CallLogged(*f.hosted, History(account, "20240801", "20240805"), f.token).rows;
    QCOMPARE(rows.RecordCount(), 2);
    // The processed row: the gateway's columns and the date as first written, the rest edited.
    QStringList expected = processedEdit.values;
    // Puts the first write's values back over the edited ones: position 4 is expected as
    // 2149186775 and not 999, position 38 as 0.50 and not 9.99, while the description at 10 stays
    // Corrected. The date is not in this list and is passed to CompareRow separately.
    for (int position : kGatewayPositions)
        expected[position - 1] = charge.values[position - 1];
    CompareRow(rows, RowOf(rows, processedKey), expected,
               QDateTime(QDate(2024, 8, 1), QTime(9, 30)));
    // The recorded row takes every value, the date included.
    CompareRow(rows, RowOf(rows, recordedKey), recordedEdit.values,
               QDateTime(QDate(2024, 8, 5), QTime(16, 45)));
    // Newest first: the rewritten recorded row now comes before the processed one.
    QCOMPARE(ColumnValues(rows, QStringLiteral("TransactionHistorySys")),
             (QStringList{QString::number(recordedKey), QString::number(processedKey)}));
    // Who changed them, and the processed mark stays as first written.
    QCOMPARE(f.StoredRows(QStringLiteral("modified_by_user_sys = ") +
                          QString::number(f.provider.userSys) +
                          QStringLiteral(" AND date_modified IS NOT NULL")),
             2);
    // The processed row did not lose its mark although the edit sent another response code, and
    // the recorded row did not gain one.
    QCOMPARE(f.StoredRows(QStringLiteral("processed = 1")), 1);
}

// A row recorded by hand stays one: a rewrite is screened as a hand row whatever response code
// it sends; a new row whose response code is not the gateway's is recorded unless a gateway
// value holds a card number.
void TransactionHistoryTest::theStoredRowDecidesARewritesScreen()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    // A hand row with a typed ID, so the check after the refusals can tell by the ID that the row
    // was not rewritten.
    const LedgerWrite recorded = LedgerWrite(account).Set(4, QStringLiteral("'2149186775'"));
    const int key = Written(*f.hosted, recorded.Statement(), f.token);
    QVERIFY(key > 0);
    const QString card = QStringLiteral("'4111 1111 1111 1111'");
    struct Case {
        const char* what;
        LedgerWrite write;
    };
    // The base for the rewrite cases. It is const, and each case copies it before calling Set,
    // because Set changes the object it is called on.
    const LedgerWrite rewrite = LedgerWrite(account).Set(1, QString::number(key));
    // An empty response code is not the NULL of a hand row. On a rewrite it is refused by itself,
    // because the stored row was recorded by hand; on a new row it is refused only along with a
    // card number, as the write after this table shows.
    const Case refused[] = {
        {"rewrite, '' code, card as the ID",
         LedgerWrite(rewrite).Set(45, QStringLiteral("''")).Set(4, card)},
        {"rewrite, '' code, card as the result",
         LedgerWrite(rewrite).Set(45, QStringLiteral("''")).Set(7, card)},
        {"rewrite, '' code, card as the hash",
         LedgerWrite(rewrite).Set(45, QStringLiteral("''")).Set(43, card)},
        {"rewrite, '' code alone", LedgerWrite(rewrite).Set(45, QStringLiteral("''"))},
        {"rewrite, an approval's code and values",
         LedgerWrite(rewrite).Processed(QStringLiteral("2149186776"))},
        {"new, '' code, card as the ID",
         LedgerWrite(account).Set(45, QStringLiteral("''")).Set(4, card)},
        {"new, '' code, card as the result",
         LedgerWrite(account).Set(45, QStringLiteral("''")).Set(7, card)},
        {"new, other code, card as the hash",
         LedgerWrite(account).Set(45, QStringLiteral("'X'")).Set(43, card)},
    };
    for (const Case& c : refused) {
        const LoggedAnswer answer = CallLogged(*f.hosted, c.write.Statement(), f.token);
        QVERIFY2(answer.refused, c.what);
        QCOMPARE(FirstValue(answer.rows, QStringLiteral("TransactionHistorySys")),
                 QStringLiteral("0"));
    }
    QCOMPARE(f.StoredRows(), 1);
    // The row holds its first ID and still has NULL in the gateway's places, so not even the
    // complete approval turned it into a processed row.
    QCOMPARE(f.StoredRows(QStringLiteral("transaction_id = '2149186775' AND result_message IS "
                                         "NULL AND md5_hash IS NULL AND response_code IS NULL")),
             1);

    // A reply not of the gateway's form, without a card number: recorded, as processed.
    const int unknown = Written(*f.hosted,
                                LedgerWrite(account)
                                    .Set(4, QStringLiteral("'2149186777'"))
                                    .Set(7, QStringLiteral("'(TESTMODE) Declined'"))
                                    .Set(43, QStringLiteral("''"))
                                    .Set(45, QStringLiteral("''"))
                                    .Statement(),
                                f.token);
    QVERIFY(unknown > 0);
    // The table now has two rows and this one is marked: for a new row, any response code but
    // NULL, even an empty one, counts as processed.
    QCOMPARE(f.StoredRows(QStringLiteral("processed = 1")), 1);
}

// A delete only marks the row. The test follows it through the read, the table, repeated attempts
// and the deletion of the whole account.
void TransactionHistoryTest::deleteHidesTheRowOnce()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    const int account = f.bakeryAccount;
    const int kept = Written(*f.hosted, LedgerWrite(account).Statement(), f.token);
    // Two equal rows, so only their numbers tell them apart and the delete has to pick the right
    // one.
    const int doomed = Written(*f.hosted, LedgerWrite(account).Statement(), f.token);
    QVERIFY(kept > 0 && doomed > kept);
    // A template whose place is filled anew for each call. The 1 after the row's number is the
    // delete action, at the position where a full write has 0.
    const QString remove = QStringLiteral("EXEC qv_InsertUpdateTransactionHistory %1, 1");

    // The two-value form, and nothing more, answers the row's number.
    QCOMPARE(Written(*f.hosted, remove.arg(doomed), f.token), doomed);
    // The deleted row no longer shows in the read, although its day lies in the range.
    QCOMPARE(
        ColumnValues(CallLogged(*f.hosted, History(account, "20240801", "20240801"), f.token).rows,
                     QStringLiteral("TransactionHistorySys")),
        QStringList{QString::number(kept)});
    // Kept hidden, with who deleted it and when.
    QCOMPARE(f.StoredRows(QStringLiteral("current_value = 0 AND date_deleted IS NOT NULL AND "
                                         "deleted_by_user_sys = ") +
                          QString::number(f.provider.userSys)),
             1);
    // StoredRows looks into the table itself, so the hidden row is still counted.
    QCOMPARE(f.StoredRows(), 2);

    // A second delete, a rewrite of the hidden row and a delete of no row answer 0.
    for (const QString& statement :
         {remove.arg(doomed), LedgerWrite(account).Set(1, QString::number(doomed)).Statement(),
          remove.arg(0), remove.arg(doomed + 10)}) {
        const LoggedAnswer answer = CallLogged(*f.hosted, statement, f.token);
        QVERIFY2(answer.refused, qPrintable(statement));
        QCOMPARE(FirstValue(answer.rows, QStringLiteral("TransactionHistorySys")),
                 QStringLiteral("0"));
    }
    // The refused rewrite did not bring the hidden row back, and the kept row is still visible.
    QCOMPARE(f.StoredRows(QStringLiteral("current_value = 1")), 1);

    // Deleting the account keeps its ledger; the account is then no longer served.
    QCOMPARE(
        FirstValue(CallLogged(*f.hosted,
                              QStringLiteral("EXEC qv_EnableDisableDeleteAccount %1, '%2', 0, 0, 1")
                                  .arg(account)
                                  .arg(f.bakery),
                              f.token)
                       .rows,
                   QStringLiteral("Result")),
        QStringLiteral("1"));
    // Both rows remain, the hidden one included, after their account was deleted.
    QCOMPARE(f.StoredRows(QStringLiteral("customer_account_sys = ") + QString::number(account)), 2);
    // The read is refused, as for an unknown account, instead of answering the rows that are still
    // stored.
    QVERIFY(CallLogged(*f.hosted, History(account, "20240801", "20240801"), f.token).refused);
}

// Places rows on both sides of the range's edges and checks which ones come back and in what
// order.
void TransactionHistoryTest::rangeTakesWholeDaysNewestFirst()
{
    QV_FETCH_BACKEND(db);
    Fixture f(db);
    // Gives the key as text, to compare directly with the values of the read. A failed write would
    // give 0 and fail the comparison.
    const auto at = [&](int account, const char* date) {
        const int key = Written(
            *f.hosted,
            LedgerWrite(account).Set(6, SqlQuoted(QString::fromLatin1(date))).Statement(), f.token);
        return QString::number(key);
    };
    // One minute before the range of 1 to 3 August starts. Together with the row at 00:00 on the
    // 4th it shows that the range ends exactly at the days' edges.
    const QString dayBefore = at(f.bakeryAccount, "20240731 23:59");
    const QString fromMidnight = at(f.bakeryAccount, "20240801 00:00");
    const QString midRange = at(f.bakeryAccount, "20240802 12:00");
    // The same account and time as midRange but written later, which tests the order between equal
    // times.
    const QString sameTime = at(f.bakeryAccount, "20240802 12:00");
    const QString toEvening = at(f.bakeryAccount, "20240803 23:59");
    const QString dayAfter = at(f.bakeryAccount, "20240804 00:00");
    // Another account's row inside the range. Its key is not kept, as it only has to stay out of
    // Bakery's lists.
    at(f.ferryAccount, "20240802 12:00");
    const auto keys = [&](int account, const char* from, const char* to) {
        return ColumnValues(CallLogged(*f.hosted, History(account, from, to), f.token).rows,
                            QStringLiteral("TransactionHistorySys"));
    };
    // Newest first; of one time the later row first.
    QCOMPARE(keys(f.bakeryAccount, "20240801", "20240803"),
             (QStringList{toEvening, sameTime, midRange, fromMidnight}));
    // With the same day at both ends the whole day counts, so the row at 23:59 is found. A To date
    // taken as midnight would miss it.
    QCOMPARE(keys(f.bakeryAccount, "20240731", "20240731"), QStringList{dayBefore});
    QCOMPARE(keys(f.bakeryAccount, "20240804", "20240810"), QStringList{dayAfter});
    // A From day after the To day selects nothing, without a refusal.
    const LoggedAnswer reversed =
        CallLogged(*f.hosted, History(f.bakeryAccount, "20240803", "20240801"), f.token);
    QVERIFY(!reversed.refused);
    QCOMPARE(reversed.rows.RecordCount(), 0);
}

// Uses the demo's own organisations and users instead of Fixture, and checks that the seeded
// ledger can be read by the demo's provider administrator.
void TransactionHistoryTest::hostedDemoHasLedgerRows()
{
    QV_FETCH_BACKEND(db);
    // A fixed moment is passed to both seeding calls, so the dates of the demo rows, and the range
    // that finds them, do not depend on the day the test runs.
    const QDateTime now(QDate(2024, 8, 20), QTime(14, 10), QTimeZone::utc());
    QVERIFY(
        EnsureDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now).created);
    const HostedDemoResult demo =
        EnsureHostedDemoData(db.Db(), db.database().dialect(), QStringLiteral("demo-pw"), now);
    QVERIFY(demo.created);
    ProcedureSettings settings;
    settings.intranet = false;
    // The vendor comes from the seeding's answer. The ledger is served only to that organisation's
    // provider administrator, so another value would have the read refused.
    settings.vendorOrganizationSys = demo.vendorOrganizationSys;
    TestDispatcher calls(db, settings);
    const QString token = calls.SignIn(demo.providerUserName, QStringLiteral("demo-pw"));
    // The read needs the account's number, which is looked up by name. If the name were missing
    // this would be 0, and the read would be refused.
    const int bakery = Sql(db.Db(), QStringLiteral("SELECT customer_account_sys FROM "
                                                   "customer_accounts WHERE organization_name = "
                                                   "'Harbour Bakery'"))
                           .Scalar()
                           .toInt();
    // The history's first range: a month back to tomorrow.
    const rowset::Recordset rows =
        CallLogged(calls, History(bakery, "20240720", "20240821"), token).rows;
    // Fixes both the number of rows, five, and their order, so the cells picked from rows 0 to 2
    // below exist. The third type is empty because that row is the cheque.
    QCOMPARE(ColumnValues(rows, QStringLiteral("Type")),
             (QStringList{QStringLiteral("AUTH_CAPTURE"), QStringLiteral("AUTH_CAPTURE"), QString(),
                          QStringLiteral("REFUND"), QStringLiteral("AUTH_CAPTURE")}));
    QCOMPARE(ColumnValues(rows, QStringLiteral("Method")),
             (QStringList{QStringLiteral("CC"), QStringLiteral("CC"), QStringLiteral("Check"),
                          QStringLiteral("CC"), QStringLiteral("CC")}));
    // Today's charge went through the gateway; the one recorded by hand did not.
    QCOMPARE(Cell(rows, 0, QStringLiteral("TransactionDate")).toDateTime().date(), now.date());
    // FirstValue takes the first row, which is the newest and so the charge of the current day.
    QVERIFY(!FirstValue(rows, QStringLiteral("TransactionID")).isEmpty());
    QCOMPARE(FirstValue(rows, QStringLiteral("ResponseCode")), QStringLiteral("1"));
    QCOMPARE(Cell(rows, 1, QStringLiteral("TransactionID")).toString(), QString());
    // Tested for NULL rather than for an empty text, because only NULL stands for a row recorded
    // by hand.
    QVERIFY(Cell(rows, 1, QStringLiteral("ResponseCode")).isNull());
    // At most the last four digits may be in the ledger. The cheque without a card number passes
    // as well.
    for (const QString& card : ColumnValues(rows, QStringLiteral("CreditCardNumber")))
        QVERIFY(card.size() <= 4);
    QCOMPARE(Cell(rows, 2, QStringLiteral("CheckNumber")).toString(), QStringLiteral("1042"));
}

// Provides main with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TransactionHistoryTest)
#include "test_transaction_history.moc"
