#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The program's command line: its arguments after the program name, lower-cased and joined by
// blanks. A switch counts wherever it occurs in that text.
namespace QVCommandLine
{

inline QString Text()
{
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toLower();
}

inline bool HasSwitch(const QString& strSwitch)
{
    return Text().contains(strSwitch);
}

} // namespace QVCommandLine
