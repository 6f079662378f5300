#include "ImportColumns.h"

#include "QVContact.h"
#include "QVUser.h"

namespace importcolumns
{

const QVector<Destination>& Destinations()
{
    static const QVector<Destination> destinations = {
        {QStringLiteral("username"), QStringLiteral("UserName"), 1, QStringLiteral("Username")},
        {QStringLiteral("password"), QStringLiteral("Password"), 2, QStringLiteral("Password")},
        {QStringLiteral("firstname"), QStringLiteral("FirstName"), 3, QStringLiteral("First Name")},
        {QStringLiteral("lastname"), QStringLiteral("LastName"), 4, QStringLiteral("Last Name")},
        {QStringLiteral("emailaddress"), QStringLiteral("EMailAddress"), 5,
         QStringLiteral("EmailAddress")},
        {QStringLiteral("phonenumber"), QStringLiteral("PhoneNumber"), 6,
         QStringLiteral("PhoneNumber")},
        {QStringLiteral("fax"), QStringLiteral("Fax"), 7, QStringLiteral("Fax")},
        {QStringLiteral("extension"), QStringLiteral("Extension"), 9, QStringLiteral("Ext")},
        {QStringLiteral("pager"), QStringLiteral("Pager"), 10, QStringLiteral("Pager")},
        {QStringLiteral("cell"), QStringLiteral("Cell"), 8, QStringLiteral("Cell")},
        {QStringLiteral("title"), QStringLiteral("Title"), 11, QStringLiteral("Position")},
        {QStringLiteral("address1"), QStringLiteral("Address1"), 12, QStringLiteral("Address1")},
        {QStringLiteral("address2"), QStringLiteral("Address2"), 13, QStringLiteral("Address2")},
        {QStringLiteral("city"), QStringLiteral("City"), 14, QStringLiteral("City")},
        {QStringLiteral("state"), QStringLiteral("State"), 15, QStringLiteral("State")},
        {QStringLiteral("zip"), QStringLiteral("Zip"), 16, QStringLiteral("Zip")},
        {QStringLiteral("group"), QStringLiteral("Group"), 17, QStringLiteral("Group")},
        {QStringLiteral("location"), QStringLiteral("Location"), 18, QStringLiteral("Location")},
        {QStringLiteral("userid"), QStringLiteral("UserID"), 19, QStringLiteral("UserID")},
        {QStringLiteral("userpin"), QStringLiteral("UserPIN"), 20, QStringLiteral("UserPIN")},
    };
    return destinations;
}

const Destination* Named(const QString& destinationText)
{
    QString key = destinationText;
    key.remove(u' ');
    key = key.toLower();
    for (const Destination& destination : Destinations())
        if (destination.key == key)
            return &destination;
    return nullptr;
}

QString MatchText(const QString& text)
{
    QString match = text;
    match.remove(u' ');
    match.remove(u'*');
    return match.trimmed();
}

int PreMatch(const QStringList& entries, const QString& destinationText)
{
    const QString destination = MatchText(destinationText);
    for (int position = 0; position < entries.size(); ++position)
        if (MatchText(entries[position]).compare(destination, Qt::CaseInsensitive) == 0)
            return position;
    return 0;
}

QString ColumnLetters(int k)
{
    if (k >= 1 && k <= 26)
        return QString(QChar(u'A' + k - 1));
    if (k > 26 && k <= kMaxSourceColumns)
        return u'A' + QString(QChar(u'A' + k - 27));
    return {};
}

void Store(const Destination& destination, const QString& value, QVUser& user, QVContact& contact)
{
    QString* const fields[] = {
        &user.UserName,        &user.Password,        &contact.FirstName, &contact.LastName,
        &contact.EmailAddress, &contact.PhoneNumber,  &contact.Fax,       &contact.Extension,
        &contact.Pager,        &contact.Cell,         &contact.Position,  &contact.Address1,
        &contact.Address2,     &contact.City,         &contact.State,     &contact.Zip,
        &contact.GroupName,    &contact.LocationName, &user.UserID,       &user.UserPIN,
    };
    const qsizetype index = &destination - Destinations().constData();
    if (index >= 0 && index < qsizetype(std::size(fields)))
        *fields[index] = value;
}

} // namespace importcolumns
