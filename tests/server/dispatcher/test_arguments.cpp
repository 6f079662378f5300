/*
 * Parses argument lists, binds them to declared parameters and compares the result as text. Each
 * row of binds_data holds the arguments, the declarations and the expected text; binds passes the
 * first two to Bound, which parses, binds and then renders the values in declaration order. A type
 * letter before each value makes a row check the type of the stored QVariant as well as its value.
 * No database or dispatcher takes part, so what fails here lies in parsing or binding.
 */
#include "Arguments.h"
#include "StatementParser.h"

#include <QTest>

using namespace qvserver;

// Test data columns travel through Qt's meta-type system, so the vector type is declared to it.
// The macro has to stand at global scope, before the code that uses the type.
Q_DECLARE_METATYPE(QVector<qvserver::Parameter>)

namespace
{

// Binds "EXEC p <arguments>" to the parameters; the bound values as "Name=value" texts
// (typed: i:int, d:double, s:text, t:date-time, NULL), or "refused".
QString Bound(const QString& arguments, const QVector<Parameter>& parameters)
{
    // The name p is never looked up: the declarations come from the caller, so a row can pair any
    // argument list with any parameters.
    const ParseResult parsed = ParseStatement(QStringLiteral("EXEC p ") + arguments);
    // A word of its own, so that a text the parser rejects cannot pass for a row that expects the
    // binding to refuse.
    if (!parsed.statement)
        return QStringLiteral("unparsable");
    Arguments bound;
    QString error;
    // The error text is dropped; the rows fix that a binding is refused, not how the refusal is
    // worded.
    if (!Arguments::Bind(*parsed.statement, parameters, &bound, &error))
        return QStringLiteral("refused");
    QStringList values;
    for (const Parameter& parameter : parameters) {
        const QVariant value = bound.Value(parameter.name);
        QString text;
        // Null is tested before the type, since a null QVariant can still carry a type and would
        // otherwise print as i:0.
        if (value.isNull())
            text = QStringLiteral("NULL");
        else if (value.metaType().id() == QMetaType::Int)
            text = QStringLiteral("i:") + QString::number(value.toInt());
        else if (value.metaType().id() == QMetaType::Double)
            text = QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
        else if (value.metaType().id() == QMetaType::QDateTime)
            text = QStringLiteral("t:") +
                   value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            text = QStringLiteral("s:") + value.toString();
        values << parameter.name + u'=' + text;
    }
    return values.join(u' ');
}

} // namespace

class ArgumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void binds_data();
    void binds();
    void unknownNameIsAProgrammingError();
};

void ArgumentsTest::binds_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QVector<Parameter>>("parameters");
    QTest::addColumn<QString>("expected");

    const QVector<Parameter> one = {Parameter::Int(QStringLiteral("A"))};
    const QVector<Parameter> oneNullable = {Parameter::Int(QStringLiteral("A")).Nullable()};
    const QVector<Parameter> number = {Parameter::Number(QStringLiteral("A"))};
    const QVector<Parameter> text = {Parameter::Text(QStringLiteral("A"), 5)};
    const QVector<Parameter> flag = {Parameter::Flag(QStringLiteral("A"))};
    const QVector<Parameter> date = {Parameter::DateTime(QStringLiteral("A"))};
    // A is required and B falls back to "d", so one pair covers defaults, order of names and
    // missing arguments.
    const QVector<Parameter> two = {
        Parameter::Int(QStringLiteral("A")),
        Parameter::Text(QStringLiteral("B"), 10).Optional(QStringLiteral("d"))};

    QTest::newRow("int") << "12" << one << "A=i:12";
    QTest::newRow("negative int") << "-300" << one << "A=i:-300";
    QTest::newRow("int quoted") << "'17'" << one << "A=i:17";
    QTest::newRow("int as whole decimal") << "7.0" << one << "A=i:7";
    QTest::newRow("int from exponent") << "1E+3" << one << "A=i:1000";
    // A fraction is refused rather than rounded, while 7.0 above passes because nothing is lost.
    QTest::newRow("int fraction") << "7.5" << one << "refused";
    QTest::newRow("int too big") << "1E+16" << one << "refused";
    // 2147483648 is 2^31, one past the largest 32-bit value; its negative in the next row is the
    // smallest and still fits.
    QTest::newRow("int above 32 bits") << "2147483648" << one << "refused";
    QTest::newRow("int lowest") << "-2147483648" << one << "A=i:-2147483648";
    QTest::newRow("int from text") << "'abc'" << one << "refused";
    QTest::newRow("int from TRUE") << "TRUE" << one << "refused";
    QTest::newRow("NULL not allowed") << "NULL" << one << "refused";
    QTest::newRow("NULL allowed") << "NULL" << oneNullable << "A=NULL";
    QTest::newRow("empty slot refused") << ", 2"
                                        << QVector<Parameter>{Parameter::Int(QStringLiteral("A")),
                                                              Parameter::Int(QStringLiteral("B"))}
                                        << "refused";
    QTest::newRow("empty slot as NULL")
        << ", 2"
        << QVector<Parameter>{Parameter::Int(QStringLiteral("A")).EmptyIsNull(),
                              Parameter::Int(QStringLiteral("B"))}
        << "A=NULL B=i:2";
    QTest::newRow("number") << "-1200.5" << number << "A=d:-1200.5";
    // Seventeen significant digits tell any two doubles apart, which is why 1E-05 shows its binary
    // rounding here.
    QTest::newRow("number exponent") << "1E-05" << number << "A=d:1.0000000000000001e-05";
    QTest::newRow("number overflow") << "1E+400" << number << "refused";
    QTest::newRow("number quoted") << "'8.25'" << number << "A=d:8.25";
    // Five characters fill the declared length exactly; the sixth in the next row leads to a
    // refusal, not to a shortened text.
    QTest::newRow("text") << "'abcde'" << text << "A=s:abcde";
    QTest::newRow("text too long") << "'abcdef'" << text << "refused";
    QTest::newRow("text from number") << "42" << text << "A=s:42";
    QTest::newRow("text from TRUE") << "TRUE" << text << "refused";
    QTest::newRow("flag TRUE") << "TRUE" << flag << "A=i:1";
    QTest::newRow("flag FALSE") << "FALSE" << flag << "A=i:0";
    QTest::newRow("flag 'true'") << "'true'" << flag << "A=i:1";
    QTest::newRow("flag 'FALSE'") << "'FALSE'" << flag << "A=i:0";
    QTest::newRow("flag 1") << "1" << flag << "A=i:1";
    QTest::newRow("flag '0'") << "'0'" << flag << "A=i:0";
    QTest::newRow("flag 2") << "2" << flag << "refused";
    QTest::newRow("flag 'yes'") << "'yes'" << flag << "refused";
    QTest::newRow("date and time") << "'20240601 13:05'" << date << "A=t:2024-06-01 13:05:00";
    QTest::newRow("date only") << "'20240601'" << date << "A=t:2024-06-01 00:00:00";
    QTest::newRow("ISO date-time") << "'2024-06-01 13:05:09'" << date << "A=t:2024-06-01 13:05:09";
    // On 10 March 2024 clocks in much of the United States jump from 02:00 to 03:00. The value
    // must come back unshifted even where the machine's own zone has that gap.
    QTest::newRow("date in a DST gap stays valid")
        << "'20240310 02:30'" << date << "A=t:2024-03-10 02:30:00";
    QTest::newRow("impossible date") << "'20240231 10:00'" << date << "refused";
    QTest::newRow("date as number") << "20240601" << date << "refused";
    QTest::newRow("mixed date form") << "'2024-0601'" << date << "refused";
    QTest::newRow("positional with default") << "5" << two << "A=i:5 B=s:d";
    QTest::newRow("named, any order and case") << "@b = 'x', @A = 5" << two << "A=i:5 B=s:x";
    QTest::newRow("named, default") << "@A = 5" << two << "A=i:5 B=s:d";
    QTest::newRow("named, required missing") << "@B = 'x'" << two << "refused";
    QTest::newRow("named, unknown") << "@A = 5, @C = 1" << two << "refused";
    // @A and @a are one parameter, because names match without regard to case.
    QTest::newRow("named, twice") << "@A = 5, @a = 6" << two << "refused";
    QTest::newRow("too many positional") << "5, 'x', 7" << two << "refused";
}

void ArgumentsTest::binds()
{
    QFETCH(QString, arguments);
    QFETCH(QVector<Parameter>, parameters);
    QFETCH(QString, expected);
    QCOMPARE(Bound(arguments, parameters), expected);
}

void ArgumentsTest::unknownNameIsAProgrammingError()
{
    Arguments arguments;
    QString error;
    // With no parameters and no arguments the binding succeeds, so the exception below can only
    // come from asking for an undeclared name.
    QVERIFY(Arguments::Bind(Statement{QStringLiteral("p"), {}, false}, {}, &arguments, &error));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, arguments.Value(QStringLiteral("Missing")));
}

QTEST_GUILESS_MAIN(ArgumentsTest)
#include "test_arguments.moc"
