#pragma once

#include <QString>

class QVContact;
class QVUser;

// The statements that write one imported user, texts quoted as the gateway quotes them.
namespace importstatements
{

QString CheckUser(qint32 organizationSys, const QVUser& user);
QString InsertUser(qint32 organizationSys, const QVUser& user, const QVContact& contact);
QString GroupCheck(const QString& groupName, qint32 organizationSys);
QString GroupAdd(const QString& groupName, qint32 organizationSys, qint32 actingUserSys);
QString Membership(qint32 contactSys, qint32 groupSys, qint32 actingUserSys,
                   qint32 organizationSys);
QString LocationCheck(const QString& locationName, qint32 organizationSys);
QString LocationAdd(const QString& locationName, qint32 organizationSys, qint32 actingUserSys);
QString LocationSet(qint32 locationSys, qint32 organizationSys, qint32 contactSys);

} // namespace importstatements
