#pragma once

#include <QString>

namespace sys
{

// The path of a log file in the user's own data folder.
QString PrivateLogPath(const QString& fileName);
// Appends one line to that file, creating the folder, and the file readable and writable by its
// owner only; false when it cannot be written.
bool AppendPrivateLogLine(const QString& fileName, const QString& line);

} // namespace sys
