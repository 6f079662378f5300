#include "RawStatements.h"

#include <QRegularExpression>

namespace qvserver
{
namespace
{

struct Template {
    const char* pattern; // words, "*", "=", and {Name:int}, {Name:int|null} or {Name:text}
    const char* procedure;
};

const Template kTemplates[] = {
    {"SELECT * FROM Days ORDER BY DaySys", "raw.Days"},
    {"SELECT * FROM Events WHERE EventSys = {EventSys:int}", "raw.Event"},
    {"SELECT * FROM EventResources WHERE EventSys = {EventSys:int}", "raw.EventResources"},
    {"SELECT * FROM EventContacts WHERE EventSys = {EventSys:int}", "raw.EventContacts"},
    {"SELECT AccountRepresentativeDescription FROM AccountRepresentativeTypes "
     "WHERE OrganizationSys = {OrganizationSys:int} "
     "AND AccountRepresentativeDescription = {AccountRepresentativeDescription:text}",
     "raw.AccountRepresentativeType"},
    {"UPDATE Contacts SET OrganizationLocationSys = {OrganizationLocationSys:int|null} "
     "WHERE OrganizationSys = {OrganizationSys:int} AND ContactSys = {ContactSys:int}",
     "raw.ContactLocation"},
    {"UPDATE Users SET Password = {Password:text} WHERE UserSys = {UserSys:int}",
     "raw.UserPassword"},
};

bool IsInteger(const Token& token)
{
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    return token.type == Token::Type::Number && integer.match(token.text).hasMatch();
}

bool IsNull(const Token& token)
{
    return token.type == Token::Type::Word &&
           token.text.compare(QLatin1StringView("NULL"), Qt::CaseInsensitive) == 0;
}

bool MatchesWord(const Token& token, const QString& word)
{
    return token.type == Token::Type::Word && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

// Matches one template element against one token; a value element adds its argument.
bool MatchElement(const QString& element, const Token& token, Statement& statement)
{
    if (element == u'*')
        return token.type == Token::Type::Star;
    if (element == u'=')
        return token.type == Token::Type::Equals;
    if (!element.startsWith(u'{'))
        return MatchesWord(token, element);
    const QStringList parts = element.mid(1, element.size() - 2).split(u':');
    const QString& kind = parts[1];
    Argument argument{parts[0], {}};
    if ((kind == u"int" || kind == u"int|null") && IsInteger(token))
        argument.value = {Literal::Kind::Number, token.text};
    else if (kind == u"int|null" && IsNull(token))
        argument.value.kind = Literal::Kind::Null;
    else if (kind == u"text" && token.type == Token::Type::Text)
        argument.value = {Literal::Kind::Text, token.text};
    else
        return false;
    statement.arguments.append(argument);
    return true;
}

std::optional<Statement> MatchTemplate(const Template& entry, const QVector<Token>& tokens)
{
    const QStringList elements = QString::fromLatin1(entry.pattern).split(u' ');
    if (elements.size() != tokens.size())
        return std::nullopt;
    Statement statement{QString::fromLatin1(entry.procedure), {}, true};
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!MatchElement(elements[i], tokens[i], statement))
            return std::nullopt;
    }
    return statement;
}

// UPDATE OrganizationSettings SET a = 0|1 [, b = 0|1 ...] [, SupportToEmail = 't']
//     WHERE OrganizationSys = n
std::optional<Statement> MatchOrganizationSettings(const QVector<Token>& tokens, QString* error)
{
    const int n = int(tokens.size());
    if (n < 10 || !MatchesWord(tokens[1], QStringLiteral("OrganizationSettings")) ||
        !MatchesWord(tokens[2], QStringLiteral("SET")) ||
        !MatchesWord(tokens[n - 4], QStringLiteral("WHERE")) ||
        !MatchesWord(tokens[n - 3], QStringLiteral("OrganizationSys")) ||
        tokens[n - 2].type != Token::Type::Equals || !IsInteger(tokens[n - 1]))
        return std::nullopt;
    Statement statement{QStringLiteral("raw.OrganizationSettings"), {}, true};
    int pos = 3;
    for (;;) {
        if (pos + 3 > n - 4 || tokens[pos].type != Token::Type::Word ||
            tokens[pos + 1].type != Token::Type::Equals)
            return std::nullopt;
        const QString& column = tokens[pos].text;
        const Token& value = tokens[pos + 2];
        QString name;
        if (column.compare(QLatin1StringView("SupportToEmail"), Qt::CaseInsensitive) == 0) {
            if (value.type != Token::Type::Text)
                return std::nullopt;
            name = QStringLiteral("SupportToEmail");
        } else {
            for (const QString& known : OrganizationSettingSwitches()) {
                if (known.compare(column, Qt::CaseInsensitive) == 0)
                    name = known;
            }
            if (name.isEmpty()) {
                *error =
                    QStringLiteral("organisation setting '%1' is not known").arg(column.left(40));
                return std::nullopt;
            }
            if (value.type != Token::Type::Number || (value.text != u"0" && value.text != u"1"))
                return std::nullopt;
        }
        for (const Argument& earlier : statement.arguments) {
            if (earlier.name == name) {
                *error = QStringLiteral("organisation setting '%1' set twice").arg(name);
                return std::nullopt;
            }
        }
        const auto kind =
            value.type == Token::Type::Text ? Literal::Kind::Text : Literal::Kind::Number;
        statement.arguments.append({name, {kind, value.text}});
        pos += 3;
        if (pos == n - 4)
            break;
        if (tokens[pos].type != Token::Type::Comma)
            return std::nullopt;
        ++pos;
    }
    statement.arguments.append(
        {QStringLiteral("OrganizationSys"), {Literal::Kind::Number, tokens[n - 1].text}});
    return statement;
}

} // namespace

const QStringList& OrganizationSettingSwitches()
{
    static const QStringList switches = {
        QStringLiteral("AllowAutoFutureStatusUpdate"),
        QStringLiteral("AllowReceptionistCommentEdit"),
        QStringLiteral("ChatDisabled"),
        QStringLiteral("NotificationsDisabled"),
        QStringLiteral("DisableCalendarSync"),
        QStringLiteral("DisableEditDeleteFutureStatus"),
        QStringLiteral("FutureStatusDisabled"),
        QStringLiteral("HideStatusHistory"),
        QStringLiteral("HideStatusHistoryForOtherUsers"),
        QStringLiteral("PicturesDisabled"),
        QStringLiteral("SortOrder"),
        QStringLiteral("ShowLocation"),
        QStringLiteral("SearchAllOrganizations"),
        QStringLiteral("HideOrganizationFromReports"),
        QStringLiteral("HideOrganizationFromSearch"),
        QStringLiteral("ShowLunchTimes"),
        QStringLiteral("ShowCustomerLocationInStatusComment"),
        QStringLiteral("ShowCustomerLocationWithStatus"),
        QStringLiteral("ShowLocationWithStatus"),
        QStringLiteral("DisableMyCustomers"),
        QStringLiteral("OnlyPromptForRequiredUpgrade"),
        QStringLiteral("EncryptChat"),
        QStringLiteral("RoundReturnTime"),
        QStringLiteral("ShowCounterColAdmins"),
        QStringLiteral("ShowCounterColAllUsers"),
        QStringLiteral("DisableStatusHistoryModifications"),
        QStringLiteral("ProcessReturnTimes"),
        QStringLiteral("ShowCustomerSearchTab"),
        QStringLiteral("ShowGuestLogTab"),
        QStringLiteral("ShowResourcesTab"),
        QStringLiteral("EnableStatusCounter"),
        QStringLiteral("SignOutAllUsers"),
    };
    return switches;
}

std::optional<Statement> MatchRawStatement(const QVector<Token>& tokens, QString* error)
{
    for (const Template& entry : kTemplates) {
        if (auto statement = MatchTemplate(entry, tokens))
            return statement;
    }
    if (tokens.size() > 1 && MatchesWord(tokens[0], QStringLiteral("UPDATE"))) {
        if (auto statement = MatchOrganizationSettings(tokens, error))
            return statement;
    }
    if (error->isEmpty())
        *error = QStringLiteral("statement matches no accepted form");
    return std::nullopt;
}

} // namespace qvserver
