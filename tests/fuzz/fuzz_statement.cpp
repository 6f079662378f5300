// The server's statement parser: any text is accepted or refused with a reason, never both;
// what is accepted stays within the limits, and tighter limits only ever refuse more.
#include "FuzzCheck.h"
#include "StatementParser.h"

#include <QStringList>

using namespace qvserver;

namespace
{

QString Describe(const Statement& statement)
{
    QStringList parts;
    for (const Argument& argument : statement.arguments)
        parts << argument.name + u'=' + QString::number(int(argument.value.kind)) + u':' +
                     argument.value.text;
    return statement.procedure + u'[' + parts.join(u',') + u']';
}

void CheckResult(const ParseResult& result, const StatementLimits& limits)
{
    FuzzCheck(result.statement.has_value() == result.error.isEmpty(),
              "a statement, or else a reason", result.error);
    if (!result.statement)
        return;
    const Statement& statement = *result.statement;
    FuzzCheck(result.procedure == statement.procedure, "the procedure is the statement's");
    FuzzCheck(!statement.procedure.isEmpty(), "a procedure name");
    // The raw statements' templates fix their arguments; the limit is one of calls.
    if (!statement.procedure.startsWith(QLatin1StringView("raw.")))
        FuzzCheck(statement.arguments.size() <= limits.maxArguments, "at most maxArguments");
    for (const Argument& argument : statement.arguments) {
        FuzzCheck(statement.named == !argument.name.isEmpty(), "named all or none");
        if (argument.value.kind == Literal::Kind::Text)
            FuzzCheck(argument.value.text.size() <= limits.maxLiteralLength, "text within limit");
        if (argument.value.kind == Literal::Kind::Number)
            FuzzCheck(argument.value.text.size() <= limits.maxNumberLength, "number within limit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParseResult result = ParseStatement(text);
    CheckResult(result, {});

    // Tight limits refuse more, never less, and never change what they accept.
    StatementLimits tight;
    tight.maxStatementLength = 200;
    tight.maxArguments = 3;
    tight.maxLiteralLength = 8;
    tight.maxNumberLength = 5;
    const ParseResult limited = ParseStatement(text, tight);
    CheckResult(limited, tight);
    if (limited.statement) {
        FuzzCheck(result.statement && Describe(*result.statement) == Describe(*limited.statement),
                  "limits change nothing they accept", text);
    }
    return 0;
}
