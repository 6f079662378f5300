/*
 * Checks payment::HoldsCardNumber against a table of texts, each stored with its separator mode
 * and the expected answer. The data slot fills the table, then Qt Test calls the test slot once
 * per row, where the phone field flag picks between CardSeparators::Any and
 * CardSeparators::BlanksAndDashes. Several negative rows carry digits that pass the Luhn check, so
 * the checksum alone cannot give the expected answer there.
 */
#include "CardNumberText.h"

#include <QTest>

using payment::CardSeparators;

class CardNumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the test by the _data suffix, so the two names must change
    // together.
    void findsCardNumbersInText_data();
    void findsCardNumbersInText();
};

void CardNumberTextTest::findsCardNumbersInText_data()
{
    // Names and types here must match the QFETCH calls in the test slot, which look the columns up
    // at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("phoneField");
    QTest::addColumn<bool>("holds");
    // The parameters put holds before phoneField so that the flag can default to false, while the
    // stream follows the column order. Both are bool, so swapping them would still compile and
    // silently exchange flag and expectation.
    const auto row = [](const char* name, const char* text, bool holds, bool phoneField = false) {
        QTest::newRow(name) << QString::fromUtf8(text) << phoneField << holds;
    };
    // Luhn-valid numbers of the networks, plain and broken up.
    row("16 digits", "4111111111111111", true);
    row("blanks", "4111 1111 1111 1111", true);
    row("dashes", "4111-1111-1111-1111", true);
    row("two blanks and a dash", "4111  1111 - 1111 1111", true);
    row("inside a sentence", "Paid with 5555555555554444, thanks", true);
    row("after letters", "INV4111111111111111", true);
    row("15-digit travel card", "378282246310005", true);
    row("13 digits", "4222222222222", true);
    row("19 digits", "6011496233608973938", true);
    row("2-series", "2223003122003222", true);
    // The digits form a run of 20 across the blanks, so the number has to be found from the second
    // group on.
    row("after another number", "ref 1234 4111 1111 1111 1111", true);
    row("before another number", "4111 1111 1111 1111 2024", true);
    // The same numbers in other spellings.
    row("dots", "4111.1111.1111.1111", true);
    row("no-break blanks", "4111\u00a01111\u00a01111\u00a01111", true);
    row("narrow no-break blanks", "5555\u202f5555\u202f5555\u202f4444", true);
    row("tabs", "4111\t1111\t1111\t1111", true);
    row("line breaks", "Card:\r\n4111\r\n1111\r\n1111\r\n1111", true);
    row("slashes", "4111/1111/1111/1111", true);
    row("commas", "4111, 1111, 1111, 1111", true);
    row("colons", "4111:1111:1111:1111", true);
    row("underscores", "4111_1111_1111_1111", true);
    row("en dashes", "4111\u20131111\u20131111\u20131111", true);
    row("em dashes and blanks", "4111 \u2014 1111 \u2014 1111 \u2014 1111", true);
    row("mixed", "4111.1111 - 1111/1111", true);
    row("three dots", "4111...1111...1111...1111", true);
    row("travel card 4-6-5", "3782.822463.10005", true);
    row("diners 4-6-4", "3056 930902 5904", true);
    row("19 digits in fours", "6011 4962 3360 8973 938", true);
    row("13 digits in fours", "4222 2222 2222 2", true);
    // Numbers that are none.
    row("empty", "", false);
    row("12 digits", "123456789012", false);
    row("Luhn fails", "4111111111111112", false);
    row("Luhn fails, dotted", "4111.1111.1111.1112", false);
    // The digits sum to 30 under Luhn and pass, which leaves the leading 1 as the reason to reject
    // them.
    row("no issuer prefix", "1111111111111117", false);
    row("9 first", "9111111111111110", false);
    // The first 16 digits are the valid number from the first row, but a part of an unbroken
    // longer run does not count.
    row("20 digits without a break", "41111111111111111113", false);
    row("phone numbers", "555-123-4567 and 555 987 6543", false);
    row("broken by a letter", "4111 1111 x 1111 1111", false);
    row("four dots are no separator", "4111....1111.1111.1111", false);
    // Without the blanks this is 4111111111111111, so only the grouping in twos tells it apart.
    row("grouped as no card is written", "41 11 11 11 11 11 11 11", false);
    row("date and amount", "2024-08-01 120.50", false);
    // Texts with long numbers that must stay, some of whose digits pass the Luhn check.
    row("phone with country code and extension", "+49 89 1234 5678 90", false);
    row("phone with international prefix", "0049 (0)89 1234-5678-90", false);
    row("phone, extension", "+1 (617) 555-0123 ext. 4567", false);
    row("phone, dotted", "+33.1.42.68.53.00", false);
    row("phone, UK", "+44 20 7946 0958 / 4411", false);
    // The 14 digits 49891234567811 sum to 70 under Luhn and start with 4 like a card number.
    row("phone, Luhn-valid digits", "+49 89 1234 5678 11", false);
    row("phone, extension after a slash", "+1 617-555-0123 / 1018", false);
    row("date with time", "2024-08-01 12:30:45", false);
    row("day-first date with time", "30.05.2024 14:45:10", false);
    row("regional date with time", "8/22/2024 12:00:00 PM", false);
    row("date, time and milliseconds", "2024-05-30T14:45:10.123", false);
    // Read as 30012025081000, the digits sum to 30 under Luhn and begin with 30, as the diners row
    // does.
    row("date with time, Luhn-valid digits", "30.01.2025 08:10:00", false);
    row("order number", "Order 302-1234567-1234567", false);
    row("order number, Luhn-valid digits", "Order 302-4587193-1461947", false);
    row("invoice number", "INV-2024-000123", false);
    row("purchase order and item", "PO 4500012345/10", false);
    // IBANs of their country's registered length that pass the mod-97 check are kept, in fours
    // after blanks or dashes or unbroken, in capitals or small letters, some of whose groups of
    // four pass the Luhn check; a card number beside one, or a token of another length, is not.
    row("IBAN in fours, Luhn-valid groups", "DE44 5001 0517 5407 3249 31", false);
    row("IBAN unbroken", "DE44500105175407324931", false);
    row("IBAN in a sentence", "Pay to IBAN DE44 5001 0517 5407 3249 31, thanks", false);
    row("IBAN with letters", "GB29 NWBK 6016 1331 9268 19", false);
    row("IBAN in a phone field", "DE44 5001 0517 5407 3249 31", false, true);
    row("IBAN after a card number", "4111 1111 1111 1111 DE44 5001 0517 5407 3249 31", true);
    row("IBAN before a card number", "DE44500105175407324931 4111 1111 1111 1111", true);
    row("IBAN check fails", "DE45 5001 0517 5407 3249 31", true);
    // The extra group makes 23 characters where a German IBAN has 22, so the valid beginning does
    // not earn the exemption.
    row("IBAN a digit longer", "DE44 5001 0517 5407 3249 31 7", true);
    row("IBAN of another country's length", "AT44 5001 0517 5407 3249 31", true);
    row("IBAN of an unregistered code", "ZZ44 5001 0517 5407 3249 31", true);
    row("IBAN in small letters", "de44 5001 0517 5407 3249 31", false);
    row("IBAN in small letters with letters", "gb29 nwbk 6016 1331 9268 19", false);
    row("IBAN unbroken, small letters", "de44500105175407324931", false);
    row("IBAN in dashed fours", "DE44-5001-0517-5407-3249-31", false);
    row("IBAN in en-dashed fours", "DE44\u20135001\u20130517\u20135407\u20133249\u201331", false);
    row("IBAN in dashed fours in a phone field", "DE44-5001-0517-5407-3249-31", false, true);
    row("IBAN dashed, card number beside it", "DE44-5001-0517-5407-3249-31 4111-1111-1111-1111",
        true);
    row("IBAN small, card number beside it", "de44 5001 0517 5407 3249 31 4111 1111 1111 1111",
        true);
    row("IBAN dashed, a digit longer", "DE44-5001-0517-5407-3249-31-7", true);
    row("IBAN small, check fails", "de45 5001 0517 5407 3249 31", true);
    // An IBAN gap is a single separator, unlike the card gaps above, which may be several
    // characters wide.
    row("IBAN with two dashes in a gap", "DE44--5001-0517-5407-3249-31", true);
    row("IBAN glued to a word", "xDE44 5001 0517 5407 3249 31", true);
    // A phone number field takes only blanks and dashes between groups.
    row("phone field, blanks", "4111 1111 1111 1111", true, true);
    row("phone field, no-break blanks", "4111\u00a01111\u00a01111\u00a01111", true, true);
    row("phone field, en dashes", "4111\u20131111\u20131111\u20131111", true, true);
    // The same text holds a number in the "dots" row, so this one pins the effect of the separator
    // mode.
    row("phone field, dots", "4111.1111.1111.1111", false, true);
    row("phone field, brackets", "(4111) 1111 1111 1111", false, true);
    row("phone field, phone", "+49 89 1234 5678 90", false, true);
}

void CardNumberTextTest::findsCardNumbersInText()
{
    QFETCH(QString, text);
    QFETCH(bool, phoneField);
    QFETCH(bool, holds);
    QCOMPARE(payment::HoldsCardNumber(text, phoneField ? CardSeparators::BlanksAndDashes
                                                       : CardSeparators::Any),
             holds);
}

// Runs the slots without creating an application object, as the test only handles strings. The moc
// file included below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(CardNumberTextTest)
#include "tst_CardNumberText.moc"
