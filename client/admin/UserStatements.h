#pragma once

#include <QString>
#include <memory>

namespace rowset
{
class Recordset;
}

// The fields of the user edit panel as the statements send them.
struct UserFields {
    QString UserName, Password, FirstName, LastName, Position, Phone, Fax, Cell, Ext, EmailAddress,
        Pager, HomePhone, HomeAddress, HomeFax, HomeEmail, HomeCity, HomeState, HomeZip, MSNName,
        AIMName, UserID, UserPIN, StaticComment;
    bool Enabled = true;
    bool ShowHomeInfo = false;
};

// The statements of the user administration, as the Users tab sends them.
namespace UserStatements
{

// The user list: a search text (empty for none), or one contact (-1 for all).
QString UserList(qint32 lngOrganizationSys, const QString& strPeople, qint32 lngContactSys,
                 bool blnShowDisabled, bool blnShowGuests);
// The search text of the search box: "%" removed, trimmed, "*" removed.
QString SearchText(const QString& strTyped);

// Uniqueness checks: before an add, before an update (the user's key as the panel holds it;
// blnEnabling when the update enables a disabled user), and before enabling a listed user.
QString CheckNewUser(qint32 lngOrganizationSys, const QString& strUserName,
                     const QString& strUserID, const QString& strPassword);
QString CheckUpdatedUser(qint32 lngOrganizationSys, const QString& strUserName,
                         const QString& strUserSys, const QString& strUserID, bool blnEnabling,
                         const QString& strPassword);
QString CheckEnabledUser(qint32 lngOrganizationSys, const QString& strUserName, qint32 lngUserSys,
                         const QString& strUserID);

QString AddUser(const UserFields& user, qint32 lngOrganizationSys, qint32 lngActingUserSys);
// lngMobileCarrierSys -1 for no carrier.
QString UpdateUser(const UserFields& user, const QString& strUserSys, const QString& strContactSys,
                   qint32 lngOrganizationSys, qint32 lngActingUserSys, bool blnGuest,
                   qint32 lngMobileCarrierSys);
QString ChangeEnabled(qint32 lngUserSys, qint32 lngContactSys, qint32 lngOrganizationSys,
                      qint32 lngActingUserSys, bool blnEnable);

// The error of reading a column of an answer without rows.
inline constexpr qint32 kNoCurrentRecord = 3021;

// A write of the user record answers one row: its Success flag, or the key it stored.
bool WriteSucceeded(const std::shared_ptr<rowset::Recordset>& rs);

} // namespace UserStatements
