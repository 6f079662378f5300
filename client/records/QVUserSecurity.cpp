// The user's rights test, defined here because the master right depends on the active
// organisation, a record.

#include "Dialogs.h"
#include "QVInstallation.h"
#include "QVMain.h"
#include "QVOrganization.h"
#include "QVSettings.h"
#include "QVUser.h"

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
