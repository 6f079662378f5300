#include "QVVersion.h"

#include "QVMain.h"

QString QVVersion::Text() const
{
    return QStringLiteral("%1.%2.%3").arg(Major).arg(Minor).arg(Revision);
}

QVVersion QVVersion::Own()
{
    return {QVMain::AppVersionMajor(), QVMain::AppVersionMinor(), QVMain::AppVersionRevision()};
}

QVVersion QVVersion::Latest()
{
    const QVMain& m = QVMain::instance();
    return {m.LatestVersionMajor, m.LatestVersionMinor, m.LatestVersionRevision};
}

QVVersion QVVersion::Required()
{
    const QVMain& m = QVMain::instance();
    return {m.RequiredVersionMajor, m.RequiredVersionMinor, m.RequiredVersionRevision};
}

QVVersion QVVersion::Ignored()
{
    const QVMain& m = QVMain::instance();
    return {m.IgnoreVersionMajor, m.IgnoreVersionMinor, m.IgnoreVersionRevision};
}
