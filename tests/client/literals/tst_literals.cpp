/*
 * Checks how a data access object turns typed text into SQL literals and how it reads recordset
 * fields back as C++ values. Most tests are tables: a slot ending in _data fills the rows, and Qt
 * Test runs the slot of the same name once per row, fetching columns by name. The literal tests
 * compare exact strings, quotes included, while the reader tests pass one value through several
 * readers. Time zone offsets live in settings shared by the whole process, so they are reset
 * before every run.
 */
#include "ClientEvents.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVSettings.h"
#include "frmQVMain.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QtTest>

using rowset::Recordset;

class tst_Literals : public QObject
{
    Q_OBJECT

private:
    QVDataAccess& db = QVMain::DataAccess();

private slots:
    void initTestCase()
    {
        ConnectClientEvents();
        // Code that builds a default QLocale now gets US rules, so month-first dates such as
        // 4/24/2026 do not depend on the regional settings of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Qt Test calls this before each data row as well as each plain test, so offsets set by one
    // dbInDate row cannot leak into the next.
    void init()
    {
        QVMain::Settings().ClientTimeZoneOffset = 0;
        QVMain::Settings().ServerTimeZoneOffset = 0;
    }

    void dbIn_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("nullsOK");
        QTest::addColumn<bool>("wildCard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote doubled, blanks trimmed")
            << "  it's late  " << false << false << "'it''s late'";
        // Trimming comes before the empty test: three blanks count as empty and give NULL or ''
        // depending on nullsOK.
        QTest::newRow("blanks, NULL allowed") << "   " << true << false << "NULL";
        QTest::newRow("blanks") << "   " << false << false << "''";
        // NULL wins over the wildcard; no percent sign is added to it.
        QTest::newRow("empty, NULL allowed, wildcard") << "" << true << true << "NULL";
        QTest::newRow("prefix match") << "abc" << false << true << "'abc%'";
        // Each of the two quotes is doubled to make four, and the enclosing pair brings the total
        // to six.
        QTest::newRow("only quotes") << "''" << false << false << "''''''";
        QTest::newRow("tab kept") << "\tx" << false << false << "'\tx'";
    }
    void dbIn()
    {
        QFETCH(QString, value);
        QFETCH(bool, nullsOK);
        QFETCH(bool, wildCard);
        QFETCH(QString, expected);
        QCOMPARE(db.DBIn(value, nullsOK, wildCard), expected);
    }

    void dbInNum_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("nullsOK");
        QTest::addColumn<QString>("expected");
        QTest::newRow("currency") << "$1,234.50" << false << "1234.5";
        QTest::newRow("accounting negative") << "(12.50)" << false << "-12.5";
        // Having both parentheses is enough to make the number negative; their order does not
        // matter.
        QTest::newRow("parentheses any order") << ")3(" << false << "-3";
        QTest::newRow("True") << "True" << false << "1";
        QTest::newRow("False") << "False" << false << "0";
        // False first becomes 0, and with nullsOK a zero is written as NULL, just like the plain
        // "0" row below.
        QTest::newRow("False, NULL allowed") << "False" << true << "NULL";
        QTest::newRow("lower-case true is no number") << "true" << false << "0";
        QTest::newRow("empty") << "" << false << "0";
        QTest::newRow("empty, NULL allowed") << "" << true << "NULL";
        QTest::newRow("zero") << "0" << false << "0";
        QTest::newRow("zero, NULL allowed") << "0" << true << "NULL";
        // This value gives NULL even though nullsOK is false.
        QTest::newRow("missing marker") << "-999999" << false << "NULL";
        // The marker is recognised after parsing: the comma goes, the parentheses negate, and
        // 999999 becomes -999999.
        QTest::newRow("missing marker in accounting form") << "(999,999)" << false << "NULL";
        QTest::newRow("leading number") << "12abc" << false << "12";
        // Unlike other unreadable text, which gives 0, text in parentheses without a number gives
        // NULL.
        QTest::newRow("accounting, not a number") << "(abc)" << false << "NULL";
        QTest::newRow("blanks inside") << " 1 2" << false << "12";
        QTest::newRow("hexadecimal") << "&HFF" << false << "255";
        QTest::newRow("exponent") << "1.5E3" << false << "1500";
        QTest::newRow("large") << "1E16" << false << "1E+16";
        QTest::newRow("just below the exponent form")
            << "999999999999999" << false << "999999999999999";
        // The 18 digits are rounded to 15, so ...345678 ends in 346, and the exponent form is
        // used.
        QTest::newRow("15 significant digits")
            << "123456789012345678" << false << "1.23456789012346E+17";
        // Together with the next row this pins the lower limit of plain notation: 0.0001 stays
        // plain, 0.00001 gets a two-digit exponent.
        QTest::newRow("small") << "0.00001" << false << "1E-05";
        QTest::newRow("smallest plain") << "0.0001" << false << "0.0001";
        QTest::newRow("negative zero") << "-0" << false << "0";
        // 1E400 is beyond the range of a double, and the result is NULL even without nullsOK.
        QTest::newRow("overflow") << "1E400" << false << "NULL";
    }
    void dbInNum()
    {
        QFETCH(QString, value);
        QFETCH(bool, nullsOK);
        QFETCH(QString, expected);
        QCOMPARE(db.DBInNum(value, nullsOK), expected);
    }

    void dbInDate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("nullsOK");
        QTest::addColumn<bool>("wildCard");
        QTest::addColumn<bool>("timeOnly");
        QTest::addColumn<bool>("skipOffset");
        QTest::addColumn<int>("clientBias");
        QTest::addColumn<int>("serverBias");
        QTest::addColumn<QString>("expected");
        // skipOffset is true, so the differing biases of 480 and 300 must leave 07:05 unchanged.
        QTest::newRow("morning time padded") << "4/24/2026 7:05 AM" << false << false << false
                                             << true << 480 << 300 << "'20260424 07:05'";
        QTest::newRow("time only")
            << "4/24/2026 7:05 AM" << false << false << true << true << 0 << 0 << "'07:05'";
        // Seconds are cut off, not rounded: 7:01:59 PM stays 19:01.
        QTest::newRow("seconds dropped") << "4/24/2026 7:01:59 PM" << false << false << false
                                         << true << 0 << 0 << "'20260424 19:01'";
        QTest::newRow("wildcard") << "4/24/2026 19:01" << false << true << false << true << 0 << 0
                                  << "'20260424 19:01%'";
        // Client bias minus server bias is added in minutes: 480 - 300 = 180, so 12:30 AM becomes
        // 03:30.
        QTest::newRow("zone difference applied") << "1/1/2026 12:30 AM" << false << false << false
                                                 << false << 480 << 300 << "'20260101 03:30'";
        QTest::newRow("zone difference across the year")
            << "12/31/2025 10:30 PM" << false << false << false << false << 480 << 300
            << "'20260101 01:30'";
        // A negative bias moves the time back: -60 - 0 = -60, so 10:00 becomes 09:00.
        QTest::newRow("east of Greenwich") << "3/2/2026 10:00 AM" << false << false << false
                                           << false << -60 << 0 << "'20260302 09:00'";
        QTest::newRow("time alone with offset")
            << "7:05 AM" << false << false << true << false << 480 << 300 << "'10:05'";
        QTest::newRow("time alone, date is day zero")
            << "7:05 AM" << false << false << false << true << 0 << 0 << "'18991230 07:05'";
        QTest::newRow("empty, NULL allowed")
            << "  " << true << false << false << false << 0 << 0 << "NULL";
        QTest::newRow("empty") << "" << false << false << false << false << 0 << 0 << "''";
        // Unreadable text gives a string with no characters at all, unlike empty input, which
        // gives a quoted ''. The next row shows that nullsOK does not turn it into NULL.
        QTest::newRow("not a date") << "soon" << false << false << false << false << 0 << 0 << "";
        QTest::newRow("not a date, no offset")
            << "soon" << true << false << false << true << 0 << 0 << "";
    }
    void dbInDate()
    {
        QFETCH(QString, value);
        QFETCH(bool, nullsOK);
        QFETCH(bool, wildCard);
        QFETCH(bool, timeOnly);
        QFETCH(bool, skipOffset);
        QFETCH(int, clientBias);
        QFETCH(int, serverBias);
        QFETCH(QString, expected);
        // The offsets must be in place before the call, because DBInDate takes them from the
        // settings and not from its arguments.
        QVMain::Settings().ClientTimeZoneOffset = clientBias;
        QVMain::Settings().ServerTimeZoneOffset = serverBias;
        QCOMPARE(db.DBInDate(value, nullsOK, wildCard, timeOnly, skipOffset), expected);
    }

    // DBInDate has a side effect: the parsed date and time stay in the TempDate control of the
    // main form. The offset is skipped here so that the control can be compared with the typed
    // value.
    void dbInDateKeepsTheValueInTempDate()
    {
        db.DBInDate(QStringLiteral("2/29/2024 11:45 PM"), false, false, false, true);
        QCOMPARE(frmQVMain::Form().TempDate->dateTime(),
                 QDateTime(QDate(2024, 2, 29), QTime(23, 45)));
    }

    // Month and day are padded to two digits, so April gives 04 and the first gives 01.
    void isoDate()
    {
        QCOMPARE(db.GetIsoDate(QDate(2026, 4, 24)), QStringLiteral("20260424"));
        QCOMPARE(db.GetIsoDate(QDate(1999, 12, 1)), QStringLiteral("19991201"));
    }

    // Each row lists what the text, long, double, Boolean and byte readers return for one value.
    // The byte is 1 exactly where the Boolean is true and 0 otherwise, even for 2 or 7.
    void readers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("str");
        QTest::addColumn<int>("lng");
        QTest::addColumn<double>("dbl");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("byte");
        QTest::newRow("NULL") << QVariant() << "" << 0 << 0.0 << false << 0;
        // Halves go to the even neighbour: 2.5 gives 2, while 3.5 in the next row gives 4.
        QTest::newRow("2.5 rounds to even") << QVariant(2.5) << "2.5" << 2 << 2.5 << false << 0;
        QTest::newRow("3.5 rounds to even") << QVariant(3.5) << "3.5" << 4 << 3.5 << false << 0;
        QTest::newRow("-2.5") << QVariant(-2.5) << "-2.5" << -2 << -2.5 << false << 0;
        QTest::newRow("number 1") << QVariant(qint64(1)) << "1" << 1 << 1.0 << true << 1;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << "1" << 1 << 1.0 << true << 1;
        // A real Boolean reads as the text "True" but as 0 through the numeric readers.
        QTest::newRow("Boolean true") << QVariant(true) << "True" << 0 << 0.0 << true << 1;
        QTest::newRow("Boolean false") << QVariant(false) << "False" << 0 << 0.0 << false << 0;
        QTest::newRow("text true")
            << QVariant(QStringLiteral("true")) << "true" << 0 << 0.0 << false << 0;
        QTest::newRow("text True")
            << QVariant(QStringLiteral("True")) << "True" << 0 << 0.0 << true << 1;
        // Being nonzero is not enough for true: 2 and -1 both read as false.
        QTest::newRow("2") << QVariant(qint64(2)) << "2" << 2 << 2.0 << false << 0;
        QTest::newRow("-1") << QVariant(qint64(-1)) << "-1" << -1 << -1.0 << false << 0;
        QTest::newRow("padded text")
            << QVariant(QStringLiteral("  7 days  ")) << "7 days" << 7 << 7.0 << false << 0;
        // Reading stops at the comma, leaving 1, which also makes the Boolean true. DBInNum
        // differs here, as it drops commas.
        QTest::newRow("thousands read as 1")
            << QVariant(QStringLiteral("1,234")) << "1,234" << 1 << 1.0 << true << 1;
        QTest::newRow("leading number")
            << QVariant(QStringLiteral("12abc")) << "12abc" << 12 << 12.0 << false << 0;
        QTest::newRow("no number")
            << QVariant(QStringLiteral("$5")) << "$5" << 0 << 0.0 << false << 0;
        // The value exceeds the 32-bit maximum of 2147483647, so the long reader gives 0 instead
        // of a wrapped number; the double keeps 5e9.
        QTest::newRow("beyond 32 bits")
            << QVariant(qint64(5000000000)) << "5000000000" << 0 << 5e9 << false << 0;
        QTest::newRow("empty text") << QVariant(QString()) << "" << 0 << 0.0 << false << 0;
    }
    void readers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, str);
        QFETCH(int, lng);
        QFETCH(double, dbl);
        QFETCH(bool, boolean);
        QFETCH(int, byte);

        Recordset rs(QStringList{QStringLiteral("Value")});
        rs.AddRow({value});
        // The column was created as "Value", so this lookup also relies on names being matched
        // without regard to case.
        const rowset::Field* field = rs.Fields(QStringLiteral("value"));
        QVERIFY(field);
        QCOMPARE(db.DBOStr(field), str);
        QCOMPARE(db.DBOLong(field), lng);
        QCOMPARE(db.DBODouble(field), dbl);
        QCOMPARE(db.DBOBoolean(field), boolean);
        QCOMPARE(int(db.DBOByte(field)), byte);
        // The value itself reads the same as its field.
        QCOMPARE(db.DBOStr(value), str);
        QCOMPARE(db.DBOLong(value), lng);
        QCOMPARE(db.DBOBoolean(value), boolean);
    }

    // An unknown column name yields a null field pointer, and the readers must accept it and
    // return their empty or zero default.
    void readersOfAMissingColumn()
    {
        Recordset rs(QStringList{QStringLiteral("A")});
        rs.AddRow({QVariant(qint64(5))});
        const rowset::Field* missing = rs.Fields(QStringLiteral("B"));
        QCOMPARE(missing, nullptr);
        QCOMPARE(db.DBOStr(missing), QString());
        QCOMPARE(db.DBOLong(missing), 0);
        QCOMPARE(db.DBODouble(missing), 0.0);
        QCOMPARE(db.DBOBoolean(missing), false);
        QCOMPARE(int(db.DBOByte(missing)), 0);
    }

    void checkColumnExists()
    {
        auto rs = std::make_shared<Recordset>(QStringList{QStringLiteral("ServerTimeZoneOffset")});
        // The only value is NULL, which shows that the check depends on the column and not on its
        // content.
        rs->AddRow({QVariant()});
        QVERIFY(db.CheckColumnExistsInRecordset(rs, QStringLiteral("servertimezoneoffset")));
        QVERIFY(!db.CheckColumnExistsInRecordset(rs, QStringLiteral("RoundReturnTime")));
        QVERIFY(!db.CheckColumnExistsInRecordset(nullptr, QStringLiteral("ServerTimeZoneOffset")));
        // Moving past the only row leaves no current row, and the check then returns false even
        // for a name it found before.
        rs->MoveNext();
        QVERIFY(!db.CheckColumnExistsInRecordset(rs, QStringLiteral("ServerTimeZoneOffset")));
    }
};

// The macro creates the application object before the test object, so the data access reference
// and the form's widgets are first used with an application in place.
QTEST_MAIN(tst_Literals)
#include "tst_literals.moc"
