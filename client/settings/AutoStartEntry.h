#pragma once

#include <QString>

// The program's entry in the desktop's autostart folder (an XDG autostart .desktop file in the
// user's configuration folder, which follows the registry's user hive root).
namespace autostart
{

QString EntryPath();
// Writes the entry that starts this program; false when the file cannot be written.
bool WriteEntry();
// Removes the entry; false when there was none or it cannot be removed.
bool RemoveEntry();

} // namespace autostart
