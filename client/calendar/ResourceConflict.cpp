#include "ResourceConflict.h"

#include "Dialogs.h"
#include "QVMain.h"

QStringList ConflictingResources(const RecordsetPtr& rows)
{
    QStringList names;
    if (!rows || rows->ColumnIndex(QStringLiteral("ResourceName")) < 0)
        return names;
    const QVDataAccess& gateway = QVMain::DataAccess();
    for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
        names << gateway.DBOStr(rows->Fields(QStringLiteral("ResourceName")));
    return names;
}

void ShowResourceConflict(const QStringList& names)
{
    QString text =
        QStringLiteral("Sorry, the following Resource(s) conflict with the time you selected:");
    for (const QString& name : names)
        text += QStringLiteral("\r  - ") + name;
    text += QStringLiteral(
        "\r\rPlease either change your Resource selection or schedule a different time.");
    dialogs::MsgBox(text, dialogs::vbInformation, QStringLiteral("Resource Scheduling Conflict"));
}
