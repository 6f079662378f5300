#include "Arguments.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <optional>

namespace qvserver
{
namespace
{

QString Key(const QString& name)
{
    return name.toCaseFolded();
}

std::optional<qint32> ToInt(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,10}$"));
    const QString trimmed = text.trimmed();
    if (integer.match(trimmed).hasMatch()) {
        const qlonglong value = trimmed.toLongLong();
        if (value >= std::numeric_limits<qint32>::min() &&
            value <= std::numeric_limits<qint32>::max())
            return qint32(value);
        return std::nullopt;
    }
    // "7.0" or "1E+3": accepted when the value is a whole number in range.
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value) ||
        value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

std::optional<double> ToNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    const double value = trimmed.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ToFlag(const Literal& literal)
{
    const QString text = literal.text.trimmed();
    if (literal.kind == Literal::Kind::Boolean ||
        (literal.kind == Literal::Kind::Text && (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 ||
                                                 text.compare(u"FALSE", Qt::CaseInsensitive) == 0)))
        return text.compare(u"TRUE", Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (literal.kind == Literal::Kind::Number || literal.kind == Literal::Kind::Text) {
        if (text == u"1")
            return 1;
        if (text == u"0")
            return 0;
    }
    return std::nullopt;
}

std::optional<QDateTime> ToDateTime(const QString& text)
{
    // 'YYYYMMDD[ HH:MM]' or 'YYYY-MM-DD[ HH:MM[:SS]]', read as a wall-clock time: it is kept in
    // UTC terms so that no daylight-saving gap of the machine's zone can make it invalid.
    static const QRegularExpression compact(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?: (\\d{1,2}):(\\d{2}))?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString trimmed = text.trimmed();
    auto match = compact.match(trimmed);
    if (!match.hasMatch())
        match = iso.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc());
}

// Converts one literal for one parameter; an empty result with *error set means refused.
QVariant Convert(const Parameter& parameter, const Literal& literal, QString* error)
{
    const QString name = u'@' + parameter.name;
    auto refuse = [&](const QString& why) {
        *error = QStringLiteral("%1: %2").arg(name, why);
        return QVariant();
    };
    if (literal.kind == Literal::Kind::Empty) {
        if (parameter.emptyIsNull)
            return {};
        return refuse(QStringLiteral("no value"));
    }
    if (literal.kind == Literal::Kind::Null) {
        if (parameter.nullable || parameter.emptyIsNull)
            return {};
        return refuse(QStringLiteral("NULL is not accepted"));
    }
    const bool numberOrText =
        literal.kind == Literal::Kind::Number || literal.kind == Literal::Kind::Text;
    switch (parameter.type) {
    case ParamType::Int:
        if (numberOrText) {
            if (const auto value = ToInt(literal.text))
                return *value;
        }
        return refuse(QStringLiteral("a whole number is expected"));
    case ParamType::Number:
        if (numberOrText) {
            if (const auto value = ToNumber(literal.text))
                return *value;
        }
        return refuse(QStringLiteral("a number is expected"));
    case ParamType::Text:
        if (!numberOrText)
            return refuse(QStringLiteral("a text is expected"));
        if (literal.text.size() > parameter.maxLength)
            return refuse(
                QStringLiteral("text longer than %1 characters").arg(parameter.maxLength));
        return literal.text;
    case ParamType::Flag:
        if (const auto value = ToFlag(literal))
            return *value;
        return refuse(QStringLiteral("TRUE, FALSE, 1 or 0 is expected"));
    case ParamType::DateTime:
        if (literal.kind == Literal::Kind::Text) {
            if (const auto value = ToDateTime(literal.text))
                return *value;
        }
        return refuse(QStringLiteral("a date is expected"));
    }
    return refuse(QStringLiteral("unknown type"));
}

} // namespace

bool Arguments::Bind(const Statement& statement, const QVector<Parameter>& parameters,
                     Arguments* arguments, QString* error)
{
    arguments->m_values.clear();
    error->clear();
    QVector<const Literal*> given(parameters.size(), nullptr);
    if (statement.named) {
        for (const Argument& argument : statement.arguments) {
            qsizetype index = -1;
            for (qsizetype i = 0; i < parameters.size(); ++i) {
                if (parameters[i].name.compare(argument.name, Qt::CaseInsensitive) == 0)
                    index = i;
            }
            if (index < 0) {
                *error = QStringLiteral("unknown parameter @%1").arg(argument.name.left(40));
                return false;
            }
            if (given[index]) {
                *error = QStringLiteral("@%1 given twice").arg(parameters[index].name);
                return false;
            }
            given[index] = &argument.value;
        }
    } else {
        if (statement.arguments.size() > parameters.size()) {
            *error = QStringLiteral("%1 arguments given, at most %2 accepted")
                         .arg(statement.arguments.size())
                         .arg(parameters.size());
            return false;
        }
        for (qsizetype i = 0; i < statement.arguments.size(); ++i)
            given[i] = &statement.arguments[i].value;
    }
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const Parameter& parameter = parameters[i];
        QVariant value;
        if (given[i]) {
            value = Convert(parameter, *given[i], error);
            if (!error->isEmpty())
                return false;
        } else if (parameter.required) {
            *error = QStringLiteral("@%1 is missing").arg(parameter.name);
            return false;
        } else {
            value = parameter.defaultValue;
        }
        arguments->m_values.insert(Key(parameter.name), value);
    }
    return true;
}

QString Arguments::Text(const QString& name) const
{
    const QString text = Value(name).toString();
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant Arguments::Value(const QString& name) const
{
    const auto found = m_values.constFind(Key(name));
    if (found == m_values.constEnd())
        throw std::logic_error("no parameter " + name.toStdString());
    return *found;
}

} // namespace qvserver
