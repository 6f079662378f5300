/*
 * Wraps the registry calls for text settings and ties them to the options window. Finding the
 * settings key needs a read itself, so GetRegistryPath calls GetRegistryString, and a read that
 * meets a machine text value calls LockAdminSetControl, which may touch the window. Reads look in
 * both hives, while writes and deletes act on the hive the caller names.
 */
#include "modQVRegistry.h"

#include "QVCommandLine.h"
#include "frmQVSettings.h"

#include <QLineEdit>

namespace modQVRegistry
{

namespace
{

const QString kSettingsKey = QStringLiteral("Software\\Tarquel\\Quorvane");
const QString kDevelopmentKey = QStringLiteral("Software\\Tarquel\\QuorvaneDEV");

QString cutAtNul(const QString& text)
{
    // indexOf gives -1 when there is no NUL; for "ab", NUL, "cd" it gives 2 and "ab" is kept.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QString GetRegistryPath()
{
    // The switch is tested first, so without it the development key is not read and cannot lock a
    // box.
    if (QVCommandLine::HasSwitch(QStringLiteral("/development")) &&
        !GetRegistryString(kDevelopmentKey, QStringLiteral("WebAddress")).isEmpty())
        return kDevelopmentKey;
    return kSettingsKey;
}

QString GetRegistryString(const QString& strKeyPath, const QString& strValueName)
{
    const registry::Value machine =
        registry::queryValue(HKEY_LOCAL_MACHINE, strKeyPath, strValueName);
    if (machine.type == registry::ValueType::Text) {
        LockAdminSetControl(strValueName);
        const QString text = cutAtNul(machine.text);
        if (!text.isEmpty())
            return text;
    }
    const registry::Value user = registry::queryValue(HKEY_CURRENT_USER, strKeyPath, strValueName);
    if (user.type == registry::ValueType::Text)
        return cutAtNul(user.text);
    return QString();
}

void SetRegistryString(Hive hKey, const QString& strKeyPath, const QString& strValueName,
                       QString& strData)
{
    strData.replace(QChar(0), QLatin1Char(' '));
    registry::setTextValue(hKey, strKeyPath, strValueName, strData);
}

void SetRegistryString(Hive hKey, const QString& strKeyPath, const QString& strValueName,
                       const QString& strData)
{
    // The copy takes the NUL replacement; being non-const, it also selects the other overload, so
    // this call does not recurse.
    QString data = strData;
    SetRegistryString(hKey, strKeyPath, strValueName, data);
}

bool DeleteRegValue(const QString& strKeyPath, const QString& strValueName, Hive hKey)
{
    return registry::deleteValue(hKey, strKeyPath, strValueName);
}

void LockAdminSetControl(const QString& strValueName)
{
    if (strValueName == QLatin1String("WebAddress"))
        frmQVSettings::Form().txtWebAddress->setEnabled(false);
    else if (strValueName == QLatin1String("ChatServer"))
        frmQVSettings::Form().txtChatServer->setEnabled(false);
    else if (strValueName == QLatin1String("ChatServerPort"))
        frmQVSettings::Form().txtChatServerPort->setEnabled(false);
}

} // namespace modQVRegistry
