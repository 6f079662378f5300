/*
 * Writes recordsets to ADO-style rowset XML, parses the XML with Recordset::Open and checks that
 * names, types, values and NULLs survive. Where the exact form matters, the tests search the XML
 * text itself rather than the parsed result. Most cases build a small Recordset, pass it to
 * WriteRowset and hand the text to ReadBack, so they exercise writer and reader together. The time
 * zone is process-wide state set before the first test, and one test also switches the default
 * locale while it runs.
 */
#include "Recordset.h"
#include "RegionalDateTime.h"
#include "RowsetDump.h"
#include "RowsetWriter.h"

#include <QTest>
#include <ctime>

using rowset::ColumnType;
using rowset::Recordset;

namespace
{

// Returns null when the XML doesn't parse, after logging the reader's error and the first 2000
// characters. Callers check the pointer themselves, because a failing QVERIFY returns only from
// the function it stands in.
std::shared_ptr<Recordset> ReadBack(const QString& xml)
{
    QString error;
    auto rs = Recordset::Open(xml, &error);
    if (!rs)
        qWarning("%s\n%s", qPrintable(error), qPrintable(xml.left(2000)));
    return rs;
}

} // namespace

class tst_RowsetWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others, and runs each _data slot before the test of
    // the same name to supply its rows.
    void initTestCase();
    void roundTripsEveryType();
    void roundTripsText_data();
    void roundTripsText();
    void dropsWhatNoAnswerCarries();
    void writesAdoForm();
    void escapesColumnNames();
    void infersColumnTypes_data();
    void infersColumnTypes();
    void convertsToGivenTypes();
    void writesWallClockTimes();
    void writesEveryDigitOfATime_data();
    void writesEveryDigitOfATime();
    void emptyRecordset();
};

void tst_RowsetWriter::initTestCase()
{
    // The expected local times hold only in this zone. tzset makes the C library take up the
    // changed variable.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void tst_RowsetWriter::roundTripsEveryType()
{
    Recordset rs({"Text", "Int", "Big", "Real", "Flag", "When", "Time"});
    // The 345 milliseconds must survive the trip too.
    const QDateTime when(QDate(2026, 4, 24), QTime(19, 1, 2, 345));
    rs.AddRow({"a", 1, qint64(1) << 40, 2.5, true, when, QTime(7, 5)});
    rs.AddRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    // The smallest int is spelled as a subtraction because 2147483648 doesn't fit an int, so a
    // plain negated literal would have a wider type. The empty string must stay distinct from the
    // NULL in the row above.
    rs.AddRow({"", -2147483647 - 1, std::numeric_limits<qint64>::min(), 0.1, false,
               QDate(1999, 12, 31), QVariant()});
    rs.AddRow({"z", 0, 0, 1e300, QVariant(), QVariant(), QTime(0, 0)});

    auto back = ReadBack(rowset::WriteRowset(rs));
    QVERIFY(back);
    // The dump compares the whole set at once and shows all differences in one message; the loop
    // below then compares the stored values cell by cell.
    QCOMPARE(DumpRecordset(*back), DumpRecordset(rs));
    for (int r = 0; r < rs.RecordCount(); ++r) {
        for (int c = 0; c < rs.ColumnCount(); ++c)
            QCOMPARE(back->FieldAt(r, c)->Value(), rs.FieldAt(r, c)->Value());
    }
}

void tst_RowsetWriter::roundTripsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("quotes") << "it's \"quoted\" ''";
    QTest::newRow("markup") << "<b>&amp; & ;</b> ]]>";
    // An XML parser turns raw tabs and line breaks inside an attribute into blanks, so these come
    // back only if they are written as character references.
    QTest::newRow("line breaks and tabs") << "line1\r\nline2\nline3\r\tindented";
    QTest::newRow("blanks kept") << "  two  blanks  ";
    QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9 \u263a \u20ac \U0001F600 \u00ff");
    QTest::newRow("undefined cp1252 controls") << QStringLiteral("\u0081\u009d");
    // The ampersand itself has to be escaped: "&#13;" must return as five characters, not as one
    // carriage return.
    QTest::newRow("looks like a reference") << "&#13; &lt;";
    QTest::newRow("markup, then other characters")
        << QStringLiteral("<b>it's caf\u00e9</b> & \U0001F600\ttab \"end\" <");
}

void tst_RowsetWriter::roundTripsText()
{
    QFETCH(QString, text);
    Recordset rs({"Comment"});
    rs.AddRow({text});
    const QString xml = rowset::WriteRowset(rs);
    for (QChar c : xml)
        QVERIFY2(c.unicode() < 0x80, "the output is plain ASCII");
    auto back = ReadBack(xml);
    QVERIFY(back);
    // For the "empty" row this tells an empty text from a NULL, which the text comparison alone
    // could miss.
    QVERIFY(!back->Fields("Comment")->IsNull());
    QCOMPARE(back->Fields("Comment")->Text(), text);
    // The cell appended as bytes is the same cell.
    QByteArray bytes = "<z:row";
    // AppendCellAttribute adds to what the buffer already holds, so the expected bytes are the
    // same start followed by CellAttribute's result.
    rowset::AppendCellAttribute(bytes, "Comment", text);
    QCOMPARE(bytes, "<z:row" + rowset::CellAttribute(QStringLiteral("Comment"), text).toLatin1());
}

// Every UTF-16 code unit between two letters: the C0 controls but tab, LF and CR, U+FFFE,
// U+FFFF and lone surrogates are dropped, every other one comes back.
void tst_RowsetWriter::dropsWhatNoAnswerCarries()
{
    Recordset rs({"Comment"});
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // wouldn't end. Each code unit lands in the row of the same number.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        rs.AddRow({QStringLiteral("a") + QChar(char16_t(c)) + u'b'});
    // Row 65536 holds a proper surrogate pair, which must come back whole although each half alone
    // is dropped.
    rs.AddRow({QStringLiteral("a\U0001F600b")});
    auto back = ReadBack(rowset::WriteRowset(rs));
    QVERIFY(back);
    QCOMPARE(back->RecordCount(), rs.RecordCount());
    for (int r = 0; r < rs.RecordCount(); ++r) {
        const char16_t c = char16_t(r);
        // The test on r keeps the last row out: 65536 cut to 16 bits is 0, which would look like a
        // dropped control character.
        const bool dropped = r <= 0xFFFF && ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') ||
                                             c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c));
        const QString text = rs.FieldAt(r, 0)->Text();
        QCOMPARE(back->FieldAt(r, 0)->Text(), dropped ? QStringLiteral("ab") : text);
    }
}

void tst_RowsetWriter::writesAdoForm()
{
    Recordset rs({"StatusSys", "Status", "Big", "DateUpdated"});
    // 1 << 33 is 8589934592, too large for 32 bits, so the whole Big column becomes i8 although
    // the next row holds only 1.
    rs.AddRow({3, "Lunch", qint64(1) << 33, QDateTime(QDate(2026, 4, 24), QTime(19, 1))});
    rs.AddRow({4, QVariant(), 1, QVariant()});
    const QString xml = rowset::WriteRowset(rs);

    QVERIFY(xml.startsWith("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'"));
    QVERIFY(xml.contains("xmlns:z='#RowsetSchema'"));
    QVERIFY(xml.contains("<s:Schema id='RowsetSchema'>"));
    QVERIFY(xml.contains("<s:AttributeType name='StatusSys' rs:number='1' rs:nullable='true'>\n"
                         "\t\t\t<s:datatype dt:type='int' dt:maxLength='4'/>"));
    // 5 is the length of "Lunch", the only text in the column.
    QVERIFY(xml.contains("<s:datatype dt:type='string' dt:maxLength='5'/>"));
    QVERIFY(xml.contains("<s:datatype dt:type='i8' dt:maxLength='8'/>"));
    QVERIFY(xml.contains("<s:datatype dt:type='dateTime' rs:dbtype='timestamp'"));
    QVERIFY(xml.contains("<z:row StatusSys='3' Status='Lunch' Big='8589934592' "
                         "DateUpdated='2026-04-24T19:01:00'/>"));
    QVERIFY(xml.contains("<z:row StatusSys='4' Big='1'/>")); // NULLs left out
    QVERIFY(!xml.contains(u'"'));
    QVERIFY(xml.endsWith("</rs:data>\n</xml>"));
}

void tst_RowsetWriter::escapesColumnNames()
{
    // Names that can't serve as they stand, or that repeat, are written as "c" plus the zero-based
    // column index, with the real name in rs:name. The second "Name", at index 3, becomes c3. The
    // real column "c1" is there because "1st", at index 1, would get the same substitute by that
    // pattern; both must still come back under their own names.
    const QStringList names = {
        "Last Name", "1st", "Name",       "Name", "xmlns", "c1", QStringLiteral("Gr\u00f6\u00dfe"),
        "",          "a:b", "ok_name.2-x"};
    Recordset rs(names);
    QVector<QVariant> row;
    for (int i = 0; i < names.size(); ++i)
        row.append(i);
    rs.AddRow(row);
    const QString xml = rowset::WriteRowset(rs);

    QVERIFY(xml.contains("name='c0' rs:name='Last Name'"));
    // rs:number counts from 1, so index 2 is number 3.
    QVERIFY(xml.contains("name='Name' rs:number='3'"));
    QVERIFY(xml.contains("name='c3' rs:name='Name'"));
    QVERIFY(xml.contains("name='ok_name.2-x' rs:number"));
    auto back = ReadBack(xml);
    QVERIFY(back);
    QCOMPARE(back->ColumnCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(back->ColumnName(i), names.at(i));
        QCOMPARE(back->Fields(i)->Value(), QVariant(qint64(i)));
    }
}

void tst_RowsetWriter::infersColumnTypes_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("type");

    // NULLs have no say in the type, and a column of nothing else is string. Integers widen to
    // float in either order, while other mixtures, even booleans with integers, fall back to
    // string.
    QTest::newRow("all NULL") << QVariantList{QVariant(), QVariant()} << "string";
    QTest::newRow("integers") << QVariantList{QVariant(), 1, 2} << "int";
    QTest::newRow("integers and doubles") << QVariantList{1, 2.5} << "float";
    QTest::newRow("doubles and integers") << QVariantList{2.5, 1} << "float";
    QTest::newRow("integers and text") << QVariantList{1, "x"} << "string";
    QTest::newRow("booleans") << QVariantList{true, QVariant()} << "boolean";
    QTest::newRow("booleans and integers") << QVariantList{true, 1} << "string";
    QTest::newRow("dates") << QVariantList{QDate(2026, 1, 1)} << "dateTime";
}

void tst_RowsetWriter::infersColumnTypes()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, type);
    Recordset rs({"v"});
    for (const QVariant& v : values)
        rs.AddRow({v});
    const QString xml = rowset::WriteRowset(rs);
    // With a single column, finding the type anywhere in the XML is enough.
    QVERIFY2(xml.contains("dt:type='" + type + "'"), qPrintable(xml));
    QVERIFY(ReadBack(xml));
}

void tst_RowsetWriter::convertsToGivenTypes()
{
    // The text "4/24/2026 7:01 PM" is read as a date by the default locale, so the test sets en_US
    // and puts the C locale back afterwards.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    Recordset rs({"AsText", "AsInt", "AsDouble", "AsFlag", "AsDate"});
    rs.AddRow({2.5, " 12 ", "1.5", "True", "4/24/2026 7:01 PM"});
    rs.AddRow({true, 3.0, true, 0, QDateTime(QDate(2026, 1, 2), QTime(3, 4))});
    rs.AddRow({"x", "twelve", "n/a", "maybe", "someday"}); // no such values: NULL
    // 2.5 isn't rounded to an integer but becomes NULL, as do the invalid date-time and the number
    // 1 in the date column. A nonzero number such as 7 is True.
    rs.AddRow({"y", 2.5, QDateTime(), 7, 1});
    const QVector<ColumnType> types = {ColumnType::String, ColumnType::Integer, ColumnType::Double,
                                       ColumnType::Boolean, ColumnType::DateTime};
    auto back = ReadBack(rowset::WriteRowset(rs, &types));
    QVERIFY(back);
    QCOMPARE(DumpRecordset(*back),
             QStringLiteral("AsText,AsInt,AsDouble,AsFlag,AsDate\n"
                            "s:2.5 i:12 d:1.5 b:True t:2026-04-24T19:01:00.000\n"
                            "s:True i:3 d:1 b:False t:2026-01-02T03:04:00.000\n"
                            "s:x - - - -\n"
                            "s:y - - b:True -"));
    QLocale::setDefault(QLocale::c());

    // One type for five columns doesn't fit, and the output must still contain string columns:
    // AsText mixes a number, a boolean and texts.
    const QVector<ColumnType> wrongLength = {ColumnType::Integer};
    QVERIFY(rowset::WriteRowset(rs, &wrongLength).contains("dt:type='string'"));
}

// The zone here is Berlin (UTC+2 in summer): a local value and a Qt::UTC one are written as they
// stand, a value with another offset in local time.
void tst_RowsetWriter::writesWallClockTimes()
{
    Recordset rs({"Local", "Wall", "Offset"});
    rs.AddRow({QDateTime(QDate(2026, 7, 1), QTime(9, 30)),
               QDateTime(QDate(2026, 7, 1), QTime(9, 30), Qt::UTC),
               QDateTime(QDate(2026, 7, 1), QTime(9, 30), Qt::OffsetFromUTC, -4 * 3600)});
    const QString xml = rowset::WriteRowset(rs);
    // 09:30 at UTC-4 is 13:30 UTC, which is 15:30 in Berlin in July.
    QVERIFY2(xml.contains("Local='2026-07-01T09:30:00' Wall='2026-07-01T09:30:00' "
                          "Offset='2026-07-01T15:30:00'"),
             qPrintable(xml));
}

void tst_RowsetWriter::writesEveryDigitOfATime_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    // Values in Qt::UTC are written as they stand, so the expected digits don't depend on the zone
    // or its summer time.
    const auto wall = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("padded") << wall(987, 1, 2, 3, 4, 5, 0) << "0987-01-02T03:04:05";
    QTest::newRow("largest") << wall(9999, 12, 31, 23, 59, 59, 0) << "9999-12-31T23:59:59";
    // Zero milliseconds are left out, as in the rows above; others take three digits, so 7 becomes
    // .007.
    QTest::newRow("milliseconds") << wall(2026, 10, 20, 11, 12, 13, 7) << "2026-10-20T11:12:13.007";
    QTest::newRow("more milliseconds")
        << wall(2026, 10, 20, 11, 12, 13, 999) << "2026-10-20T11:12:13.999";
    QTest::newRow("five-digit year")
        << wall(12345, 6, 7, 8, 9, 10, 11) << "12345-06-07T08:09:10.011";
}

void tst_RowsetWriter::writesEveryDigitOfATime()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    Recordset rs({"When"});
    rs.AddRow({value});
    const QString xml = rowset::WriteRowset(rs);
    // The closing quote belongs to the searched text, so surplus digits such as a trailing .000
    // would fail.
    QVERIFY2(xml.contains(QStringLiteral("When='%1'").arg(text)), qPrintable(xml));
}

void tst_RowsetWriter::emptyRecordset()
{
    auto none = ReadBack(rowset::WriteRowset(Recordset()));
    QVERIFY(none);
    QCOMPARE(none->ColumnCount(), 0);
    QCOMPARE(none->RecordCount(), 0);

    // Columns without rows keep their names, and the recordset stands at its end from the start.
    auto noRows = ReadBack(rowset::WriteRowset(Recordset({"Result"})));
    QVERIFY(noRows);
    QCOMPARE(noRows->ColumnName(0), QStringLiteral("Result"));
    QVERIFY(noRows->Eof());
}

QTEST_APPLESS_MAIN(tst_RowsetWriter)
#include "tst_RowsetWriter.moc"
