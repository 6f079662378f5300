/*
 * Sends statements through the shared g_strSQL and judges a writer's answer by its first row.
 */
#include "AdminAnswers.h"

#include "QVError.h"
#include "QVMain.h"
#include "SharedStatement.h"

namespace admin
{

bool WriterAgreed(const RecordsetPtr& rs)
{
    if (!rs)
        return false;
    // Rewinds so that the first row decides wherever the caller left the cursor; the cursor is not
    // put back.
    rs->MoveFirst();
    if (rs->Eof())
        return false;
    const QVDataAccess& data = QVMain::DataAccess();
    // An answer without the column passes; with it, only 1 does.
    return !data.CheckColumnExistsInRecordset(rs, QStringLiteral("Success")) ||
           data.DBOByte(rs->Fields(QStringLiteral("Success"))) == 1;
}

RecordsetPtr LoadAnswer(const QString& statement)
{
    g_strSQL = statement;
    qint32 lngEstimatedQueryTime = 0;
    RecordsetPtr rs =
        QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime, false, false);
    if (!rs)
        throw QVError(QVError::ObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    return rs;
}

} // namespace admin
