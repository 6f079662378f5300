/*
 * Fills recordsets by hand, without XML, and checks what comes back: the stored value types, the
 * lookup of columns, the moves of the cursor and the text made from a value. Fields reads the row
 * under the cursor, so the checks depend on where MoveNext and MoveFirst have left it. The
 * navigation and text tests take their cases from a _data slot, which QtTest runs before the test,
 * and fetch them by column name. The default locale is the one state shared between tests.
 */
#include "Recordset.h"
#include "RegionalDateTime.h"

#include <QLocale>
#include <QTest>

using rowset::Field;
using rowset::Recordset;

class tst_Recordset : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test and each data row, so the en_US locale set by fieldText
    // does not reach the next one.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void addRowStoresTypedValues();
    void columnLookupIgnoresCase();
    void navigation_data();
    void navigation();
    void fieldText_data();
    void fieldText();
};

void tst_Recordset::addRowStoresTypedValues()
{
    Recordset rs({"a", "b", "c", "d", "e", "f", "g"});
    // Seven source types for seven columns: int and uint are stored as qint64, float as double, a
    // date gets midnight and a time gets day zero. The cursor stays on this first row while more
    // rows are added.
    rs.AddRow({QVariant(int(7)), QVariant(1.5f), QVariant(QDate(2026, 4, 24)),
               QVariant(QTime(7, 5)), QVariant(QString()), QVariant(), QVariant(uint(3))});
    rs.AddRow({QVariant(QByteArray("raw"))}); // short row: NULLs; a byte array: its text
    rs.AddRow({1, 2, 3, 4, 5, 6, 7, 8, 9});   // long row: cut

    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.Fields(0)->Value().typeId(), QMetaType::LongLong);
    QCOMPARE(rs.Fields(1)->Value().typeId(), QMetaType::Double);
    QCOMPARE(rs.Fields(2)->Value().toDateTime(), QDateTime(QDate(2026, 4, 24), QTime(0, 0)));
    QCOMPARE(rs.Fields(3)->Value().toDateTime(), QDateTime(text::DayZero(), QTime(7, 5)));
    QVERIFY(!rs.Fields(4)->IsNull()); // an empty text is no NULL
    QCOMPARE(rs.Fields(4)->Text(), QString());
    QVERIFY(rs.Fields(5)->IsNull());
    QCOMPARE(rs.Fields(6)->Value(), QVariant(qint64(3)));
    QCOMPARE(rs.Fields(0)->Name(), QStringLiteral("a"));
    rs.MoveNext();
    QCOMPARE(rs.Fields(0)->Value(), QVariant(QStringLiteral("raw")));
    QVERIFY(rs.Fields(6)->IsNull());
    rs.MoveNext();
    QCOMPARE(rs.Fields(6)->Value(), QVariant(qint64(7)));
    // The row was given nine values, but index 7 is one past the last column and yields a null
    // pointer.
    QVERIFY(!rs.Fields(7));
}

void tst_Recordset::columnLookupIgnoresCase()
{
    Recordset rs({"StatusSys", "Status", "status"});
    rs.AddRow({3, "Lunch", "second"});
    QCOMPARE(rs.ColumnIndex("statussys"), 0);
    QCOMPARE(rs.ColumnIndex("STATUS"), 1); // the first of two equal names
    QCOMPARE(rs.ColumnIndex("Missing"), -1);
    QCOMPARE(rs.Fields("STATUSSYS")->Text(), QStringLiteral("3"));
    QCOMPARE(rs.Fields("status")->Text(), QStringLiteral("Lunch"));
    QCOMPARE(rs.Fields(2)->Text(), QStringLiteral("second"));
    QVERIFY(!rs.Fields("Missing"));
    // -1 is also what ColumnIndex returns for an unknown name, so its result can be passed on and
    // gives null.
    QVERIFY(!rs.Fields(-1));
    QVERIFY(!rs.Fields(3));

    // Letters outside ASCII fold too; names of one letter and none are names like others.
    Recordset other({QStringLiteral("Straße"), QStringLiteral("ÄNDERUNG"), "x", ""});
    // Folding goes letter by letter: the sharp s is not expanded to SS, so six letters never match
    // these seven.
    QCOMPARE(other.ColumnIndex(QStringLiteral("STRASSE")), -1);
    QCOMPARE(other.ColumnIndex(QStringLiteral("straße")), 0);
    QCOMPARE(other.ColumnIndex(QStringLiteral("änderung")), 1);
    QCOMPARE(other.ColumnIndex("X"), 2);
    QCOMPARE(other.ColumnIndex(""), 3);
    QCOMPARE(other.ColumnIndex("y"), -1);

    // Names longer than 63 letters share one length class: each is still found by its own.
    const QString longer = QString(70, u'a') + u'B';
    const QString longest = QString(80, u'a');
    Recordset wide({longer, longest});
    QCOMPARE(wide.ColumnIndex(longer.toUpper()), 0);
    QCOMPARE(wide.ColumnIndex(longest), 1);
    // 75 letters fall into the same length class as the stored names of 71 and 80, yet match
    // neither.
    QCOMPARE(wide.ColumnIndex(QString(75, u'a')), -1);
}

void tst_Recordset::navigation_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("no rows") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
}

void tst_Recordset::navigation()
{
    QFETCH(int, rows);
    Recordset rs({"n"});
    for (int i = 0; i < rows; ++i)
        rs.AddRow({i});

    QCOMPARE(rs.RecordCount(), rows);
    // Without rows the cursor is at both ends at once; with rows it starts on the first one, so
    // neither holds.
    QCOMPARE(rs.Eof(), rows == 0);
    QCOMPARE(rs.Bof(), rows == 0);
    int seen = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        QCOMPARE(rs.AbsolutePosition(), seen);
        QCOMPARE(rs.Fields("n")->Value(), QVariant(qint64(seen)));
        ++seen;
    }
    QCOMPARE(seen, rows);
    QVERIFY(!rs.Fields("n")); // at end of rows
    rs.MoveNext();            // stays at the end
    QVERIFY(rs.Eof());
    // Positions count from 0, so the end of three rows is position 3.
    QCOMPARE(rs.AbsolutePosition(), rows);
    rs.MoveFirst();
    QCOMPARE(rs.Eof(), rows == 0);
    QCOMPARE(rs.Fields("n") != nullptr, rows > 0);
}

void tst_Recordset::fieldText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("NULL") << QVariant() << "";
    QTest::newRow("integer") << QVariant(qint64(-42)) << "-42";
    // This is 2 to the power 53 plus 1, which a double cannot hold; the text has to come from the
    // integer itself.
    QTest::newRow("large integer") << QVariant(qint64(9007199254740993)) << "9007199254740993";
    QTest::newRow("half") << QVariant(2.5) << "2.5";
    QTest::newRow("whole double") << QVariant(3.0) << "3";
    // The sum is 0.30000000000000004 as a double; 15 significant digits round it to 0.3.
    QTest::newRow("15 digits") << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("negative zero") << QVariant(-0.0) << "0";
    QTest::newRow("below 1E+15") << QVariant(123456789012345.0) << "123456789012345";
    // The exponent form starts where the whole part would need 16 digits; the 15 digits above are
    // still written out.
    QTest::newRow("1E+15") << QVariant(1e15) << "1E+15";
    QTest::newRow("1E+16") << QVariant(1e16) << "1E+16";
    QTest::newRow("rounded mantissa") << QVariant(123456789012345678.0) << "1.23456789012346E+17";
    QTest::newRow("0.0001") << QVariant(0.0001) << "0.0001";
    QTest::newRow("1E-05") << QVariant(0.00001) << "1E-05";
    QTest::newRow("negative small") << QVariant(-0.000015) << "-1.5E-05";
    QTest::newRow("true") << QVariant(true) << "True";
    QTest::newRow("false") << QVariant(false) << "False";
    QTest::newRow("text kept as is") << QVariant(QStringLiteral(" a\r\n ")) << " a\r\n ";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2026, 4, 24), QTime(19, 1)))
                               << "4/24/2026 7:01:00 PM";
    QTest::newRow("time on day zero")
        << QVariant(QDateTime(text::DayZero(), QTime(7, 5))) << "7:05:00 AM";
}

void tst_Recordset::fieldText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The text of a date-time follows the default locale, so the expected month-first date and
    // AM/PM need this one.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(Field("x", value).Text(), text);
}

// No application object is created. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_APPLESS_MAIN(tst_Recordset)
#include "tst_Recordset.moc"
