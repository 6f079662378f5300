// The transaction ledger's statements and rows: the 49-value write, the delete and the history
// request, the history row and its masking, the actions offered per row, the refund limit and
// the starting date range.

#include "CardNumbers.h"
#include "HistoryAnswer.h"
#include "Recordset.h"
#include "TransactionRows.h"
#include "TransactionStatements.h"

#include <QTest>

using accounts::TransactionValues;
// Position (from 1) -> value.
using Positions = QMap<int, QString>;

namespace
{

// Values() cuts exactly this many characters off a statement before splitting it, so the trailing
// blank belongs here: without it the first value would read " 0" instead of "0".
const QString kWrite = QStringLiteral("EXEC qv_InsertUpdateTransactionHistory ");

// Builds a card transaction that is recorded without a gateway reply. processed, check, the
// history number and the transaction ID keep their defaults. Tests change their own copy, so a
// value altered here also has to change in the full statements and in the positions
// writeVariants_data() expects.
TransactionValues Typed()
{
    TransactionValues t;
    t.customerSys = 57;
    t.type = QStringLiteral("AUTH_CAPTURE");
    // Written as '20261216 09:05': no separators in the date, a two-digit hour and no seconds.
    t.recorded = QDateTime(QDate(2026, 12, 16), QTime(9, 5));
    t.amount = QStringLiteral("10.00");
    t.invoiceNumber = QStringLiteral("INV-1");
    t.description = QStringLiteral("Licence");
    t.cardNumber = QStringLiteral("4007000000027");
    t.cardExpiration = QStringLiteral("1229");
    // From here to the country one text serves both addresses, which is why kBlocks repeats these
    // eight texts after the billing values.
    t.billingFirstName = t.shippingFirstName = QStringLiteral("Ada");
    t.billingLastName = t.shippingLastName = QStringLiteral("Byron");
    t.billingCompany = t.shippingCompany = QStringLiteral("Analytical Ltd");
    t.billingAddress = t.shippingAddress = QStringLiteral("12 Engine Row");
    t.billingCity = t.shippingCity = QStringLiteral("London");
    t.billingState = t.shippingState = QStringLiteral("LN");
    t.billingZip = t.shippingZip = QStringLiteral("N1 9GU");
    t.billingCountry = t.shippingCountry = QStringLiteral("UK");
    t.billingPhone = QStringLiteral("(555) 123-4567");
    t.billingEmail = QStringLiteral("ada@example.com");
    t.poNumber = QStringLiteral("PO-7");
    return t;
}

// A gateway reply of 40 elements as the gateway's delimited answer lays them out.
QStringList Reply()
{
    // Elements count from 0, so reply[6] is the seventh. Those not assigned stay null strings:
    // element 33 is one, and position 39 of the write is NULL between the '0.50' of element 32 and
    // the '2.00' of element 34.
    QStringList reply(40);
    reply[0] = "1";
    reply[1] = "1";
    reply[2] = "1";
    reply[3] = "This transaction has been approved.";
    reply[4] = "A1B2C3";
    reply[5] = "Y";
    reply[6] = "2000000001";
    reply[10] = "CC";
    reply[32] = "0.50";
    reply[34] = "2.00";
    reply[35] = "FALSE";
    reply[37] = "0123ABC";
    reply[38] = "M";
    return reply;
}

// The 49 values of a write (none of the fixtures holds ", ").
QStringList Values(const QString& statement)
{
    // The split takes no notice of quotes: a text such as "Smith, Jr." would count as two values
    // and move the later positions by one.
    return statement.mid(kWrite.size()).split(QStringLiteral(", "));
}

// Positions 19 to 37 of a write: eleven billing values, then eight shipping values. The empty text
// between phone and e-mail is the billing value that Typed() leaves unset. The closing ", " lets a
// test append position 38 directly.
const QString kBlocks =
    "'Ada', 'Byron', 'Analytical Ltd', '12 Engine Row', 'London', 'LN', 'N1 9GU', 'UK', "
    "'(555) 123-4567', '', 'ada@example.com', 'Ada', 'Byron', 'Analytical Ltd', "
    "'12 Engine Row', 'London', 'LN', 'N1 9GU', 'UK', ";

} // namespace

// The tests compare returned texts, lists and flags, and share no state but the default locale. A
// method ending in _data fills a table, and Qt Test runs the method of the same name once for each
// of its rows.
class tst_TransactionRules : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the first test. With the default locale fixed, code that formats or reads
    // through QLocale() gives the same result on a machine set to another language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Without a reply the values a reply would supply are NULL, with three exceptions: the
    // transaction ID at position 4 is '', the method at 11 is 'CC', and position 18 says 'Not
    // Verified'.
    void writeOfARecordedCardTransaction()
    {
        QCOMPARE(accounts::TransactionWriteStatement(Typed()),
                 kWrite +
                     "0, 0, 57, '', '10.00', '20261216 09:05', NULL, NULL, 'INV-1', "
                     "'Licence', 'CC', NULL, '0027', '1229', NULL, NULL, 'AUTH_CAPTURE', "
                     "'Not Verified', " +
                     kBlocks +
                     "NULL, NULL, NULL, NULL, 'PO-7', NULL, 1, NULL, NULL, NULL, NULL, NULL");
    }

    // With processed set, reply elements fill their positions: 6 goes to 4, 3 to 7, 4 to 8, 5 to
    // 18, 32 to 38, 34 to 40, 35 to 41, 37 to 43 and 38 to 48. The amount, invoice, card and
    // address values still come from the typed transaction.
    void writeOfAProcessedTransaction()
    {
        TransactionValues t = Typed();
        t.processed = true;
        t.reply = Reply();
        // The reply's ID wins over this one: position 4 is expected to hold '2000000001'.
        t.transactionId = QStringLiteral("typed, not stored");
        t.transactionHistorySys = 9001;
        QCOMPARE(accounts::TransactionWriteStatement(t),
                 kWrite +
                     "9001, 0, 57, '2000000001', '10.00', '20261216 09:05', "
                     "'This transaction has been approved.', 'A1B2C3', 'INV-1', 'Licence', "
                     "'CC', NULL, '0027', '1229', NULL, NULL, 'AUTH_CAPTURE', 'Y', " +
                     kBlocks +
                     "'0.50', NULL, '2.00', 'FALSE', 'PO-7', '0123ABC', 1, '1', '1', '1', 'M', "
                     "NULL");
    }

    // Each row names a change that writeVariants() makes to Typed() and lists just the positions
    // that matter for it, counted from 1.
    void writeVariants_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<Positions>("expected");

        // The cheque number goes to position 12, while the cleared card number, expiration and
        // type are written as '' and not as NULL.
        QTest::newRow("cheque") << "cheque" << Positions{{11, "'Check'"},
                                                         {12, "'1042'"},
                                                         {13, "''"},
                                                         {14, "''"},
                                                         {15, "NULL"},
                                                         {17, "''"},
                                                         {18, "'Not Verified'"}};
        // The type CREDIT is stored under the name REFUND, the spelling that actionsOffered_data()
        // uses for such a row.
        QTest::newRow("refund stored as REFUND")
            << "refund" << Positions{{4, "'2000000001'"}, {17, "'REFUND'"}};
        // The reply ends after element 6, so the ID is still there. What is missing is not treated
        // alike: positions 38 to 40, 48 and 49 become NULL, but 11, 41 and 43 become ''. The '' at
        // 11 also shows that a processed write takes its method from the reply.
        QTest::newRow("reply without its later elements")
            << "short reply"
            << Positions{{4, "'2000000001'"}, {11, "''"},   {38, "NULL"}, {39, "NULL"},
                         {40, "NULL"},        {41, "''"},   {43, "''"},   {45, "'1'"},
                         {47, "'1'"},         {48, "NULL"}, {49, "NULL"}};
        QTest::newRow("blank invoice, description and PO")
            << "blank" << Positions{{9, "NULL"}, {10, "NULL"}, {42, "NULL"}};
        // Two blanks give '' where an empty text gives NULL, so the choice of NULL depends on the
        // text before it is trimmed.
        QTest::newRow("blanks alone in invoice, description and PO")
            << "blanks" << Positions{{9, "''"}, {10, "''"}, {42, "''"}};
        // The blanks and the hyphen in "4111 1111-1111 1111" are not counted as digits. The
        // expiration is kept whole, with its leading zero, because it is text.
        QTest::newRow("only the last four digits of the card")
            << "card" << Positions{{13, "'1111'"}, {14, "'0430'"}};
        // Position 1 names the row to rewrite, and position 2 stays 0; a delete sends 1 there.
        QTest::newRow("a rewrite of a row")
            << "rewrite" << Positions{{1, "812"}, {2, "0"}, {3, "57"}, {44, "1"}};
    }

    void writeVariants()
    {
        QFETCH(QString, variant);
        // The alias is needed here: written out, the comma in QMap<int, QString> would split the
        // macro's arguments.
        QFETCH(Positions, expected);
        TransactionValues t = Typed();
        if (variant == "cheque") {
            t.check = true;
            t.type.clear();
            t.checkNumber = "1042";
            t.cardNumber.clear();
            t.cardExpiration.clear();
        } else if (variant == "refund") {
            t.processed = true;
            t.reply = Reply();
            t.type = "CREDIT";
        } else if (variant == "short reply") {
            t.processed = true;
            t.reply = Reply().mid(0, 7);
        } else if (variant == "blank") {
            t.invoiceNumber.clear();
            t.description.clear();
            t.poNumber.clear();
        } else if (variant == "blanks") {
            t.invoiceNumber = t.description = t.poNumber = "  ";
        } else if (variant == "card") {
            t.cardNumber = "4111 1111-1111 1111";
            t.cardExpiration = "0430";
        } else if (variant == "rewrite") {
            t.transactionHistorySys = 812;
        }
        const QStringList values = Values(accounts::TransactionWriteStatement(t));
        // Checked before the loop because QCOMPARE leaves the method on failure: with 49 values
        // present, values[it.key() - 1] is in range for keys 1 to 49.
        QCOMPARE(values.size(), 49);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(
                values[it.key() - 1] == it.value(),
                qPrintable(QString("position %1: %2").arg(it.key()).arg(values[it.key() - 1])));
        // No card value but its last four digits, and never a card code.
        QVERIFY(!accounts::TransactionWriteStatement(t).contains("4007000000027"));
    }

    // An apostrophe ends a text in SQL, so an inner one has to be doubled; otherwise the rest of
    // the name would be read as part of the statement.
    void apostrophesAreDoubled()
    {
        TransactionValues t = Typed();
        t.billingLastName = "O'Hara";
        t.description = "Bob's licence";
        const QString statement = accounts::TransactionWriteStatement(t);
        QVERIFY(statement.contains("'O''Hara'"));
        QVERIFY(statement.contains("'Bob''s licence'"));
    }

    // A delete calls the write's procedure with two values, the row and a 1. The history request
    // passes -3 on unchanged and writes its dates as yyyyMMdd. These two dates are also the
    // starting range for 16 December 2026: a month back and tomorrow.
    void deleteAndHistoryStatements()
    {
        QCOMPARE(accounts::TransactionDeleteStatement(812),
                 QStringLiteral("EXEC qv_InsertUpdateTransactionHistory 812, 1"));
        QCOMPARE(
            accounts::TransactionHistoryStatement(-3, QDate(2026, 11, 16), QDate(2026, 12, 17)),
            QStringLiteral("EXEC qv_GetTransactionHistory -3, '20261116', '20261217'"));
    }

    // The mask is twelve asterisks whatever the length of the number: the 13 digits of
    // 4007000000027 and a stored "1234" both give sixteen characters. So a row that holds just the
    // last four digits can be masked again. Without a digit both results are empty, with no
    // asterisks.
    void cardMask_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("lastFour");
        QTest::addColumn<QString>("masked");
        QTest::newRow("stored last four") << "1234"
                                          << "1234"
                                          << "************1234";
        QTest::newRow("full number") << "4007000000027"
                                     << "0027"
                                     << "************0027";
        QTest::newRow("with separators") << "4111-1111 1111-1111"
                                         << "1111"
                                         << "************1111";
        QTest::newRow("none") << ""
                              << ""
                              << "";
        QTest::newRow("no digit") << "xx"
                                  << ""
                                  << "";
    }

    void cardMask()
    {
        QFETCH(QString, number);
        QFETCH(QString, lastFour);
        QFETCH(QString, masked);
        QCOMPARE(accounts::LastFourDigits(number), lastFour);
        QCOMPARE(accounts::MaskedCard(number), masked);
    }

    // ReadHistoryRow() yields 47 texts in two lists: fields holds the values and cells what is
    // shown. They differ at index 11, where the cell masks the card number.
    void historyRow()
    {
        const rowset::Recordset rs = HistoryAnswer(
            {{{"TransactionHistorySys", 812},
              {"TarquelCustomerSys", 57},
              {"TransactionID", "2000000001"},
              {"Amount", "10.00"},
              {"TransactionDate", "2026-08-22 15:04:05"},
              {"ResultMessage", "Approved"},
              {"Method", "CC"},
              {"CreditCardNumber", "0027"},
              {"CreditCardExpiration", "1229"},
              {"CreditCardVerificationNumber", "913"},
              {"Type", "AUTH_CAPTURE"},
              {"BillingCompany", "Acme | Sons"},
              {"BillingPhone", "(555) 123-4567"},
              {"BillingFax", "5551234"},
              {"ShippingCountry", "UK"}},
             {{"TransactionHistorySys", 813}, {"TransactionDate", "20261201 09:00"}}});
        const accounts::HistoryRow row = accounts::ReadHistoryRow(rs);
        QCOMPARE(row.transactionHistorySys, 812);
        QCOMPARE(row.fields.size(), 47);
        QCOMPARE(row.cells.size(), 47);
        // Joining 47 texts adds 46 bars, and "Acme | Sons" in fields 2 and 19 brings two more. The
        // bar in a name must therefore come through unchanged, and callers cannot split a joined
        // row at bars.
        QCOMPARE(row.fields.join('|').count('|'), 46 + 2); // the company's "|", twice
        QCOMPARE(row.fields[2], QStringLiteral("Acme | Sons"));
        QCOMPARE(row.fields[19], QStringLiteral("Acme | Sons"));
        QCOMPARE(row.fields[4], QStringLiteral("8/22/2026 3:04:05 PM"));
        QCOMPARE(row.fields[11], QStringLiteral("0027"));
        QCOMPARE(row.cells[11], QStringLiteral("************0027"));
        QCOMPARE(row.fields[12], QStringLiteral("1229"));
        // The record holds 913 as its verification number, and this field must stay empty all the
        // same.
        QCOMPARE(row.fields[13], QString());
        // Phone numbers are regrouped from their digits: ten become 3-3-4 and seven become 3-4.
        QCOMPARE(row.fields[25], QStringLiteral("555-123-4567"));
        QCOMPARE(row.fields[26], QStringLiteral("555-1234"));
        QCOMPARE(row.fields[35], QStringLiteral("UK"));
        // Apart from the card number the shown cells are the row's fields.
        QStringList cells = row.cells;
        cells[11] = row.fields[11];
        QCOMPARE(cells, row.fields);

        rowset::Recordset next = rs;
        // ReadHistoryRow() reads the record the set stands on. The second one has no more than a
        // number and a date, so the remaining columns have to come out as empty texts.
        next.MoveNext();
        const accounts::HistoryRow empty = accounts::ReadHistoryRow(next);
        QCOMPARE(empty.fields.join('|').count('|'), 46);
        QCOMPARE(empty.fields[4], QStringLiteral("12/1/2026 9:00:00 AM"));
        // Joined with nothing between them, the 47 texts equal the date alone. The other 46 are
        // thus empty, and the row number 813 is not one of the fields.
        QCOMPARE(empty.fields.join(QString()), empty.fields[4]);
    }

    // A row needs both values: a null date, a text that is no date and a null number each make
    // ReadHistoryRow() throw instead of returning a partly filled row.
    void historyRowWithoutDateOrNumberIsRefused_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("date");
        QTest::newRow("no date") << QVariant(5) << QVariant();
        QTest::newRow("no date text") << QVariant(5) << QVariant("soon");
        QTest::newRow("no number") << QVariant() << QVariant("20261201 09:00");
    }

    void historyRowWithoutDateOrNumberIsRefused()
    {
        QFETCH(QVariant, number);
        QFETCH(QVariant, date);
        const rowset::Recordset rs =
            HistoryAnswer({{{"TransactionHistorySys", number}, {"TransactionDate", date}}});
        QVERIFY_THROWS_EXCEPTION(std::exception, accounts::ReadHistoryRow(rs));
    }

    // Both actions need a transaction ID. Refund goes by an exact match with AUTH_CAPTURE, so
    // "auth_capture" gets none. Void goes by exclusion: PRIOR_AUTH_CAPTURE and VOID are refused,
    // while an empty or unknown type is offered it. Two IDs and eight types make 16 rows.
    void actionsOffered_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("refund");
        QTest::addColumn<bool>("voidable");
        for (const char* id : {"", "2000000001"}) {
            // Reads the first character, which is the terminating zero for "" and so gives false.
            const bool withId = *id;
            const struct {
                const char* type;
                bool refund, voidable;
            } types[] = {{"AUTH_CAPTURE", true, true},
                         {"AUTH_ONLY", false, true},
                         {"CAPTURE_ONLY", false, true},
                         {"REFUND", false, true},
                         {"PRIOR_AUTH_CAPTURE", false, false},
                         {"VOID", false, false},
                         {"", false, true},
                         {"auth_capture", false, true}};
            for (const auto& t : types)
                QTest::addRow("%s, %s", t.type, withId ? "with ID" : "without ID")
                    << id << t.type << (withId && t.refund) << (withId && t.voidable);
        }
    }

    void actionsOffered()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(bool, refund);
        QFETCH(bool, voidable);
        QStringList fields(47);
        fields[accounts::hfTransactionId] = id;
        fields[accounts::hfType] = type;
        QCOMPARE(accounts::RefundOffered(fields), refund);
        QCOMPARE(accounts::VoidOffered(fields), voidable);
    }

    // The limit is 120 days to the minute, not in whole days. From 16 December 2026 10:30 it falls
    // on 18 August 10:30: a transaction of 10:31 that day can still be refunded, one of 10:29
    // cannot. A date that cannot be read counts as expired.
    void refundLimit_data()
    {
        QTest::addColumn<QDateTime>("recorded");
        QTest::addColumn<bool>("expired");
        const QDateTime now(QDate(2026, 12, 16), QTime(10, 30));
        QTest::newRow("119 days") << now.addDays(-119) << false;
        QTest::newRow("121 days") << now.addDays(-121) << true;
        QTest::newRow("120 days, later time of day") << now.addDays(-120).addSecs(60) << false;
        QTest::newRow("120 days, earlier time of day") << now.addDays(-120).addSecs(-60) << true;
        QTest::newRow("unreadable date") << QDateTime() << true;
    }

    void refundLimit()
    {
        QFETCH(QDateTime, recorded);
        QFETCH(bool, expired);
        // Must equal the now of refundLimit_data(), from which the recorded times are counted.
        const QDateTime now(QDate(2026, 12, 16), QTime(10, 30));
        QStringList fields(47);
        // The date travels as text in the form historyRow() expects, such as 8/22/2026 3:04:05 PM,
        // so the limit also depends on reading that form back.
        fields[accounts::hfDate] =
            recorded.isValid() ? recorded.toString("M/d/yyyy h:mm:ss AP") : QStringLiteral("soon");
        QCOMPARE(accounts::RefundExpired(fields, now), expired);
    }

    // The range runs from one month back to tomorrow. Where the earlier month is too short, its
    // last day is taken: 31 March gives 28 February. The other rows cross a year's end, one at
    // each side of the range.
    void startingRange_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2026, 2, 28) << QDate(2026, 4, 1);
        QTest::newRow("31 December")
            << QDate(2026, 12, 31) << QDate(2026, 11, 30) << QDate(2027, 1, 1);
        QTest::newRow("15 January")
            << QDate(2026, 1, 15) << QDate(2025, 12, 15) << QDate(2026, 1, 16);
    }

    void startingRange()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(accounts::HistoryFrom(today), from);
        QCOMPARE(accounts::HistoryTo(today), to);
    }
};

// The class is declared in a source file, so moc's output has to be included below it; without
// that the Q_OBJECT members would be undefined at link time.
QTEST_MAIN(tst_TransactionRules)
#include "tst_transactionrules.moc"
