#include "VbText.h"

#include <QTest>

class tst_VbText : public QObject
{
    Q_OBJECT

private slots:
    void val_data();
    void val();
    void fixedDecimals_data();
    void fixedDecimals();
    void trim_data();
    void trim();
};

void tst_VbText::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "42" << 42.0;
    QTest::newRow("blanks inside") << " 1 2 3" << 123.0;
    QTest::newRow("tabs and line feeds") << "\t1\n2" << 12.0;
    QTest::newRow("leading number only") << "12abc" << 12.0;
    QTest::newRow("decimal") << "-2.5" << -2.5;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("exponent") << "1.5E3" << 1500.0;
    QTest::newRow("D exponent, negative") << "25d-1" << 2.5;
    QTest::newRow("exponent without digits") << "3E" << 3.0;
    QTest::newRow("hexadecimal") << "&H1F" << 31.0;
    QTest::newRow("hexadecimal 16-bit") << "&HFFFF" << -1.0;
    QTest::newRow("hexadecimal 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
}

void tst_VbText::val()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(vb::Val(text), value);
}

void tst_VbText::fixedDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << 5.0 << 2 << "5.00";
    QTest::newRow("half up as written") << 2.345 << 2 << "2.35";
    QTest::newRow("negative half away from zero") << -1.005 << 2 << "-1.01";
    QTest::newRow("below half") << 2.344 << 2 << "2.34";
    QTest::newRow("no decimals") << 2.5 << 0 << "3";
    QTest::newRow("negative, no decimals") << -0.5 << 0 << "-1";
    QTest::newRow("rounds to zero") << -0.001 << 2 << "0.00";
    QTest::newRow("four places") << 1.23456 << 4 << "1.2346";
    QTest::newRow("large") << 1234567.891 << 2 << "1234567.89";
}

void tst_VbText::fixedDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(vb::FixedDecimals(value, decimals), text);
}

void tst_VbText::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("blanks") << "  a b  "
                            << "a b";
    QTest::newRow("tabs and line breaks stay") << "\t a\n "
                                               << "\t a\n";
    QTest::newRow("blanks only") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_VbText::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(vb::Trim(text), trimmed);
}

QTEST_MAIN(tst_VbText)
#include "tst_VbText.moc"
