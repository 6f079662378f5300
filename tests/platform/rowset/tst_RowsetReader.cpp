/*
 * Feeds rowset XML, held in strings, to Recordset::Open and compares the outcome with a one-text
 * dump, or expects a null result with a reason. Documents are pieced together from kHead, Column
 * and kSchemaEnd, or by OneColumn when one column will do. The sample and bad-input tests open
 * each document twice, the second time with a trailing comment, so that both ways of reading must
 * give the same answer. initTestCase has to set the time zone before a local date-time is made, as
 * the expected clock changes are those of that zone.
 */
#include "Recordset.h"
#include "RowsetDump.h"

#include <QTest>
#include <ctime>

using rowset::Recordset;

namespace
{

// The namespace declarations and schema opening as ADO writes them.
const QString kHead = QStringLiteral("<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                                     "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
                                     "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
                                     "\txmlns:z='#RowsetSchema'>\n"
                                     "<s:Schema id='RowsetSchema'>\n"
                                     "\t<s:ElementType name='row' content='eltOnly'>\n");
// Closes the ElementType and the Schema that kHead leaves open, so the columns of a sample go
// between the two.
const QString kSchemaEnd = QStringLiteral("\t\t<s:extends type='rs:rowbase'/>\n"
                                          "\t</s:ElementType>\n"
                                          "</s:Schema>\n");

// Declares a column with its type on a datatype child. The number is 1 for each column, so samples
// with several columns rely on the order of the declarations. Both arguments are filled in by one
// call, so a %2 inside a name would not be replaced in turn.
QString Column(const QString& name, const QString& type)
{
    return QStringLiteral("\t\t<s:AttributeType name='%1' rs:number='1' rs:nullable='true'>\n"
                          "\t\t\t<s:datatype dt:type='%2' dt:maxLength='8'/>\n"
                          "\t\t</s:AttributeType>\n")
        .arg(name, type);
}

// A document of one typed column named v and the given rows.
QString OneColumn(const QString& type, const QString& rows)
{
    // The rows are pasted in unescaped. That lets the bad-input cases place broken markup here,
    // but a caller has to write its own references for quotes or ampersands.
    return kHead + Column("v", type) + kSchemaEnd + "<rs:data>\n" + rows + "</rs:data>\n</xml>";
}

// A comment after the root element: well-formed, and left to QXmlStreamReader.
const QString kComment = QStringLiteral("<!-- read by the general reader -->");

// What ADO writes for the Shippers table, double-quoted, with its full column properties.
const QString kShippers = QStringLiteral(R"(<xml xmlns:s="uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882"
xmlns:dt="uuid:C2F41010-65B3-11d1-A29F-00AA00C14882"
xmlns:rs="urn:schemas-microsoft-com:rowset"
xmlns:z="#RowsetSchema">
  <s:Schema id="RowsetSchema">
    <s:ElementType name="row" content="eltOnly" rs:updatable="true">
      <s:AttributeType name="ShipperID" rs:number="1"
        rs:basetable="shippers" rs:basecolumn="ShipperID"
        rs:keycolumn="true">
        <s:datatype dt:type="int" dt:maxLength="4" rs:precision="10"
          rs:fixedlength="true" rs:maybenull="false"/>
      </s:AttributeType>
      <s:AttributeType name="CompanyName" rs:number="2"
        rs:nullable="true" rs:write="true" rs:basetable="shippers"
        rs:basecolumn="CompanyName">
        <s:datatype dt:type="string" dt:maxLength="40" />
      </s:AttributeType>
      <s:AttributeType name="Phone" rs:number="3" rs:nullable="true"
        rs:write="true" rs:basetable="shippers"
        rs:basecolumn="Phone">
        <s:datatype dt:type="string" dt:maxLength="24"/>
      </s:AttributeType>
      <s:extends type="rs:rowbase"/>
    </s:ElementType>
  </s:Schema>

  <rs:data>
    <z:row ShipperID="1" CompanyName="Speedy Express"
      Phone="(503) 555-9831"/>
    <z:row ShipperID="2" CompanyName="United Package"
      Phone="(503) 555-3199"/>
  </rs:data>
</xml>
)");

} // namespace

// The tests share no members; each opens its own documents, and only the time zone is common to
// the process.
class tst_RowsetReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void adoSamples_data();
    void adoSamples();
    void types_data();
    void types();
    void localDateTimes();
    void zonedDateTimes();
    void badInput_data();
    void badInput();
    void scannerAgreesWithStreamReader();
    void columnNamedTwice();
    void hugeAttribute();
    void opensOnFirstRow();
};

void tst_RowsetReader::initTestCase()
{
    // A zone with daylight saving, so that date-times meet both offsets and the changes.
    qputenv("TZ", "Europe/Berlin");
    // The C library may keep the zone it has already read; this makes it take up the changed TZ.
    tzset();
}

// A document here has to end with its root element, with at most blanks behind it, because the
// test appends a comment to it.
void tst_RowsetReader::adoSamples_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("dump");

    const QString shippers = "ShipperID,CompanyName,Phone\n"
                             "i:1 s:Speedy Express s:(503) 555-9831\n"
                             "i:2 s:United Package s:(503) 555-3199";
    QTest::newRow("double quotes, full properties") << kShippers << shippers;

    QString declared = kShippers;
    declared.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    QTest::newRow("XML declaration, CRLF") << declared << shippers;

    // The string is already decoded text, so the encoding named in a declaration must not change
    // the result, be it UTF-8 as above or windows-1252 here.
    QString declaredSingle = kShippers;
    declaredSingle.prepend(
        "\xef\xbb\xbf<?xml version='1.0' encoding='windows-1252' standalone='yes'?>");
    QTest::newRow("byte order mark, declaration in single quotes") << declaredSingle << shippers;

    QTest::newRow("type on the AttributeType, single quotes")
        << kHead +
               "<s:AttributeType name='StatusSys' rs:number='1' dt:type='int'/>"
               "<s:AttributeType name='Status' rs:number='2' dt:type='string'/>" +
               kSchemaEnd + "<rs:data><z:row StatusSys='3' Status='Lunch'/></rs:data></xml>"
        << "StatusSys,Status\ni:3 s:Lunch";

    // The name attribute says what the rows use, rs:name what the column is called. The two must
    // be kept apart: "Last Name" and "1st" could not be XML attribute names at all, so the rows
    // can only carry c0 and c1.
    QTest::newRow("rs:name aliases")
        << kHead + "<s:AttributeType name='c0' rs:name='Last Name' rs:number='1'/>" +
               "<s:AttributeType name='c1' rs:name='1st' rs:number='2' dt:type='i4'/>" +
               kSchemaEnd + "<rs:data><z:row c0='Smith' c1='5'/></rs:data></xml>"
        << "Last Name,1st\ns:Smith i:5";

    QTest::newRow("rows wrapped in rs:insert")
        << OneColumn("int", "<z:row v='1'/><rs:insert><z:row v='2'/><z:row v='3'/></rs:insert>")
        << "v\ni:1\ni:2\ni:3";

    // Only the row standing directly in rs:update counts. The old value 1 under rs:original and
    // the deleted row 9 are passed over, which leaves one row with 2.
    QTest::newRow("pending update: current values only")
        << OneColumn("int", "<rs:update><rs:original><z:row v='1'/></rs:original>"
                            "<z:row v='2'/></rs:update><rs:delete><z:row v='9'/></rs:delete>")
        << "v\ni:2";

    // XML allows blanks around the equals sign and before a closing bracket, so a reader may not
    // count on ADO's usual layout.
    QTest::newRow("whitespace and line breaks anywhere")
        << QStringLiteral("  <xml\n xmlns:s = 'uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
                          "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
                          "\txmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'\n>"
                          "\n\n<s:Schema\nid='RowsetSchema'\n>\t<s:ElementType\n name='row'>"
                          "<s:AttributeType\n\tname='a'\n><s:datatype\n dt:type\n=\n'int'\n/>"
                          "</s:AttributeType\n>\n</s:ElementType>\n</s:Schema>\n\n<rs:data\n>"
                          "\n<z:row\n a\n=\n'4'\n/>\r\n</rs:data>\n</xml>\n\n")
        << "a\ni:4";

    // In the first row of the dump, "s:" with nothing behind it is the empty text of a, and the
    // dash after the blank is the missing b.
    QTest::newRow("absent attribute is NULL, empty is empty text")
        << kHead + Column("a", "string") + Column("b", "int") + kSchemaEnd +
               "<rs:data><z:row a=''/><z:row b='1'/><z:row/></rs:data></xml>"
        << "a,b\ns: -\n- i:1\n- -";

    // Line breaks written as references stay as they are, while raw ones in an attribute would be
    // normalised to blanks. The reference &#x1F600; lies beyond 16 bits and becomes two UTF-16
    // units.
    QTest::newRow("entities and character references")
        << OneColumn("string", "<z:row v='it&apos;s &amp; &lt;b&gt; &quot;q&quot;'/>"
                               "<z:row v='line1&#13;&#10;line2&#9;end'/>"
                               "<z:row v='smile &#x263A; &#233; &#x1F600;'/>"
                               "<z:row v=\"raw ' quote\"/>")
        << QStringLiteral("v\ns:it's & <b> \"q\"\ns:line1\r\nline2\tend\n"
                          "s:smile \u263a \u00e9 \U0001F600\ns:raw ' quote");

    QTest::newRow("no datatype: text") << kHead + "<s:AttributeType name='a'/>" + kSchemaEnd +
                                              "<rs:data><z:row a='12'/></rs:data></xml>"
                                       << "a\ns:12";

    QTest::newRow("unknown datatype: text")
        << OneColumn("geography", "<z:row v='POINT(1 2)'/>") << "v\ns:POINT(1 2)";

    QTest::newRow("attribute not in the schema ignored")
        << OneColumn("int", "<z:row extra='x' v='1' rs:forcenull='v2'/>") << "v\ni:1";

    QTest::newRow("no rows") << OneColumn("int", "") << "v";
    QTest::newRow("self-closed data")
        << kHead + Column("v", "int") + kSchemaEnd + "<rs:data/></xml>"
        << "v";

    QTest::newRow("no columns") << kHead + kSchemaEnd + "<rs:data></rs:data></xml>"
                                << "";

    // Prefixes are free names in XML; only the namespace they are bound to counts. Here x, t, r
    // and q stand in for s, dt, rs and z, so comparing prefixes literally would find no schema.
    QTest::newRow("other prefixes")
        << QStringLiteral("<xml xmlns:x='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
                          "xmlns:t='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' "
                          "xmlns:r='urn:schemas-microsoft-com:rowset' xmlns:q='#RowsetSchema'>"
                          "<x:Schema id='RowsetSchema'><x:ElementType name='row'>"
                          "<x:AttributeType name='c0' r:name='Id'><x:datatype t:type='int'/>"
                          "</x:AttributeType></x:ElementType></x:Schema>"
                          "<r:data><q:row c0='8'/></r:data></xml>")
        << "Id\ni:8";

    // Values are placed by attribute name and not by position: c comes first in the row yet lands
    // in the third column, and b, which is absent, stays NULL.
    QTest::newRow("attributes in another order than the columns")
        << kHead + Column("a", "int") + Column("b", "int") + Column("c", "int") + kSchemaEnd +
               "<rs:data><z:row c='3' a='1'/></rs:data></xml>"
        << "a,b,c\ni:1 - i:3";

    QTest::newRow("non-ASCII names")
        << kHead + QStringLiteral("<s:AttributeType name='Gr\u00f6\u00dfe' dt:type='int'/>") +
               kSchemaEnd + QStringLiteral("<rs:data><z:row Gr\u00f6\u00dfe='7'/></rs:data></xml>")
        << QStringLiteral("Gr\u00f6\u00dfe\ni:7");

    // Half a surrogate pair is no character. Both ways of reading have to replace it with a
    // question mark instead of refusing the document.
    QTest::newRow("lone surrogate in the text: '?'")
        << OneColumn("string", "<z:row v='a" + QString(QChar(0xD800)) + "'/>") << "v\ns:a?";

    QTest::newRow("text and comments inside the data")
        << OneColumn("int", "<!-- first --><z:row v='1'>text</z:row>more<z:row v='2'/>")
        << "v\ni:1\ni:2";

    QString columns, reversed;
    QStringList names, values;
    // Each attribute is put in front of the earlier ones, so the row runs from c39 down to c0
    // while the schema runs upwards. A reader that walks both lists in step would miss the match.
    for (int c = 0; c < 40; ++c) {
        columns += Column(QStringLiteral("c%1").arg(c), "int");
        reversed.prepend(QStringLiteral(" c%1='%1'").arg(c));
        names.append(QStringLiteral("c%1").arg(c));
        values.append(QStringLiteral("i:%1").arg(c));
    }
    QTest::newRow("forty columns, the row's attributes reversed")
        << kHead + columns + kSchemaEnd + "<rs:data><z:row" + reversed + "/></rs:data></xml>"
        << names.join(u',') + "\n" + values.join(u' ');

    // Names of one length and the same ends, so that only their middles tell them apart.
    QString alike;
    // Padding to four digits gives x0000a to x1999a, each six letters long. Length, first and last
    // letter are equal throughout, and v, the only column, comes after all two thousand.
    for (int a = 0; a < 2000; ++a)
        alike += QStringLiteral(" x%1a='%1'").arg(a, 4, 10, QLatin1Char('0'));
    QTest::newRow("two thousand attributes of alike names, the column last")
        << OneColumn("int", "<z:row" + alike + " v='7'/>") << "v\ni:7";

    // Hexadecimal 41 is 65, the letter A, and decimal 66 is B. Leading zeros are legal in any
    // number, so a limit has to apply to the value and not to the count of digits.
    QTest::newRow("character references with leading zeros")
        << OneColumn("string", "<z:row v='&#x0000000041;&#000000000066;'/>") << "v\ns:AB";

    // A row inside a row makes no row of its own, and the child's v='5' must not overwrite the 1
    // of the row around it.
    QTest::newRow("child rows of a shaped rowset skipped")
        << OneColumn("int", "<z:row v='1'><child v='5'/><z:row v='6'/></z:row><z:row v='2'/>")
        << "v\ni:1\ni:2";
}

void tst_RowsetReader::adoSamples()
{
    QFETCH(QString, xml);
    QFETCH(QString, dump);
    // Plain documents take the quick scanner; a comment sends them through QXmlStreamReader.
    for (const QString& text : {xml, xml + kComment}) {
        // The text put in beforehand shows that a successful Open clears the caller's string;
        // otherwise an old reason would look like a new failure.
        QString error = "stale";
        auto rs = Recordset::Open(text, &error);
        QVERIFY2(rs, qPrintable(error));
        QVERIFY(error.isEmpty());
        QCOMPARE(DumpRecordset(*rs), dump);
    }
}

// Each value is opened as the only row of a column with that type. The letter at the start of the
// dump tells which type was stored, so a number kept as text would fail even with the right
// digits.
void tst_RowsetReader::types_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("dump");

    QTest::newRow("int") << "int"
                         << "-2147483648"
                         << "i:-2147483648";
    QTest::newRow("i1") << "i1"
                        << "-5"
                        << "i:-5";
    QTest::newRow("i2") << "i2"
                        << "300"
                        << "i:300";
    QTest::newRow("i4") << "i4"
                        << "70000"
                        << "i:70000";
    QTest::newRow("i8") << "i8"
                        << "9223372036854775807"
                        << "i:9223372036854775807";
    QTest::newRow("ui1") << "ui1"
                         << "255"
                         << "i:255";
    QTest::newRow("ui2") << "ui2"
                         << "65535"
                         << "i:65535";
    // This is the largest unsigned 32-bit number. It would turn negative in a signed 32-bit
    // integer, but the integer types are stored in 64 bits.
    QTest::newRow("ui4") << "ui4"
                         << "4294967295"
                         << "i:4294967295";
    // The digits without the sign are one more than the largest qint64, so reading them as a
    // positive number and negating it afterwards would overflow.
    QTest::newRow("i8 lowest") << "i8"
                               << "-9223372036854775808"
                               << "i:-9223372036854775808";
    // 2 to the power 64 minus 1 does not fit a qint64, so it is stored as a double instead of
    // being refused. Its text is rounded to 15 digits, which is why it ends in 096.
    QTest::newRow("ui8 beyond i8") << "ui8"
                                   << "18446744073709551615"
                                   << "d:1.84467440737096E+19";
    QTest::newRow("number") << "number"
                            << "12.5"
                            << "d:12.5";
    QTest::newRow("r4") << "r4"
                        << "0.25"
                        << "d:0.25";
    // Doubles of this size lie 2 apart, so the final 1 is lost on reading.
    QTest::newRow("r8 exponent") << "r8"
                                 << "1.0000000000000001E+16"
                                 << "d:1E+16";
    QTest::newRow("float") << "float"
                           << "-3"
                           << "d:-3";
    // Decimals and currency become doubles, so the trailing zeros of 1234.5600 are gone from the
    // text.
    QTest::newRow("decimal") << "decimal"
                             << "1234.5600"
                             << "d:1234.56";
    QTest::newRow("currency") << "fixed.14.4"
                              << "19.9900"
                              << "d:19.99";
    QTest::newRow("boolean 1") << "boolean"
                               << "1"
                               << "b:True";
    QTest::newRow("boolean 0") << "boolean"
                               << "0"
                               << "b:False";
    QTest::newRow("boolean True") << "boolean"
                                  << "True"
                                  << "b:True";
    QTest::newRow("boolean false") << "boolean"
                                   << "false"
                                   << "b:False";
    QTest::newRow("dateTime") << "dateTime"
                              << "2026-04-24T19:01:00"
                              << "t:2026-04-24T19:01:00.000";
    // A QDateTime holds milliseconds, so of the nine digits three remain.
    QTest::newRow("dateTime with nine-digit fraction") << "dateTime"
                                                       << "2026-04-24T19:01:00.123456789"
                                                       << "t:2026-04-24T19:01:00.123";
    QTest::newRow("dateTime.iso8601tz with zone") << "dateTime.iso8601tz"
                                                  << "2026-04-24T19:01:00+02:00"
                                                  << "t:2026-04-24T19:01:00.000";
    // The dump shows 17:01 and not Berlin's 19:01: a value with a zone keeps the clock time it was
    // written with.
    QTest::newRow("dateTime in UTC") << "dateTime.tz"
                                     << "2026-04-24T17:01:00Z"
                                     << "t:2026-04-24T17:01:00.000";
    QTest::newRow("date") << "date"
                          << "2026-04-24"
                          << "t:2026-04-24T00:00:00.000";
    // A time alone needs some date to be a date-time, and it gets 30 December 1899.
    QTest::newRow("time: day zero") << "time"
                                    << "07:05:09"
                                    << "t:1899-12-30T07:05:09.000";
    QTest::newRow("string") << "string"
                            << "x"
                            << "s:x";
    QTest::newRow("char") << "char"
                          << "Y"
                          << "s:Y";
    QTest::newRow("wstring") << "wstring"
                             << "w"
                             << "s:w";
    // Binary types are not decoded; the hexadecimal or base64 text is kept as it came, here and in
    // the next case.
    QTest::newRow("bin.hex") << "bin.hex"
                             << "0A1B"
                             << "s:0A1B";
    QTest::newRow("bin.base64") << "bin.base64"
                                << "AAE="
                                << "s:AAE=";
    QTest::newRow("uuid") << "uuid"
                          << "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"
                          << "s:{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    QTest::newRow("type name in other case") << "Int"
                                             << "4"
                                             << "i:4";
    // For numbers and dates an empty attribute means NULL, whereas in a string column it is an
    // empty text.
    QTest::newRow("empty number is NULL") << "int"
                                          << ""
                                          << "-";
    QTest::newRow("empty date is NULL") << "dateTime"
                                        << ""
                                        << "-";
}

void tst_RowsetReader::types()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    QFETCH(QString, dump);
    QString error;
    auto rs = Recordset::Open(OneColumn(type, "<z:row v='" + value + "'/>"), &error);
    QVERIFY2(rs, qPrintable(error));
    QCOMPARE(DumpRecordset(*rs), "v\n" + dump);
}

void tst_RowsetReader::localDateTimes()
{
    // Each text is paired with the local time it must become. On 29 March 2026 Berlin's clocks
    // jump from 02:00 to 03:00, so 02:30 does not exist and moves on to 03:30, while 01:59 and
    // 03:00 on either side stay. On 25 October the hour from 02:00 occurs twice; the cases stand
    // before and after it, where the time is unambiguous.
    struct {
        const char* text;
        QDateTime local;
    } const cases[] = {
        {"2026-01-15T08:30:00", QDateTime(QDate(2026, 1, 15), QTime(8, 30))},
        {"2026-07-15T23:59:59", QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59))},
        {"2026-03-29T01:59:00", QDateTime(QDate(2026, 3, 29), QTime(1, 59))},
        {"2026-03-29T02:30:00", QDateTime(QDate(2026, 3, 29), QTime(3, 30))}, // skipped hour
        {"2026-03-29T03:00:00", QDateTime(QDate(2026, 3, 29), QTime(3, 0))},
        {"2026-10-25T01:30:00", QDateTime(QDate(2026, 10, 25), QTime(1, 30))},
        {"2026-10-25T03:30:00", QDateTime(QDate(2026, 10, 25), QTime(3, 30))},
        {"1899-12-30T07:05:00", QDateTime(QDate(1899, 12, 30), QTime(7, 5))},
    };
    // Every value twice, in one rowset, so that the offsets looked up per hour are used again.
    QString rows;
    // The whole list is repeated, and not each value in place, so an hour comes up again after
    // others have been looked up. Eight cases give sixteen rows.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : cases)
            rows += QStringLiteral("<z:row v='%1'/>").arg(QLatin1String(c.text));
    }
    auto rs = Recordset::Open(OneColumn("dateTime", rows));
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), 2 * int(std::size(cases)));
    for (int row = 0; !rs->Eof(); rs->MoveNext(), ++row) {
        // The remainder maps the second pass back to the cases: row 8 is compared with case 0
        // again.
        const QDateTime& local = cases[row % std::size(cases)].local;
        const QDateTime value = rs->Fields("v")->Value().toDateTime();
        QCOMPARE(value, local); // the same moment
        // Equality of two QDateTime values compares the moment alone. A value kept in UTC would
        // pass it while showing other digits, so date and time are compared as well.
        QCOMPARE(value.date(), local.date());
        QCOMPARE(value.time(), local.time());
        QCOMPARE(value.toLocalTime().time(), local.time());
    }
}

void tst_RowsetReader::zonedDateTimes()
{
    auto rs = Recordset::Open(
        OneColumn("dateTime.iso8601tz",
                  "<z:row v='2026-04-24T19:01:00+02:00'/><z:row v='2026-04-24T17:01:00Z'/>"
                  "<z:row v='2026-04-24T12:01:00-0500'/>"));
    QVERIFY(rs);
    // All three texts name this moment: 19:01 less two hours, 17:01 as it is, and 12:01 plus five
    // hours. The last one writes its offset without a colon.
    const QDateTime utc(QDate(2026, 4, 24), QTime(17, 1), Qt::UTC);
    for (; !rs->Eof(); rs->MoveNext())
        QCOMPARE(rs->Fields("v")->Value().toDateTime().toUTC(), utc);
}

// Each of these must be refused as a whole, with and without a comment behind it.
void tst_RowsetReader::badInput_data()
{
    QTest::addColumn<QString>("xml");

    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << "  \r\n";
    QTest::newRow("plain text") << "Microsoft OLE DB Provider for SQL Server error '80040e14'";
    QTest::newRow("HTML error page") << "<!DOCTYPE html><html><head><title>500</title></head>"
                                        "<body><h1>Internal Server Error</h1><br></body></html>";
    QTest::newRow("well-formed XHTML")
        << "<html><body><p>The page cannot be displayed</p></body></html>";
    // The entity is properly declared and used, yet a document with such declarations is refused
    // instead of expanded.
    QTest::newRow("entity declarations")
        << "<!DOCTYPE xml [<!ENTITY a 'aaaa'>]>" + OneColumn("string", "<z:row v='&a;'/>");
    QTest::newRow("no schema") << "<xml><rs:data><z:row v='1'/></rs:data></xml>";
    // Cutting kHead just before its ElementType leaves an open, empty Schema, which is then closed
    // by hand.
    QTest::newRow("schema without row type")
        << kHead.left(kHead.indexOf("\t<s:ElementType")) + "</s:Schema><rs:data/></xml>";
    // The data element itself is required; an empty one, by contrast, is a valid result without
    // rows.
    QTest::newRow("no data") << kHead + Column("v", "int") + kSchemaEnd + "</xml>";
    QTest::newRow("column without a name")
        << kHead + "<s:AttributeType rs:number='1'/>" + kSchemaEnd + "<rs:data/></xml>";
    // The first row is good, but one bad value fails the whole document, so a caller never gets
    // part of the rows.
    QTest::newRow("no number") << OneColumn("int", "<z:row v='1'/><z:row v='abc'/>");
    // Only the first character, U+4E00, is no digit; the digits after it must not make the value
    // pass as a number.
    QTest::newRow("high character in an int")
        << OneColumn("i1", QStringLiteral("<z:row v='\u4e0090071992547409930'/>"));
    QTest::newRow("fraction in an int") << OneColumn("i4", "<z:row v='1.5'/>");
    // The decimal sign is the point whatever the locale, so a comma makes this no number.
    QTest::newRow("no double") << OneColumn("float", "<z:row v='1,5'/>");
    QTest::newRow("no boolean") << OneColumn("boolean", "<z:row v='yes'/>");
    QTest::newRow("no date") << OneColumn("dateTime", "<z:row v='yesterday'/>");
    // The form is right but February has no 30th day, so checking the pattern alone is not enough.
    QTest::newRow("no such day") << OneColumn("dateTime", "<z:row v='2026-02-30T00:00:00'/>");
    // XML predefines only five entities: amp, lt, gt, apos and quot. This one belongs to HTML.
    QTest::newRow("undefined entity") << OneColumn("string", "<z:row v='&nbsp;'/>");
    QTest::newRow("raw ampersand") << OneColumn("string", "<z:row v='a & b'/>");
    QTest::newRow("duplicate attribute") << OneColumn("string", "<z:row v='a' v='b'/>");
    QString many;
    for (int a = 0; a < 1000; ++a)
        many += QStringLiteral(" a%1='%1'").arg(a);
    // Names may not repeat in one tag even if no column uses them, and none of a0 to a999 is a
    // column. The repeated name is the first of the thousand here; in the next case it lies in the
    // middle and a new name follows it.
    QTest::newRow("duplicate among a thousand attributes")
        << OneColumn("string", "<z:row v='a'" + many + " a0='again'/>");
    QTest::newRow("duplicate far into a thousand attributes")
        << OneColumn("string", "<z:row v='a'" + many + " a777='again' b='1'/>");
    QTest::newRow("unquoted value") << OneColumn("int", "<z:row v=1/>");
    QTest::newRow("no equals sign") << OneColumn("int", "<z:row v '1'/>");
    QTest::newRow("no blank between attributes")
        << kHead + Column("a", "int") + Column("b", "int") + kSchemaEnd +
               "<rs:data><z:row a='1'b='2'/></rs:data></xml>";
    QTest::newRow("raw < in a value") << OneColumn("string", "<z:row v='a<b'/>");
    QTest::newRow("unclosed quote") << OneColumn("string", "<z:row v='abc/>");
    // The start tag's name is the beginning of the end tag's name, so comparing only as far as the
    // shorter one reaches would accept this.
    QTest::newRow("mismatched end tag") << OneColumn("int", "<z:row v='1'></z:rows>");
    QTest::newRow("control character")
        << OneColumn("string", QStringLiteral("<z:row v='a\u0001'/>"));
    // XML forbids the NUL character even when it is written as a reference.
    QTest::newRow("reference to NUL") << OneColumn("string", "<z:row v='&#0;'/>");
    QTest::newRow("reference to a surrogate") << OneColumn("string", "<z:row v='&#xD800;'/>");
    // Hexadecimal 100000041 cut to 32 bits is 41, the letter A. The range has to be checked while
    // the digits are added up, not at the end.
    QTest::newRow("reference wrapping past 32 bits")
        << OneColumn("string", "<z:row v='&#x100000041;'/>");
    // 1114112 is hexadecimal 110000, the first number past the last Unicode character.
    QTest::newRow("reference beyond U+10FFFF") << OneColumn("string", "<z:row v='&#1114112;'/>");
    QTest::newRow("reference without digits") << OneColumn("string", "<z:row v='&#x;'/>");
    QTest::newRow("reference without semicolon") << OneColumn("string", "<z:row v='&#65'/>");
    QTest::newRow("two roots") << OneColumn("int", "") + "<xml></xml>";
    // An XML declaration is allowed only as the very first thing in a document, so a single blank
    // before it is an error.
    QTest::newRow("declaration not at the start")
        << " <?xml version='1.0'?>" + OneColumn("int", "");
    QTest::newRow("declaration without version")
        << "<?xml encoding='UTF-8'?>" + OneColumn("int", "");
    // The reference would give a point and so a correct version, but references are not recognised
    // inside the declaration.
    QTest::newRow("reference in the declaration")
        << "<?xml version='1&#46;0'?>" + OneColumn("int", "");
    QTest::newRow("extra content after the root")
        << OneColumn("string", "<z:row v='a'/>") + "<xml/>";

    // Valid as it stands, so each refusal below comes from the cut alone. The cuts fall inside
    // tags, inside quoted values and between elements, and even a document that lacks just its
    // last bracket has to fail.
    const QString good = OneColumn("string", "<z:row v='first'/>\n<z:row v='second'/>\n");
    for (const QString& cutBefore :
         {QStringLiteral("<s:Schema"), QStringLiteral("dt:type"), QStringLiteral("</s:Schema>"),
          QStringLiteral("<rs:data>"), QStringLiteral("first"), QStringLiteral("second'"),
          QStringLiteral("</rs:data>"), QStringLiteral("</xml>"), QStringLiteral("xml>")}) {
        QTest::addRow("truncated before %s", qPrintable(cutBefore))
            << good.left(good.lastIndexOf(cutBefore));
    }
    QTest::newRow("truncated by one character") << good.chopped(1);
}

void tst_RowsetReader::badInput()
{
    QFETCH(QString, xml);
    for (const QString& text : {xml, xml + kComment}) {
        QString error;
        QVERIFY(!Recordset::Open(text, &error));
        // Every refusal starts with the same words, whatever the cause, and the particular reason
        // follows them.
        QVERIFY2(error.startsWith(QLatin1String("not a rowset: ")), qPrintable(error));
        QVERIFY(!Recordset::Open(text)); // no place for the reason: still no crash
    }
}

void tst_RowsetReader::scannerAgreesWithStreamReader()
{
    // Small faults everywhere in a document: the quick scanner and QXmlStreamReader (made to
    // read it by a trailing comment) must give the same rows or both refuse.
    const QString good =
        "<?xml version='1.0'?>\n" + kHead + Column("a", "int") + Column("b", "string") +
        "<s:AttributeType name='c0' rs:name='C c' dt:type='boolean'/>" + kSchemaEnd +
        "<rs:data>\n<z:row a='1' b='x &amp; &#x263A;&#10;y' c0='1'/>\n"
        "<rs:insert><z:row b=\"q'uote\"/></rs:insert></rs:data>\n</xml>";
    // Characters that mean something in markup, then a control character that XML forbids and half
    // a surrogate pair.
    const QString inserts[] = {"<",
                               ">",
                               "&",
                               "'",
                               "\"",
                               "=",
                               " ",
                               "\n",
                               "/",
                               "#",
                               "x",
                               ":",
                               ";",
                               "?",
                               "!",
                               "-",
                               QString(QChar(1)),
                               QString(QChar(0xD800))};
    // The fixed seed makes each run test the same 3000 documents, so a failure can be repeated.
    quint32 seed = 12345;
    auto next = [&seed](quint32 range) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps, so they are dropped before
        // the remainder is taken.
        return (seed >> 8) % range;
    };
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        QString doc = good;
        // The position is below the length, so there is a character to remove or replace; an
        // insertion goes in front of it.
        const qsizetype at = next(quint32(doc.size()));
        switch (next(3)) {
        case 0:
            doc.remove(at, 1);
            break;
        case 1:
            doc.insert(at, inserts[next(std::size(inserts))]);
            break;
        default:
            doc[at] = inserts[next(std::size(inserts))].at(0);
        }
        auto quick = Recordset::Open(doc);
        auto general = Recordset::Open(doc + kComment);
        // Only the fact of refusal has to agree, since the reasons may be worded differently. The
        // document is printed on failure because the loop gives no other hint which fault it was.
        QVERIFY2(bool(quick) == bool(general), qPrintable(doc));
        if (quick)
            QCOMPARE(DumpRecordset(*quick), DumpRecordset(*general));
        else
            ++refused;
    }
    // Without this the loop would also pass if both readers accepted nearly everything, and the
    // comparison would prove little.
    QVERIFY(refused > 1000); // most faults are faults
}

void tst_RowsetReader::columnNamedTwice()
{
    // Two columns of one attribute name: the first takes the row's value, the second stays
    // NULL; both keep their index, and lookup by name finds the first.
    auto same = Recordset::Open(kHead + Column("Name", "string") + Column("Name", "int") +
                                kSchemaEnd + "<rs:data><z:row Name='x'/></rs:data></xml>");
    QVERIFY(same);
    // The value x would be no valid int, so this also shows that the second column is not given
    // it.
    QCOMPARE(DumpRecordset(*same), QStringLiteral("Name,Name\ns:x -"));
    QCOMPARE(same->ColumnIndex("name"), 0);

    // The same column name through aliases (as for two joined tables): both hold values.
    auto aliased =
        Recordset::Open(kHead +
                        "<s:AttributeType name='c0' rs:name='Name'/><s:AttributeType name='c1' "
                        "rs:name='NAME'/>" +
                        kSchemaEnd + "<rs:data><z:row c0='first' c1='second'/></rs:data></xml>");
    QVERIFY(aliased);
    QCOMPARE(aliased->Fields("name")->Text(), QStringLiteral("first"));
    QCOMPARE(aliased->Fields(1)->Text(), QStringLiteral("second"));
}

void tst_RowsetReader::hugeAttribute()
{
    QString big;
    big.reserve(1 << 20);
    // Each piece is 26 characters, so the loop ends at 40330 pieces or 1048580 characters, just
    // above the limit. Decoded, a piece shrinks to 18 characters, so the value differs in length
    // from its source text.
    while (big.size() < (1 << 20))
        big += QStringLiteral("0123456789abcdef&#10;&amp;");
    auto rs = Recordset::Open(OneColumn("string", "<z:row v='" + big + "'/><z:row v='after'/>"));
    QVERIFY(rs);
    QCOMPARE(rs->RecordCount(), 2);
    QString expected = big;
    // The ampersand is decoded last, so that one produced here cannot become the start of another
    // reference.
    expected.replace("&#10;", "\n").replace("&amp;", "&");
    QCOMPARE(rs->Fields("v")->Text(), expected);
    rs->MoveNext();
    // The short row behind the long one shows that reading goes on at the right place after a
    // value of this size.
    QCOMPARE(rs->Fields("v")->Text(), QStringLiteral("after"));
}

void tst_RowsetReader::opensOnFirstRow()
{
    auto rs = Recordset::Open(kShippers);
    QVERIFY(rs);
    // Open leaves the cursor on the first row, so a caller can read at once without MoveFirst.
    QVERIFY(!rs->Bof());
    QVERIFY(!rs->Eof());
    QCOMPARE(rs->Fields("shipperid")->Value(), QVariant(qint64(1)));
    rs->MoveNext();
    QCOMPARE(rs->Fields("COMPANYNAME")->Text(), QStringLiteral("United Package"));
    rs->MoveNext();
    QVERIFY(rs->Eof());
    QVERIFY(!rs->Fields("Phone"));

    auto empty = Recordset::Open(OneColumn("int", ""));
    QVERIFY(empty);
    QVERIFY(empty->Eof());
    QVERIFY(empty->Bof());
    // The columns come from the schema and are known even without rows; only the fields are
    // missing, as there is no row to read them from.
    QCOMPARE(empty->ColumnIndex("V"), 0);
    QVERIFY(!empty->Fields("v"));
}

QTEST_APPLESS_MAIN(tst_RowsetReader)
#include "tst_RowsetReader.moc"
