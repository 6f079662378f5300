#include "NumberFormat.h"

#include <QtTest>

class tst_NumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void formatted_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("expected");
        struct Row {
            const char* name;
            double value;
            const char* code;
            bool date1904;
            const char* expected;
        };
        const Row rows[] = {
            {"general zero", 0, "General", false, "0"},
            {"general integer", 123456, "General", false, "123456"},
            {"general fraction", 123456.789, "General", false, "123456.789"},
            {"general eleven characters", 3.14159265358979, "General", false, "3.141592654"},
            {"general negative", -0.5, "General", false, "-0.5"},
            {"general large", 1234567890123.0, "General", false, "1.23457E+12"},
            {"general rounds past 1E+11", 99999999999.7, "General", false, "1E+11"},
            {"general small", 0.0000000001234, "General", false, "1.234E-10"},
            {"text placeholder", 42, "@", false, "42"},
            {"grouped decimals", 1234.5, "#,##0.00", false, "1,234.50"},
            {"grouped millions", 1234567.891, "#,##0", false, "1,234,568"},
            {"scaled by a thousand", 1500000, "#,##0,", false, "1,500"},
            {"optional digits", 0.5, "#.##", false, ".5"},
            {"point without decimals", 5, "#.##", false, "5."},
            {"percent", 0.256, "0.0%", false, "25.6%"},
            {"scientific", 1234, "0.00E+00", false, "1.23E+03"},
            {"literal prefix", 12.3, "\"$\"#,##0.00", false, "$12.30"},
            {"currency tag", 12.3, "[$\xe2\x82\xac-407]#,##0.00", false,
             "\xe2\x82\xac"
             "12.30"},
            {"digits across literals", 5551234, "000-0000", false, "555-1234"},
            {"padding zeros", 42, "00000", false, "00042"},
            {"negative section", -1234.5, "#,##0.00_);(#,##0.00)", false, "(1,234.50)"},
            {"positive section spacing", 1234.5, "#,##0.00_);(#,##0.00)", false, "1,234.50 "},
            {"zero section", 0, "0;-0;\"zero\"", false, "zero"},
            {"colour dropped", -5, "0;[Red]-0", false, "-5"},
            {"single section negative", -2.5, "0.0", false, "-2.5"},
            {"rounds to zero without minus", -0.001, "0.00", false, "0.00"},
            {"fraction falls back", 1.5, "# ?/?", false, "1.5"},
            {"day 59", 59, "yyyy-mm-dd", false, "1900-02-28"},
            {"leap day of 1900", 60, "yyyy-mm-dd", false, "1900-02-29"},
            {"day 61", 61, "yyyy-mm-dd", false, "1900-03-01"},
            {"1904 origin", 0, "yyyy-mm-dd", true, "1904-01-01"},
            {"1904 serial", 45000, "d/m/yyyy", true, "16/3/2027"},
            {"long names", 45000.5, "dddd, mmmm d, yyyy h:mm AM/PM", false,
             "Wednesday, March 15, 2023 12:00 PM"},
            {"short names", 45000, "ddd d-mmm-yy", false, "Wed 15-Mar-23"},
            {"first letter of month", 45000, "mmmmm", false, "M"},
            {"minutes after hours", 0.5 + 7.0 / 1440, "hh:mm", false, "12:07"},
            {"minutes before seconds", 7.0 / 1440 + 5.0 / 86400, "mm:ss", false, "07:05"},
            {"rounds to the next day", 45000.999999999, "yyyy-mm-dd hh:mm:ss", false,
             "2023-03-16 00:00:00"},
            {"fractions of seconds", 0.5 + 0.25 / 86400, "h:mm:ss.00", false, "12:00:00.25"},
            {"elapsed hours", 1.0 + 1.0 / 24, "[h]:mm", false, "25:00"},
            {"elapsed minutes", 0.5, "[mm]", false, "720"},
            {"a/p", 0.75, "h A/P", false, "6 P"},
            {"midnight in 12 hours", 0, "h:mm am/pm", false, "12:00 am"},
            {"locale tag", 45000, "[$-409]d/m/yyyy", false, "15/3/2023"},
            {"negative date", -1, "yyyy-mm-dd", false, "-1"},
            {"past the last day", 3e6, "yyyy-mm-dd", false, "3000000"},
        };
        for (const Row& row : rows)
            QTest::newRow(row.name) << row.value << QString::fromUtf8(row.code) << row.date1904
                                    << QString::fromUtf8(row.expected);
    }

    void formatted()
    {
        QFETCH(double, value);
        QFETCH(QString, code);
        QFETCH(bool, date1904);
        QFETCH(QString, expected);
        QCOMPARE(workbook::FormattedText(value, code, date1904), expected);
    }

    void builtIn()
    {
        QCOMPARE(workbook::BuiltInFormat(14), QStringLiteral("m/d/yyyy"));
        QCOMPARE(workbook::FormattedText(45000, workbook::BuiltInFormat(14), false),
                 QStringLiteral("3/15/2023"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(workbook::FormattedText(45000, workbook::BuiltInFormat(14), false),
                 QStringLiteral("15.03.2023"));
        QCOMPARE(workbook::FormattedText(1234.5, workbook::BuiltInFormat(4), false),
                 QStringLiteral("1.234,50"));
        QCOMPARE(workbook::GeneralText(0.25), QStringLiteral("0,25"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(workbook::BuiltInFormat(5), QString());
    }
};

QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_NumberFormat.moc"
