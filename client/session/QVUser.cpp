#include "QVUser.h"

#include "Dialogs.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"

bool QVUser::CheckSecurity(qint32 SecurityObject, const QString& strNoAccessMessage) const
{
    bool granted =
        m_rights.contains(QLatin1Char('|') + QString::number(SecurityObject) + QLatin1Char('|'));
    if (granted && SecurityObject == MasterAdministrator) {
        const qint32 vendor = QVInstallation::VendorOrganizationSys();
        granted = QVMain::Settings().Intranet ||
                  (vendor > 0 && QVMain::ActiveOrganization().OrganizationSys == vendor);
    }
    if (!granted && !strNoAccessMessage.isEmpty())
        dialogs::MsgBox(QStringLiteral("Sorry!  You do not have permission to ") +
                            strNoAccessMessage + QLatin1Char('.'),
                        dialogs::vbCritical);
    return granted;
}

void QVUser::SetSignedIn(qint32 userSys, qint32 contactSys, qint32 sessionSys)
{
    m_validUser = true;
    m_userSys = userSys;
    m_contactSys = contactSys;
    m_sessionSys = sessionSys;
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
