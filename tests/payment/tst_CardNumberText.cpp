#include "CardNumberText.h"

#include <QTest>

class CardNumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void findsCardNumbersInText_data();
    void findsCardNumbersInText();
};

void CardNumberTextTest::findsCardNumbersInText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    const auto row = [](const char* name, const char* text, bool holds) {
        QTest::newRow(name) << QString::fromUtf8(text) << holds;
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
    row("after another number", "ref 1234 4111 1111 1111 1111", true);
    row("before another number", "4111 1111 1111 1111 2024", true);
    // Numbers that are none.
    row("empty", "", false);
    row("12 digits", "123456789012", false);
    row("Luhn fails", "4111111111111112", false);
    row("no issuer prefix", "1111111111111117", false);
    row("9 first", "9111111111111110", false);
    row("20 digits without a break", "41111111111111111113", false);
    row("phone numbers", "555-123-4567 and 555 987 6543", false);
    row("broken by a letter", "4111 1111 x 1111 1111", false);
    row("broken by a dot", "4111.1111.1111.1111", false);
    row("date and amount", "2024-08-01 120.50", false);
}

void CardNumberTextTest::findsCardNumbersInText()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(payment::HoldsCardNumber(text), holds);
}

QTEST_APPLESS_MAIN(CardNumberTextTest)
#include "tst_CardNumberText.moc"
