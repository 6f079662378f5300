#include "QVUser.h"

void QVUser::SetSignedIn(qint32 userSys, qint32 contactSys, qint32 sessionSys)
{
    m_validUser = true;
    m_userSys = userSys;
    m_contactSys = contactSys;
    m_sessionSys = sessionSys;
}

void QVUser::SetLocation(qint32 organizationLocationSys, const QString& organizationLocation)
{
    m_organizationLocationSys = organizationLocationSys;
    OrganizationLocation = organizationLocation;
}

void QVUser::SetRights(const QList<qint32>& securityObjects)
{
    m_rights.clear();
    if (securityObjects.isEmpty())
        return;
    m_rights = QStringLiteral("|");
    for (qint32 right : securityObjects)
        m_rights += QString::number(right) + QLatin1Char('|');
}

void QVUser::SetSignedOut()
{
    *this = QVUser();
}
