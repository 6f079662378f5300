#include "UserStatements.h"

#include "QVDataAccess.h"
#include "QVMain.h"
#include "Recordset.h"
#include "VbText.h"

#include <QStringList>

namespace
{

QString Text(const QString& value)
{
    return QVMain::DataAccess().DBIn(value, false, false);
}

QString Flag(bool value)
{
    return Text(value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Number(qint32 value)
{
    return QString::number(value);
}

// Positions 2 and 3, and 5 to 28, of both forms of qv_InsertUpdateUser, each followed by ",".
QString UserValues(const UserFields& u, const QString& strUserSys, const QString& strContactSys,
                   qint32 lngOrganizationSys, qint32 lngActingUserSys)
{
    const QStringList values{strUserSys,
                             Text(u.UserName),
                             Text(u.Password),
                             strContactSys,
                             Number(lngOrganizationSys),
                             Text(u.FirstName),
                             Text(u.LastName),
                             Text(u.Position),
                             Text(u.Phone),
                             Text(u.Fax),
                             Text(u.Cell),
                             Text(u.Ext),
                             Text(u.EmailAddress),
                             Text(u.Pager),
                             Text(u.HomePhone),
                             Text(u.HomeAddress),
                             Text(u.HomeFax),
                             Text(u.HomeEmail),
                             Text(u.HomeCity),
                             Text(u.HomeState),
                             Text(u.HomeZip),
                             Text(u.MSNName),
                             Text(u.AIMName),
                             Text(u.UserID),
                             Text(u.UserPIN),
                             Text(u.StaticComment),
                             Flag(u.Enabled),
                             Number(lngActingUserSys)};
    return QStringLiteral("EXEC qv_InsertUpdateUser ") + values.join(QLatin1Char(',')) +
           QStringLiteral(",0, ") + Flag(u.ShowHomeInfo) + QStringLiteral(",0, ");
}

} // namespace

namespace UserStatements
{

QString UserList(qint32 lngOrganizationSys, const QString& strPeople, qint32 lngContactSys,
                 bool blnShowDisabled, bool blnShowGuests)
{
    const QVDataAccess& data = QVMain::DataAccess();
    QString sql = QStringLiteral("EXEC qv_GetUserList @OrgSys = ") + Number(lngOrganizationSys) +
                  QStringLiteral(", ");
    if (!strPeople.isEmpty())
        sql += QStringLiteral("@ContactSys = NULL, @SearchName = ") + Text(strPeople) +
               QStringLiteral(", ");
    else
        sql += QStringLiteral("@ContactSys = ") + Number(lngContactSys) +
               QStringLiteral(", @SearchName = NULL, ");
    return sql + QStringLiteral("@CurrentValue = ") +
           (blnShowDisabled ? QStringLiteral("0") : QStringLiteral("1")) +
           QStringLiteral(", @blnGuest = ") +
           data.DBInNum(blnShowGuests ? QStringLiteral("1") : QStringLiteral("0"), false);
}

QString SearchText(const QString& strTyped)
{
    QString text = strTyped;
    text.remove(QLatin1Char('%'));
    text = vb::Trim(text);
    text.remove(QLatin1Char('*'));
    return text;
}

QString CheckNewUser(qint32 lngOrganizationSys, const QString& strUserName,
                     const QString& strUserID, const QString& strPassword)
{
    return QStringLiteral("EXEC qv_CheckUserExists ") + Number(lngOrganizationSys) +
           QLatin1Char(',') + Text(strUserName) + QStringLiteral(",NULL,") + Text(strUserID) +
           QStringLiteral(",TRUE,") + Text(strPassword);
}

QString CheckUpdatedUser(qint32 lngOrganizationSys, const QString& strUserName,
                         const QString& strUserSys, const QString& strUserID, bool blnEnabling,
                         const QString& strPassword)
{
    return QStringLiteral("EXEC qv_CheckUserExists ") + Number(lngOrganizationSys) +
           QLatin1Char(',') + Text(strUserName) + QLatin1Char(',') + strUserSys + QLatin1Char(',') +
           Text(strUserID) +
           (blnEnabling ? QStringLiteral(",'TRUE',") : QStringLiteral(",'FALSE',")) +
           Text(strPassword);
}

QString CheckEnabledUser(qint32 lngOrganizationSys, const QString& strUserName, qint32 lngUserSys,
                         const QString& strUserID)
{
    const QVDataAccess& data = QVMain::DataAccess();
    // The listed user's own record must not count against him, and the list carries no
    // password: the key goes with the check and the password slot stays empty.
    return QStringLiteral("EXEC qv_CheckUserExists ") +
           data.DBInNum(Number(lngOrganizationSys), false) + QStringLiteral(", ") +
           Text(strUserName) + QStringLiteral(", ") + Number(lngUserSys) + QStringLiteral(", ") +
           Text(strUserID) + QStringLiteral(", TRUE, ''");
}

QString AddUser(const UserFields& user, qint32 lngOrganizationSys, qint32 lngActingUserSys)
{
    return UserValues(user, QStringLiteral("NULL"), QStringLiteral("NULL"), lngOrganizationSys,
                      lngActingUserSys) +
           QStringLiteral("0");
}

QString UpdateUser(const UserFields& user, const QString& strUserSys, const QString& strContactSys,
                   qint32 lngOrganizationSys, qint32 lngActingUserSys, bool blnGuest,
                   qint32 lngMobileCarrierSys)
{
    const QString carrier = lngMobileCarrierSys < 0
                                ? QStringLiteral("NULL")
                                : QVMain::DataAccess().DBInNum(Number(lngMobileCarrierSys), false);
    return UserValues(user, strUserSys, strContactSys, lngOrganizationSys, lngActingUserSys) +
           Flag(blnGuest) + QStringLiteral(", NULL, NULL, ") + carrier;
}

bool WriteSucceeded(const std::shared_ptr<rowset::Recordset>& rs)
{
    if (!rs || rs->RecordCount() == 0)
        return false;
    const QVDataAccess& data = QVMain::DataAccess();
    rs->MoveFirst();
    if (const rowset::Field* success = rs->Fields(QStringLiteral("Success")))
        return data.DBOLong(success) == 1;
    return data.DBOLong(rs->Fields(QStringLiteral("UserSys"))) > 0;
}

QString ChangeEnabled(qint32 lngUserSys, qint32 lngContactSys, qint32 lngOrganizationSys,
                      qint32 lngActingUserSys, bool blnEnable)
{
    QString sql = QStringLiteral("EXEC qv_UsersRemove ") + Number(lngUserSys) + QLatin1Char(',') +
                  Number(lngContactSys) + QLatin1Char(',') + Number(lngOrganizationSys) +
                  QLatin1Char(',') + Number(lngActingUserSys);
    if (blnEnable)
        sql += QLatin1Char(',') + Text(QStringLiteral("Enable"));
    return sql;
}

} // namespace UserStatements
