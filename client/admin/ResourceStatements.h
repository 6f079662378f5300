#pragma once

#include <QString>

// The statements of the resource tree and the Resources tab.
namespace ResourceStatements
{

QString ResourceList(qint32 lngOrganizationSys);
// Moves a type (kind 1) or resource (0) under the type lngTargetSys (0: a type to the top).
QString MoveResource(int intKind, qint32 lngSelectedSys, qint32 lngTargetSys);

// What the edit panel saves.
struct ResourceFields {
    bool blnEdit = false;
    bool blnResourceType = false;
    qint32 ResourceSys = 0;
    qint32 ResourceTypeSys = 0;
    qint32 ParentResourceSys = 0;
    QString ResourceName, ResourceDescription, ModelNumber, SerialNumber;
};
QString SaveResource(const ResourceFields& fields, qint32 lngOrganizationSys, qint32 lngUserSys);
// The delete of a node, from cargo fields 1 to 3 as they read.
QString DeleteResource(const QString& strKind, const QString& strResourceSys,
                       const QString& strResourceTypeSys);

// The character the cargo text separates its fields with; the edit boxes refuse it.
inline constexpr char16_t CargoSeparator = u'|';

} // namespace ResourceStatements
