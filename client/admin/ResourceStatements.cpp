/*
 * Builds the statement texts for listing, moving, saving and deleting resources; sending them is
 * left to the caller.
 */
#include "ResourceStatements.h"

#include "QVDataAccess.h"
#include "QVMain.h"

namespace ResourceStatements
{

QString ResourceList(qint32 lngOrganizationSys)
{
    return QStringLiteral("EXECUTE qv_GetResourceList ") + QString::number(lngOrganizationSys);
}

QString MoveResource(int intKind, qint32 lngSelectedSys, qint32 lngTargetSys)
{
    // @SelectedSys is the node being moved, and @DraggedSys takes the type it was dropped on.
    return QStringLiteral("EXEC qv_MoveResource @SelectedType = %1, @SelectedSys = %2, "
                          "@DraggedSys = %3")
        .arg(intKind)
        .arg(lngSelectedSys)
        .arg(lngTargetSys);
}

// The values are positional, so their order must match the procedure's parameters. The first is
// the action: 1 adds, 2 edits, and DeleteResource passes 3 to the same procedure. Typed texts are
// trimmed and then go through DBIn.
QString SaveResource(const ResourceFields& fields, qint32 lngOrganizationSys, qint32 lngUserSys)
{
    const QVDataAccess& data = QVMain::DataAccess();
    const QStringList values = {
        fields.blnEdit ? QStringLiteral("2") : QStringLiteral("1"),
        fields.blnResourceType ? QStringLiteral("1") : QStringLiteral("0"),
        QString::number(fields.ResourceSys),
        QString::number(fields.ResourceTypeSys),
        QString::number(lngOrganizationSys),
        QString::number(lngUserSys),
        data.DBIn(fields.ResourceName.trimmed(), false, false),
        data.DBIn(fields.ResourceDescription.trimmed(), false, false),
        QString::number(fields.ParentResourceSys),
        data.DBIn(fields.ModelNumber.trimmed(), false, false),
        data.DBIn(fields.SerialNumber.trimmed(), false, false),
    };
    return QStringLiteral("EXEC qv_InsertUpdateResources ") + values.join(QStringLiteral(", "));
}

// Sends the first four values only. The texts go in unchanged, so they must already read as
// numbers: kind 0, resource 41 and type 12 end the statement in "3, 0, 41, 12".
QString DeleteResource(const QString& strKind, const QString& strResourceSys,
                       const QString& strResourceTypeSys)
{
    return QStringLiteral("EXEC qv_InsertUpdateResources 3, ") + strKind + QStringLiteral(", ") +
           strResourceSys + QStringLiteral(", ") + strResourceTypeSys;
}

} // namespace ResourceStatements
