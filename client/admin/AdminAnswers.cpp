#include "AdminAnswers.h"

#include "QVMain.h"

namespace admin
{

bool WriterAgreed(const RecordsetPtr& rs)
{
    if (!rs)
        return false;
    rs->MoveFirst();
    if (rs->Eof())
        return false;
    const QVDataAccess& data = QVMain::DataAccess();
    return !data.CheckColumnExistsInRecordset(rs, QStringLiteral("Success")) ||
           data.DBOByte(rs->Fields(QStringLiteral("Success"))) == 1;
}

} // namespace admin
