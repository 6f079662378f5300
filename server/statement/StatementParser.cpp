#include "StatementParser.h"

#include "RawStatements.h"
#include "Tokenizer.h"

namespace qvserver
{
namespace
{

bool IsWord(const Token& token, QLatin1StringView word)
{
    return token.type == Token::Type::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

class CallParser
{
public:
    CallParser(const QVector<Token>& tokens, qsizetype start, const StatementLimits& limits)
        : m_tokens(tokens), m_pos(start), m_limits(limits)
    {
    }

    // Reads the arguments up to the end; false with error() on anything else.
    bool Parse(Statement& statement)
    {
        if (AtEnd())
            return true;
        for (;;) {
            Argument argument;
            const bool named = m_tokens[m_pos].type == Token::Type::Parameter;
            if (!statement.arguments.isEmpty() && named != statement.named)
                return Fail(QStringLiteral("named and positional arguments mixed"));
            statement.named = named;
            if (named) {
                argument.name = m_tokens[m_pos++].text;
                if (AtEnd() || m_tokens[m_pos].type != Token::Type::Equals)
                    return Fail(QStringLiteral("'=' expected after @%1").arg(argument.name));
                ++m_pos;
            }
            if (!ReadValue(argument.value))
                return false;
            statement.arguments.append(argument);
            if (statement.arguments.size() > m_limits.maxArguments)
                return Fail(QStringLiteral("too many arguments"));
            if (AtEnd())
                return true;
            if (m_tokens[m_pos].type != Token::Type::Comma)
                return Fail(QStringLiteral("',' expected"));
            ++m_pos;
            if (AtEnd()) {
                if (named)
                    return Fail(QStringLiteral("argument name expected"));
                if (statement.arguments.size() >= m_limits.maxArguments)
                    return Fail(QStringLiteral("too many arguments"));
                statement.arguments.append(Argument{});
                return true;
            }
        }
    }

    const QString& Error() const { return m_error; }

private:
    bool AtEnd() const { return m_pos >= m_tokens.size(); }

    bool Fail(const QString& error)
    {
        m_error = error;
        return false;
    }

    bool ReadValue(Literal& value)
    {
        if (AtEnd() || m_tokens[m_pos].type == Token::Type::Comma) {
            value.kind = Literal::Kind::Empty;
            return true;
        }
        const Token& token = m_tokens[m_pos++];
        switch (token.type) {
        case Token::Type::Number:
            value = {Literal::Kind::Number, token.text};
            return true;
        case Token::Type::Text:
            value = {Literal::Kind::Text, token.text};
            return true;
        case Token::Type::Word:
            if (IsWord(token, QLatin1StringView("NULL"))) {
                value.kind = Literal::Kind::Null;
                return true;
            }
            if (IsWord(token, QLatin1StringView("TRUE")) ||
                IsWord(token, QLatin1StringView("FALSE"))) {
                value = {Literal::Kind::Boolean, token.text.toUpper()};
                return true;
            }
            // The word itself is not repeated: it may be a value typed without quotes.
            return Fail(QStringLiteral("unexpected word where a value belongs"));
        default:
            return Fail(QStringLiteral("value expected"));
        }
    }

    const QVector<Token>& m_tokens;
    qsizetype m_pos;
    const StatementLimits& m_limits;
    QString m_error;
};

} // namespace

ParseResult ParseStatement(const QString& text, const StatementLimits& limits)
{
    ParseResult result;
    if (text.size() > limits.maxStatementLength) {
        result.error = QStringLiteral("statement too long");
        return result;
    }
    const Tokens tokens = Tokenize(text, limits);
    const QVector<Token>& list = tokens.tokens;
    if (!list.isEmpty() && (IsWord(list[0], QLatin1StringView("SELECT")) ||
                            IsWord(list[0], QLatin1StringView("UPDATE")))) {
        if (!tokens.error.isEmpty()) {
            result.error = tokens.error;
            return result;
        }
        result.statement = MatchRawStatement(list, &result.error);
        if (result.statement)
            result.procedure = result.statement->procedure;
        return result;
    }

    qsizetype pos = 0;
    if (!list.isEmpty() && (IsWord(list[0], QLatin1StringView("EXEC")) ||
                            IsWord(list[0], QLatin1StringView("EXECUTE"))))
        pos = 1;
    if (pos >= list.size() || list[pos].type != Token::Type::Word) {
        result.error =
            tokens.error.isEmpty() ? QStringLiteral("procedure name expected") : tokens.error;
        return result;
    }
    result.procedure = list[pos].text;
    if (!tokens.error.isEmpty()) {
        result.error = tokens.error;
        return result;
    }
    Statement statement;
    statement.procedure = result.procedure;
    CallParser parser(list, pos + 1, limits);
    if (!parser.Parse(statement)) {
        result.error = parser.Error();
        return result;
    }
    result.statement = std::move(statement);
    return result;
}

} // namespace qvserver
