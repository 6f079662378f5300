#include "RegionalDateTime.h"
#include "Workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using workbook::Workbook;

namespace
{

QString Fixture(const QString& name)
{
    return qEnvironmentVariable("QV_SOURCE_DIR") + QStringLiteral("/tests/workbook/fixtures/") +
           name;
}

QString Regional(QDate date, QTime time)
{
    return text::RegionalDateTimeText(QDateTime(date, time));
}

// The headings of row 1 from column A up to the first blank one, trimmed.
QStringList Headings(const workbook::Sheet& sheet)
{
    QStringList headings;
    for (int column = 1; column <= 52; ++column) {
        const QString text = sheet.text(workbook::ColumnLetters(column), 1).trimmed();
        if (text.isEmpty())
            break;
        headings << text;
    }
    return headings;
}

// Column A of the data rows from row 2, up to five empty rows in a row.
QStringList DataRows(const workbook::Sheet& sheet)
{
    QStringList rows;
    int empty = 0;
    for (int row = 2; empty < 5; ++row) {
        const QString text = sheet.text(u"A", row);
        if (text.isEmpty()) {
            ++empty;
        } else {
            empty = 0;
            rows << text;
        }
    }
    return rows;
}

} // namespace

class tst_Workbook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        struct Row {
            const char* file;
            const char* cell;
            QString expected;
        };
        const Row rows[] = {
            {"staff.xlsx", "A1", "UserName"},
            {"staff.xlsx", "B1", "  First Name  "},
            {"staff.xlsx", "D1", "2024"},
            {"staff.xlsx", "E1", ""},
            {"staff.xlsx", "F1", "After the gap"},
            {"staff.xlsx", "B2", "1234.5"},
            {"staff.xlsx", "C2", "4"},
            {"staff.xlsx", "D2", "3.14"},
            {"staff.xlsx", "E2", "1,234,567"},
            {"staff.xlsx", "F2", "-1,234.57"},
            {"staff.xlsx", "G2", "25%"},
            {"staff.xlsx", "H2", "12.35%"},
            {"staff.xlsx", "I2", "3/14/2024"},
            {"staff.xlsx", "J2", "2024-03-14"},
            {"staff.xlsx", "K2", "14-Mar-24"},
            {"staff.xlsx", "L2", "3:05 PM"},
            {"staff.xlsx", "M2", "15:05:09"},
            {"staff.xlsx", "N2", "36:00"},
            {"staff.xlsx", "O2", "00123"},
            {"staff.xlsx", "P2", "0.333333333"},
            {"staff.xlsx", "Q2", "1.23457E+11"},
            {"staff.xlsx", "R2", "555-123-4567"},
            {"staff.xlsx", "S2", "(2.00)"},
            {"staff.xlsx", "AB3", "in AB"},
            {"staff.xlsx", "ab3", "in AB"},
            {"staff.xlsx", "A1048577", ""},
            {"staff.xlsx", "XFE1", ""},
            {"inline1904.xlsx", "A1", " Inline "},
            {"inline1904.xlsx", "B1", "Rich"},
            {"inline1904.xlsx", "C1", "TRUE"},
            {"inline1904.xlsx", "D1", "#N/A"},
            {"inline1904.xlsx", "E1", "0.1"},
            {"inline1904.xlsx", "C2", "from formula"},
            {"dates1904.xlsx", "A1", "1904-01-01"},
            {"dates1904.xlsx", "B1", "2027-03-16"},
            {"staff.xls", "A1", "UserName"},
            {"staff.xls", "B2", "Ann"},
            {"staff.xls", "C2", Regional(QDate(2024, 3, 14), QTime(0, 0))},
            {"staff.xls", "D2", "1234.5"},
            {"staff.xls", "E2", "42"},
            {"staff.xls", "F2", "0.333333333"},
            {"staff.csv", "B2", "Ann"},
            {"staff.csv", "C2", "says \"hi\""},
            {"staff.csv", "C3", "two\r\nlines"},
            {"staff.csv", "D3", ""},
            {"staff.csv", "A4", "cy, jr"},
            {"staff.csv", "C4", "Zoë"},
            {"staff.txt", "B2", "René"},
            {"staff.txt", "C2", "Orléans, FR"},
            {"text-named.xls", "B2", "Zed"},
            {"staff-utf16.txt", "A1", "UserName"},
            {"staff-utf16.txt", "B2", "\u0141ukasz"},
            {"number-formats.xlsx", "A1", "123.00"},
            {"number-formats.xlsx", "A2", "5."},
            {"number-formats.xlsx", "A3", "-1"},
            {"number-formats.xlsx", "A4", "$0.50 "},
            {"number-formats.xlsx", "A5", "123456789000000000000"},
            {"number-formats.xlsx", "A6", u'1' + QString(309, u'0') + u'%'},
            {"scientific-percent.xlsx", "A1", "1.0E+312%%%"},
            {"past-double.xlsx", "A1", "1e400"},
            {"past-double.xlsx", "B1", "-1E-400"},
            {"past-double.xlsx", "C1", "2"},
            // Date, date-time and time styles in columns A to C, General in D.
            {"date-styles.xls", "A1", Regional(QDate(2026, 4, 24), QTime(0, 0))},
            {"date-styles.xls", "B5", Regional(QDate(5280, 2, 15), QTime(0, 0))},
            {"date-styles.xls", "A7", "2147483648"},
            {"date-styles.xls", "B7", "2147483648"},
            {"date-styles.xls", "C7", "2147483648"},
            {"date-styles.xls", "D7", "2147483648"},
            {"date-styles.xls", "A8", "-2147483649"},
            {"date-styles.xls", "B8", "-2147483649"},
            {"date-styles.xls", "C8", "-2147483649"},
            // Day 0, before 1 January 1900, as the .xlsx path shows it; a time alone as ever.
            {"date-styles.xls", "A3", "1/0/1900"},
            {"date-styles.xls", "B3", "1/0/1900 " + Regional(text::DayZero(), QTime(7, 5))},
            {"date-styles.xls", "C3", Regional(text::DayZero(), QTime(7, 5))},
            {"date-styles.xls", "A6", "1/0/1900"},
            {"date-styles.xls", "B6", "1/0/1900 " + Regional(text::DayZero(), QTime(6, 0))},
            {"date-styles.xls", "B9", "1/0/1900"},
            {"date-styles.xls", "B10", "1/0/1900 " + Regional(text::DayZero(), QTime(3, 25, 43))},
            // date-styles.xls with the serial 61 of row 2 written as 60: the 29 February 1900
            // that spreadsheets count.
            {"date-styles-leap-day.xls", "A2", "2/29/1900"},
            {"date-styles-leap-day.xls", "B2", "2/29/1900"},
            {"date-styles-leap-day.xls", "D2", "60"},
            {"date-styles-leap-day.xls", "A3", "1/0/1900"},
            // Easily misdated: the days from 1 March 2100 on, a time that rounds to midnight,
            // the first day of the 1904 system.
            {"dates-after-2100.xls", "A1", Regional(QDate(2100, 2, 28), QTime(0, 0))},
            {"dates-after-2100.xls", "A2", Regional(QDate(2100, 3, 1), QTime(0, 0))},
            {"dates-after-2100.xls", "B2", Regional(QDate(2100, 3, 1), QTime(0, 0))},
            {"dates-after-2100.xls", "A3", Regional(QDate(9999, 12, 31), QTime(0, 0))},
            {"dates-after-2100.xls", "A4", Regional(QDate(2009, 7, 7), QTime(0, 0))},
            {"dates-after-2100.xls", "B4", Regional(QDate(2009, 7, 7), QTime(0, 0))},
            {"dates-after-2100.xls", "C4", Regional(text::DayZero(), QTime(0, 0))},
            {"dates-after-2100.xls", "B5", Regional(QDate(1900, 1, 1), QTime(0, 0))},
            {"dates-after-2100.xls", "A6", Regional(QDate(5280, 2, 15), QTime(0, 0))},
            {"dates-after-2100.xls", "B6", Regional(QDate(5280, 2, 15), QTime(18, 0))},
            {"dates-after-2100.xls", "C6", Regional(text::DayZero(), QTime(18, 0))},
            {"dates-1904.xls", "A1", Regional(QDate(1904, 1, 1), QTime(0, 0))},
            {"dates-1904.xls", "B2", Regional(QDate(1904, 1, 1), QTime(12, 0))},
            {"dates-1904.xls", "C2", Regional(text::DayZero(), QTime(12, 0))},
            {"dates-1904.xls", "A3", Regional(QDate(2100, 2, 28), QTime(0, 0))},
            {"dates-1904.xls", "A4", Regional(QDate(2100, 3, 1), QTime(0, 0))},
            {"dates-1904.xls", "B5", Regional(QDate(9999, 12, 31), QTime(0, 0))},
            // Scaling commas after the decimals, engineering notation.
            {"scaling-comma-engineering.xlsx", "A1", "12,200.0"},
            {"scaling-comma-engineering.xlsx", "A2", "1.2"},
            {"scaling-comma-engineering.xlsx", "A3", "1.23"},
            {"scaling-comma-engineering.xlsx", "A4", "12.3E+3"},
            {"scaling-comma-engineering.xlsx", "A5", "123.5E-6"},
            {"freexl-leak.xls", "B4", "3.14159"},
            // Formula results as saved: a number, texts from the record after (one behind a
            // shared formula's record, one going on into a CONTINUE record in characters of
            // two bytes), booleans, errors, an empty text, a date-styled number.
            {"formula-results.xls", "B1", "0.142857143"},
            {"formula-results.xls", "B2", "ABCDEF"},
            {"formula-results.xls", "B3", "\u041c\u043e\u0441\u043a\u0432\u0430"},
            {"formula-results.xls", "B4", "TRUE"},
            {"formula-results.xls", "B5", "#DIV/0!"},
            {"formula-results.xls", "B6", ""},
            {"formula-results.xls", "B7", "3/15/2024"},
            {"formula-results.xls", "B8", "ab\u0416\u0451"},
            {"formula-results.xls", "B9", "FALSE"},
            {"formula-results.xls", "B10", "#N/A"},
            // Shared strings: one cut by a CONTINUE record into characters of two bytes, one
            // with formatting runs, one with an extension.
            {"shared-strings-continued.xls", "A1", "plain"},
            {"shared-strings-continued.xls", "A2", "abc\u00e9\u0142\u00df"},
            {"shared-strings-continued.xls", "A3", "Rich"},
            {"shared-strings-continued.xls", "A4", "Ext"},
            // Number formats of the workbook: dates, times, both, and numbers whose codes hold
            // letters only quoted, escaped or in brackets; a style past the styles is General.
            {"number-formats.xls", "A1", "\u00c4cker"},
            {"number-formats.xls", "B1", "2/23/2005"},
            {"number-formats.xls", "B2", Regional(text::DayZero(), QTime(6, 34))},
            {"number-formats.xls", "B3", Regional(QDate(2024, 3, 15), QTime(12, 0))},
            {"number-formats.xls", "B4", "0.974"},
            {"number-formats.xls", "B5", "1234.5"},
            {"number-formats.xls", "B6", "12"},
            {"number-formats.xls", "B7", Regional(text::DayZero(), QTime(12, 0))},
            {"number-formats.xls", "B8", "1/0/1900"},
            {"number-formats.xls", "B9", "45366"},
            {"number-formats.xls", "A10", "42"},
            {"number-formats.xls", "B10", "1.23"},
            {"number-formats.xls", "C10", "2/23/2005"},
            {"number-formats.xls", "A11", "TRUE"},
            {"number-formats.xls", "B11", "#REF!"},
            {"biff5.xls", "A1", "Ren\u00e9"},
            {"biff5.xls", "B1", "Zo\u00eb"},
            {"biff5.xls", "A2", "7"},
            // A sheet that gives its dimensions twice is read all the same.
            {"hostile/dimensions-twice.xls", "A1", "UserName"},
        };
        for (const Row& row : rows)
            QTest::addRow("%s %s", row.file, row.cell) << row.file << row.cell << row.expected;
    }

    void cells()
    {
        QFETCH(QString, file);
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        Workbook book;
        QVERIFY2(book.open(Fixture(file)), qPrintable(book.errorString()));
        qsizetype digits = 0;
        while (!cell.at(digits).isDigit())
            ++digits;
        QCOMPARE(book.activeSheet().text(QStringView(cell).left(digits), cell.mid(digits).toInt()),
                 expected);
    }

    // Where an .xls file's date style is the short date its reader shows dates in, the .xlsx
    // path shows each serial of it alike: other days, day 0, the 29 February 1900 that
    // spreadsheets count, days after 2100 and numbers past the dates, in the regional form of
    // each locale.
    void datesAlikeInBothReaders_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany);
    }

    void datesAlikeInBothReaders()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // Column A of each .xls file is a column of the .xlsx file, in this order.
        const QStringList xlsFiles{"date-styles.xls", "date-styles-leap-day.xls",
                                   "dates-after-2100.xls"};
        Workbook xlsx;
        const bool opened = xlsx.open(Fixture(QStringLiteral("date-styles-short-date.xlsx")));
        std::vector<Workbook> xls(xlsFiles.size());
        for (qsizetype i = 0; i < xlsFiles.size(); ++i)
            QVERIFY2(xls[i].open(Fixture(xlsFiles[i])), qPrintable(xls[i].errorString()));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(opened, qPrintable(xlsx.errorString()));
        for (qsizetype i = 0; i < xlsFiles.size(); ++i) {
            const QString column = workbook::ColumnLetters(int(i) + 1);
            for (int row = 1; row <= 10; ++row)
                QCOMPARE(xlsx.activeSheet().text(column, row),
                         xls[i].activeSheet().text(u"A", row));
        }
        const QString dayZero = locale.language() == QLocale::German ? "00.01.1900" : "1/0/1900";
        QCOMPARE(xlsx.activeSheet().text(u"A", 3), dayZero);
    }

    void sheets_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("rows");
        const QStringList names{"ann", "bob", "cy"};
        // The active sheet of the xlsx file; the first worksheet of the xls file, though the
        // second was active.
        QTest::newRow("xlsx") << "staff.xlsx"
                              << "Staff" << QStringList{"UserName", "First Name", "E-Mail", "2024"}
                              << names;
        QTest::newRow("xls") << "staff.xls"
                             << "Staff" << QStringList{"UserName", "First Name", "Hired", "Salary"}
                             << names;
        QTest::newRow("xls with umlauts in the sheet's name")
            << "number-formats.xls"
            << "Bl\u00e4tt1" << QStringList{"\u00c4cker", "2/23/2005"} << QStringList();
        QTest::newRow("BIFF5 xls")
            << "biff5.xls"
            << "\u00dcbersicht" << QStringList{"Ren\u00e9", "Zo\u00eb"} << QStringList{"7"};
        QTest::newRow("csv") << "staff.csv"
                             << "staff"
                             << QStringList{"UserName", "FirstName", "Note", "EmailAddress"}
                             << QStringList{"ann", "bob", "cy, jr"};
        QTest::newRow("txt") << "staff.txt"
                             << "staff" << QStringList{"UserName", "FirstName", "City"}
                             << QStringList{"rene"};
    }

    void sheets()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, rows);
        Workbook book;
        QVERIFY2(book.open(Fixture(file)), qPrintable(book.errorString()));
        QCOMPARE(book.activeSheet().name(), sheet);
        QCOMPARE(Headings(book.activeSheet()), headings);
        QCOMPARE(DataRows(book.activeSheet()), rows);
        book.close();
        QVERIFY(!book.isOpen());
        QCOMPARE(book.activeSheet().text(u"A", 1), QString());
    }

    void hostile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated zip") << "hostile/truncated.xlsx"
                                       << "not a readable zip archive";
        QTest::newRow("bad crc") << "hostile/badcrc.xlsx"
                                 << "xl/worksheets/sheet1.xml is damaged";
        QTest::newRow("bomb") << "hostile/bomb.xlsx"
                              << "more than 100 times its packed size";
        QTest::newRow("entity expansion") << "hostile/entities.xlsx"
                                          << "document type declaration";
        QTest::newRow("external entity") << "hostile/external-entity.xlsx"
                                         << "document type declaration";
        QTest::newRow("huge string index") << "hostile/huge-index.xlsx"
                                           << "cell A1 refers to shared string 4294967296";
        QTest::newRow("bad reference") << "hostile/bad-reference.xlsx"
                                       << "reference \"XFE1\"";
        QTest::newRow("long cell") << "hostile/long-cell.xlsx"
                                   << "more than 32767 characters";
        QTest::newRow("too many rows") << "hostile/too-many-rows.xlsx"
                                       << "more than 100000 data rows";
        QTest::newRow("rows backwards") << "hostile/rows-backwards.xlsx"
                                        << "a row has the number \"2\"";
        QTest::newRow("truncated compound file") << "hostile/truncated.xls"
                                                 << "chains loop or leave";
        QTest::newRow("truncated biff") << "hostile/truncated-biff.xls"
                                        << "holds no worksheet";
        QTest::newRow("ole loop") << "hostile/ole-loop.xls"
                                  << "chains loop or leave";
        QTest::newRow("directory name length") << "hostile/directory-name-length.xls"
                                               << "name is longer than 64 bytes";
        QTest::newRow("text past its record")
            << "hostile/label-past-record.xls"
            << "it is damaged or crafted (the text of cell E3 runs past its record)";
        QTest::newRow("text longer than its record, from outside")
            << "hostile/label-longer-than-record.xls"
            << "runs past its record";
        QTest::newRow("shared string missing")
            << "hostile/shared-string-missing.xls"
            << "cell A5 refers to shared string 4, which does not exist";
        QTest::newRow("password") << "hostile/password.xls"
                                  << "it is protected by a password";
        QTest::newRow("Excel 4.0 worksheet")
            << "hostile/excel4.xls"
            << "an old or unsupported workbook format, which cannot be "
               "read here; save it as .xlsx";
        QTest::newRow("renamed binary") << "hostile/binary.xlsx"
                                        << "neither a workbook nor a text file";
        QTest::newRow("missing") << "hostile/none.xlsx"
                                 << "No such file";
    }

    void hostile()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Workbook book;
        QVERIFY(!book.open(Fixture(file)));
        QVERIFY(!book.isOpen());
        QVERIFY2(book.errorString().startsWith(
                     QStringLiteral("The file \"%1\" cannot be read: ").arg(Fixture(file))),
                 qPrintable(book.errorString()));
        QVERIFY2(book.errorString().contains(reason), qPrintable(book.errorString()));
        QCOMPARE(book.activeSheet().text(u"A", 1), QString());
    }

    // The limits that every back end keeps, shown on text files written here.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray row = "x\r\n";
        QTest::newRow("100,000 data rows")
            << QByteArray("h\r\n") + row.repeated(100000) << QString();
        QTest::newRow("100,001 data rows")
            << QByteArray("h\r\n") + row.repeated(100001) << "more than 100000 data rows";
        QTest::newRow("empty rows after the last")
            << QByteArray("h\r\n") + QByteArray("\r\n").repeated(200000) << QString();
        QTest::newRow("32767 characters") << QByteArray(32767, 'a') << QString();
        QTest::newRow("32768 characters")
            << "h," + QByteArray(32768, 'a') << "cell B1 holds more than 32767 characters";
        QTest::newRow("16385 fields") << QByteArray(16384, ',') + "a"
                                      << "more than 16384 fields";
    }

    void limits()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("limits.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Workbook book;
        QCOMPARE(book.open(path), reason.isEmpty());
        QVERIFY2(book.errorString().contains(reason), qPrintable(book.errorString()));
    }
};

QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_Workbook.moc"
