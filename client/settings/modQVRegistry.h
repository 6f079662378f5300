#pragma once

#include "Registry.h"

#include <QString>

// The client's road to the registry for its own settings, and the loading and saving of the
// options window's settings.
namespace modQVRegistry
{

using registry::Hive;
inline constexpr Hive HKEY_CURRENT_USER = Hive::CurrentUser;
inline constexpr Hive HKEY_LOCAL_MACHINE = Hive::LocalMachine;

// "Software\Tarquel\Quorvane", or "Software\Tarquel\QuorvaneDEV" while "/development" is on the
// command line and that key holds a non-empty WebAddress. Worked out afresh at every call.
QString GetRegistryPath();

// The machine hive's non-empty text value, else the user hive's text value, else "". The text
// ends at its first NUL. A machine value named WebAddress, ChatServer or ChatServerPort (even an
// empty one) locks its box in the options window.
QString GetRegistryString(const QString& strKeyPath, const QString& strValueName);

// Creates the key when missing and writes strData as a text value. NUL characters in strData
// become blanks, in the caller's variable too. A refused write changes nothing and is silent.
void SetRegistryString(Hive hKey, const QString& strKeyPath, const QString& strValueName,
                       QString& strData);
void SetRegistryString(Hive hKey, const QString& strKeyPath, const QString& strValueName,
                       const QString& strData);

// True when the value existed and was deleted; never creates the key.
bool DeleteRegValue(const QString& strKeyPath, const QString& strValueName, Hive hKey);

// Disables the options window's box of a machine-fixed value (WebAddress, ChatServer,
// ChatServerPort, compared with case); loads the window when needed. Other names do nothing.
void LockAdminSetControl(const QString& strValueName);

// Reads every setting from the registry into the options window and copies them into
// QVSettings (and the version fields of QVMain).
void RegistryLoad();

// Writes every setting of the options window to the user hive, keeps the auto-start entry in
// step with its box, and applies the settings to QVSettings.
void RegistrySave();

} // namespace modQVRegistry
