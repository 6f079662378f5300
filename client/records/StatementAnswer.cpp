#include "StatementAnswer.h"

#include "QVMain.h"

bool StatementAccepted(const RecordsetPtr& rsAnswer)
{
    if (!rsAnswer || rsAnswer->Eof())
        return false;
    const QVDataAccess& da = QVMain::DataAccess();
    if (!da.CheckColumnExistsInRecordset(rsAnswer, QStringLiteral("Result")))
        return true;
    return da.DBOLong(rsAnswer->Fields(QStringLiteral("Result"))) != 0;
}

bool SendChangeStatement(QString& g_strSQL)
{
    try {
        qint32 lngEstimatedQueryTime = 0;
        return StatementAccepted(
            QVMain::DataAccess().LoadADOFromWeb(g_strSQL, lngEstimatedQueryTime));
    } catch (...) {
        return false;
    }
}
