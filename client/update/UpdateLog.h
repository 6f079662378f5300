#pragma once

#include <QString>

// The update log, "Update.log" in the user's data folder, readable by its owner only: one line
// per step, with its time stamp and result. It never holds the download account.
namespace updatelog
{

QString FilePath();
void Write(const QString& step, const QString& result);

} // namespace updatelog
