#include "Tokenizer.h"

#include "UncarriedCharacters.h"

namespace qvserver
{
namespace
{

bool IsWordStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsWordChar(QChar c)
{
    return IsWordStart(c) || (c >= u'0' && c <= u'9');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

class Reader
{
public:
    Reader(const QString& text, const StatementLimits& limits) : m_text(text), m_limits(limits) {}

    Tokens Run()
    {
        while (m_error.isEmpty()) {
            while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
                ++m_pos;
            if (m_pos >= m_text.size())
                break;
            ReadToken();
        }
        return {std::move(m_tokens), m_error};
    }

private:
    QChar At(qsizetype pos) const { return pos < m_text.size() ? m_text[pos] : QChar(); }

    void Fail(const QString& what)
    {
        m_error = what + QStringLiteral(" at character %1").arg(m_pos + 1);
    }

    void ReadToken()
    {
        if (m_tokens.size() >= m_limits.maxTokens)
            return Fail(QStringLiteral("too many tokens"));
        const QChar c = m_text[m_pos];
        if (IsWordStart(c)) {
            ReadWord(Token::Type::Word);
        } else if (c == u'@') {
            ++m_pos;
            if (!IsWordStart(At(m_pos)))
                return Fail(QStringLiteral("parameter name expected"));
            ReadWord(Token::Type::Parameter);
        } else if (IsDigit(c) || c == u'.' || c == u'-') {
            ReadNumber();
        } else if (c == u'\'') {
            ReadText();
        } else if (c == u',' || c == u'=' || c == u'*') {
            const auto type = c == u','   ? Token::Type::Comma
                              : c == u'=' ? Token::Type::Equals
                                          : Token::Type::Star;
            m_tokens.append({type, QString(c)});
            ++m_pos;
        } else {
            Fail(c.isNull() ? QStringLiteral("NUL character")
                            : QStringLiteral("unexpected character ") + rowset::CodePointName(c));
        }
    }

    void ReadWord(Token::Type type)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && IsWordChar(m_text[m_pos]))
            ++m_pos;
        if (m_pos - start > m_limits.maxWordLength)
            return Fail(QStringLiteral("name too long"));
        m_tokens.append({type, m_text.mid(start, m_pos - start)});
    }

    void ReadNumber()
    {
        const qsizetype start = m_pos;
        if (At(m_pos) == u'-')
            ++m_pos;
        qsizetype digits = 0;
        while (IsDigit(At(m_pos)))
            ++m_pos, ++digits;
        if (At(m_pos) == u'.') {
            ++m_pos;
            while (IsDigit(At(m_pos)))
                ++m_pos, ++digits;
        }
        if (digits == 0)
            return Fail(QStringLiteral("number expected"));
        if (At(m_pos) == u'E' || At(m_pos) == u'e') {
            ++m_pos;
            if (At(m_pos) == u'+' || At(m_pos) == u'-')
                ++m_pos;
            if (!IsDigit(At(m_pos)))
                return Fail(QStringLiteral("exponent expected"));
            while (IsDigit(At(m_pos)))
                ++m_pos;
        }
        if (IsWordChar(At(m_pos)) || At(m_pos) == u'.' || At(m_pos) == u'\'')
            return Fail(QStringLiteral("malformed number"));
        if (m_pos - start > m_limits.maxNumberLength)
            return Fail(QStringLiteral("number too long"));
        m_tokens.append({Token::Type::Number, m_text.mid(start, m_pos - start)});
    }

    // Finds the closing quote and the value's length first, so a literal over the limit is
    // refused before anything is copied.
    void ReadText()
    {
        const qsizetype start = ++m_pos;
        qsizetype length = 0;
        qsizetype end = start;
        for (;; ++end) {
            m_pos = end;
            if (end >= m_text.size())
                return Fail(QStringLiteral("unterminated text"));
            const QChar c = m_text[end];
            if (c.isNull())
                return Fail(QStringLiteral("NUL character in text"));
            // No answer could carry it, so no text may hold it.
            if (rowset::IsUncarried(c))
                return Fail(QStringLiteral("character ") + rowset::CodePointName(c) +
                            QStringLiteral(" in text"));
            if (c == u'\'') {
                if (At(end + 1) != u'\'')
                    break;
                ++end;
            }
            if (++length > m_limits.maxLiteralLength)
                return Fail(QStringLiteral("text too long"));
        }
        QString value;
        value.reserve(length);
        for (qsizetype i = start; i < end; ++i) {
            value.append(m_text[i]);
            if (m_text[i] == u'\'')
                ++i;
        }
        m_pos = end + 1;
        m_tokens.append({Token::Type::Text, value});
    }

    const QString& m_text;
    const StatementLimits& m_limits;
    qsizetype m_pos = 0;
    QVector<Token> m_tokens;
    QString m_error;
};

} // namespace

Tokens Tokenize(const QString& text, const StatementLimits& limits)
{
    return Reader(text, limits).Run();
}

} // namespace qvserver
