#pragma once

#include <QByteArrayList>
#include <QString>
#include <optional>

namespace config
{

// The lines of the configuration file `strFileName` beside the program, else of the build
// tree's copy `strBuildTreeCopy` (none when empty): each line byte for byte without its line
// break ("\n" or "\r\n"). Nothing when neither file exists or the one found cannot be read.
std::optional<QByteArrayList> LinesBesideProgram(const QString& strFileName,
                                                 const QString& strBuildTreeCopy);

} // namespace config
