#include "ImportStatements.h"

#include "QVContact.h"
#include "QVDataAccess.h"
#include "QVMain.h"
#include "QVUser.h"

#include <QStringList>

namespace importstatements
{
namespace
{

QString Quoted(const QString& text)
{
    return QVMain::DataAccess().DBIn(text, false, false);
}

QString Key(qint32 key)
{
    return QString::number(key);
}

// "@Name = value" pairs joined by ", ".
QString Named(std::initializer_list<std::pair<const char*, QString>> arguments)
{
    QStringList parts;
    for (const auto& [name, value] : arguments)
        parts << QStringLiteral("@%1 = %2").arg(QLatin1StringView(name), value);
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString CheckUser(qint32 organizationSys, const QVUser& user)
{
    return QStringLiteral("EXEC qv_CheckUserExists ") +
           Named({{"OrganizationSys", Key(organizationSys)},
                  {"UserName", Quoted(user.UserName)},
                  {"UserID", Quoted(user.UserID)},
                  {"NewUser", QStringLiteral("TRUE")},
                  {"Password", Quoted(user.Password)}});
}

QString InsertUser(qint32 organizationSys, const QVUser& user, const QVContact& contact)
{
    return QStringLiteral("EXEC qv_InsertUpdateUser ") +
           Named({{"lngUserSys", QStringLiteral("-1")},
                  {"strUserName", Quoted(user.UserName)},
                  {"strPassword", Quoted(user.Password)},
                  {"lngContactSys", QStringLiteral("-1")},
                  {"strOrganizationSys", Key(organizationSys)},
                  {"strFirstName", Quoted(contact.FirstName)},
                  {"strLastName", Quoted(contact.LastName)},
                  {"strPosition", Quoted(contact.Position)},
                  {"strPhone", Quoted(contact.PhoneNumber)},
                  {"strFax", Quoted(contact.Fax)},
                  {"strCell", Quoted(contact.Cell)},
                  {"strExt", Quoted(contact.Extension)},
                  {"strEmailAddress", Quoted(contact.EmailAddress)},
                  {"strPager", Quoted(contact.Pager)},
                  {"strHomePhone", Quoted(contact.HomePhoneNumber)},
                  {"strHomeAddress", Quoted(contact.HomeAddress)},
                  {"strHomeFax", Quoted(contact.HomeFax)},
                  {"strHomeEmail", Quoted(contact.HomeEMailAddress)},
                  {"strHomeCity", Quoted(contact.HomeCity)},
                  {"strHomeState", Quoted(contact.HomeState)},
                  {"strHomeZip", Quoted(contact.HomeZip)},
                  {"strUserID", Quoted(user.UserID)},
                  {"strUserPIN", Quoted(user.UserPIN)}});
}

QString GroupCheck(const QString& groupName, qint32 organizationSys)
{
    return QStringLiteral("EXEC qv_OrganizationGroupCheckExists %1,%2")
        .arg(Quoted(groupName), Key(organizationSys));
}

QString GroupAdd(const QString& groupName, qint32 organizationSys, qint32 actingUserSys)
{
    return QStringLiteral("EXEC qv_OrganizationGroupAdd %1,%1,%2,%3")
        .arg(Quoted(groupName), Key(organizationSys), Key(actingUserSys));
}

QString Membership(qint32 contactSys, qint32 groupSys, qint32 actingUserSys, qint32 organizationSys)
{
    return QStringLiteral("EXEC qv_ContactGroupsAdd %1,%2,%3,%4")
        .arg(Key(contactSys), Key(groupSys), Key(actingUserSys), Key(organizationSys));
}

QString LocationCheck(const QString& locationName, qint32 organizationSys)
{
    return QStringLiteral("EXEC qv_OrganizationlocationCheckExists %1,%2")
        .arg(Quoted(locationName), Key(organizationSys));
}

QString LocationAdd(const QString& locationName, qint32 organizationSys, qint32 actingUserSys)
{
    return QStringLiteral("EXEC qv_OrganizationLocationAdd %1,%2,%3")
        .arg(Quoted(locationName), Key(organizationSys), Key(actingUserSys));
}

QString LocationSet(qint32 locationSys, qint32 organizationSys, qint32 contactSys)
{
    return QStringLiteral(
               "UPDATE Contacts SET OrganizationLocationSys = %1 WHERE OrganizationSys = %2 AND "
               "ContactSys = %3")
        .arg(Key(locationSys), Key(organizationSys), Key(contactSys));
}

} // namespace importstatements
