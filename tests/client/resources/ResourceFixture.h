#pragma once

#include "Recordset.h"
#include "RowsetWriter.h"

#include <QList>
#include <QString>

// One row of the resource list as the server answers it.
struct ResourceRow {
    int type; // 1 resource type, 0 resource
    qint32 resourceSys;
    qint32 parentResourceSys;
    qint32 resourceTypeSys;
    qint32 parentResourceTypeSys;
    QString name;
};

inline rowset::Recordset ResourceRows(const QList<ResourceRow>& rows)
{
    rowset::Recordset rs({"blnResourceType", "ResourceSys", "ParentResourceSys", "ResourceTypeSys",
                          "ParentResourceTypeSys", "ResourceName", "ResourceDescription",
                          "ModelNumber", "SerialNumber", "InColorCode", "OutColorCode",
                          "Unavailable"});
    for (const ResourceRow& r : rows)
        rs.AddRow({r.type, r.resourceSys, r.parentResourceSys, r.resourceTypeSys,
                   r.parentResourceTypeSys, r.name, r.type ? QString() : r.name + " notes",
                   r.type ? QString() : "M-" + r.name, r.type ? QString() : "S-" + r.name, "00FF00",
                   "FF0000", 0});
    return rs;
}

// The organisation's list in the server's order: children before their parents, a type and a
// resource that share key 2, a type whose parent is missing with a resource below it, and two
// types that are each other's parent.
//
// Built, in display order:
//   0 Equipment (T1)
//   1   Laptop (R2)
//   2   Projectors (T2)
//   3     Beamer (R10)
//   4       Lamp (R12, under the resource Beamer)
//   5 Rooms (T3)
//   6   Hall (R13)
inline const QList<ResourceRow>& ResourceFixture()
{
    static const QList<ResourceRow> rows = {
        {0, 10, 0, 2, 0, "Beamer"}, {1, 0, 0, 2, 1, "Projectors"}, {1, 0, 0, 1, 0, "Equipment"},
        {0, 2, 0, 1, 0, "Laptop"},  {1, 0, 0, 5, 99, "Orphans"},   {0, 11, 0, 5, 0, "Stray"},
        {1, 0, 0, 7, 8, "Cycle A"}, {1, 0, 0, 8, 7, "Cycle B"},    {0, 12, 10, 2, 0, "Lamp"},
        {1, 0, 0, 3, 0, "Rooms"},   {0, 13, 0, 3, 0, "Hall"},
    };
    return rows;
}
